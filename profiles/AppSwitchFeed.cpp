/*
 * Runs active-window changes from the watcher's thread through a settle debouncer. Each settled
 * class name is left under a mutex for the thread that the wake callback tells to call Take.
 * OnWatcher returns the debouncer's deadline, so the watcher can call again without a change.
 */
#include "profiles/AppSwitchFeed.h"

#include "profiles/AppProfiles.h"

namespace Tessera {

AppSwitchFeed::AppSwitchFeed(long ownPid, std::function<void()> wake, std::chrono::steady_clock::duration settle)
    : m_ownPid(ownPid)
    , m_wake(std::move(wake))
    , m_debouncer(settle)
{
}

std::optional<ActiveWindowWatcher::Clock::time_point> AppSwitchFeed::OnWatcher(std::optional<DesktopWindow> const& changed, ActiveWindowWatcher::Clock::time_point now)
{
    if (changed) {
        WindowClassName name = ClassNameOf(*changed);
        if (m_ownPid != 0 && changed->pid == m_ownPid) {
            // The program's own window: an application left before it
            // settled is not chosen behind the user's back.
            m_debouncer.Cancel();
            m_debouncer.ForgetDecision();
        }
        else if (!name.Empty())
            m_debouncer.Change(std::move(name), now);
    }
    // Polled on every call, including calls without a change, so a call at the deadline settles
    // the pending name.
    if (auto settled = m_debouncer.Poll(now)) {
        {
            std::lock_guard lock(m_mutex);
            m_settled = std::move(settled);
        }
        if (m_wake)
            m_wake();
    }
    return m_debouncer.Deadline();
}

ActiveWindowWatcher::Listener AppSwitchFeed::Listener()
{
    return [this](std::optional<DesktopWindow> const& changed, ActiveWindowWatcher::Clock::time_point now) { return OnWatcher(changed, now); };
}

std::optional<WindowClassName> AppSwitchFeed::Take()
{
    std::lock_guard lock(m_mutex);
    // Moving leaves m_settled engaged but emptied; the reset is what makes a second Take return
    // nothing.
    std::optional<WindowClassName> settled = std::move(m_settled);
    m_settled.reset();
    return settled;
}

}
