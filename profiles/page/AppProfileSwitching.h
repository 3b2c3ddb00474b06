#pragma once

#include "profiles/AppSwitchFeed.h"

#include <functional>
#include <string>

namespace Tessera {

class ActiveWindowWatcher;
class PageHost;

// Profiles that follow the active application, for the profile list: starts
// and stops the host's active-window watcher as the setting says, takes each
// settled window on the window thread (the watcher's thread posts
// kMsgActiveWindowSettled) and hands the profile its rules call for to
// `select`, which makes it current as a click on its row does. Opens the
// dialog of a profile's applications. Window thread only, apart from the
// feed the watcher's thread fills.
class AppProfileSwitching {
public:
    static constexpr unsigned kMsgActiveWindowSettled = 2133;

    AppProfileSwitching(PageHost& host, std::function<void(int profile)> select);
    // Stops the watcher: it must not call into this object afterwards.
    ~AppProfileSwitching();
    AppProfileSwitching(AppProfileSwitching const&) = delete;
    AppProfileSwitching& operator=(AppProfileSwitching const&) = delete;

    // Registers the window message of settled windows.
    void AddMessages();
    // Follows the active window while the setting is on, and not otherwise;
    // a watcher already following goes on.
    void Follow();
    // The dialog of `profile`'s applications (`name` as the list shows it);
    // true when it stored them.
    bool EditApplications(int profile, std::wstring const& name);
    // The window thread's side of a settled window.
    void OnSettled();

private:
    void StopFollowing();

    PageHost& m_host;
    std::function<void(int)> m_select;
    AppSwitchFeed m_feed;
    bool m_following { false };
    // The watcher while following (the host's, which outlives the pages).
    ActiveWindowWatcher* m_watcher { nullptr };
};

}
