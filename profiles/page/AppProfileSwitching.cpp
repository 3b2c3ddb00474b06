/*
 * Connects the host's active-window watcher to profile selection. Follow starts or stops the
 * watcher with m_feed's listener according to the app-switching setting; the feed's callback only
 * posts kMsgActiveWindowSettled to the main window, and OnSettled then takes the settled window on
 * the window thread and hands the matching profile to m_select. The destructor stops the watcher
 * before the feed goes away. EditApplications runs the rules dialog and restarts following after a
 * save.
 */
#include "profiles/page/AppProfileSwitching.h"

#include "app/pagekit/PageHost.h"
#include "app/pagekit/WindowMessageTable.h"
#include "platform/ActiveWindowWatcher.h"
#include "profiles/AppProfiles.h"
#include "profiles/page/AppProfilesDlg.h"

#include <unistd.h>

#include <cstdio>

namespace Tessera {

AppProfileSwitching::AppProfileSwitching(PageHost& host, std::function<void(int profile)> select)
    : m_host(host)
    , m_select(std::move(select))
    , m_feed(static_cast<long>(getpid()), [this] { m_host.MainWindow().PostMessageW(kMsgActiveWindowSettled); })
{
}

AppProfileSwitching::~AppProfileSwitching() { StopFollowing(); }

void AppProfileSwitching::AddMessages()
{
    m_host.WindowMessages().Add(kMsgActiveWindowSettled, [this](LumoUI::WPARAM, LumoUI::LPARAM) {
        OnSettled();
        return LumoUI::LRESULT { 0 };
    });
}

void AppProfileSwitching::Follow()
{
    bool const on = AppSwitchingOn(m_host.Settings());
    if (m_following == on)
        return;
    StopFollowing();
    ActiveWindowWatcher* watcher = m_host.ActiveWindows();
    if (!watcher || !on)
        return;
    // m_watcher is kept only when Start succeeded, so StopFollowing stops only a watcher that
    // started.
    m_following = watcher->Start(m_feed.Listener());
    m_watcher = m_following ? watcher : nullptr;
    if (!m_following)
        std::fprintf(stderr, "tessera: profiles cannot follow the active application on this desktop\n");
}

void AppProfileSwitching::StopFollowing()
{
    if (!m_following)
        return;
    m_watcher->Stop();
    m_watcher = nullptr;
    m_following = false;
    (void)m_feed.Take();
}

void AppProfileSwitching::OnSettled()
{
    // The window is taken before the checks, so one dropped here is not handed out later.
    std::optional<WindowClassName> window = m_feed.Take();
    if (!window || !m_following)
        return;
    // A dialog of the program edits the current profile: it stays current
    // (the main window is disabled while one is open).
    if (!m_host.MainWindow().IsWindowEnabled())
        return;
    // The rules are loaded from the database on each settled window, so saved edits take effect
    // without a cache.
    if (auto profile = ProfileToSwitchTo(LoadAppRules(m_host.Database()), *window, m_host.CurrentProfile()))
        m_select(*profile);
}

bool AppProfileSwitching::EditApplications(int profile, std::wstring const& name)
{
    if (profile <= 0)
        return false;
    ActiveWindowWatcher* watcher = m_host.ActiveWindows();
    bool const available = watcher && watcher->Available();
    std::vector<AppChoice> choices = available ? AppChoices(watcher->OpenWindows(), static_cast<long>(getpid())) : std::vector<AppChoice> {};
    AppProfilesDlg dialog(AppProfileEditor(m_host.Database(), m_host.Settings(), profile), name, available, std::move(choices), m_host.ModalDialogs());
    if (!dialog.CreateDialog(&m_host.MainWindow()))
        return false;
    m_host.ModalDialogs()(dialog);
    if (dialog.Saved()) {
        // The window active now decides afresh under the new rules.
        StopFollowing();
        Follow();
    }
    return dialog.Saved();
}

}
