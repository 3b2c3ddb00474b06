#pragma once

#include "platform/ActiveWindowWatcher.h"
#include "profiles/AppRules.h"
#include "profiles/SettleDebouncer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace Tessera {

// Between the active-window watcher's thread and the window thread: the
// watcher's changes go through a SettleDebouncer on the watcher's thread, and
// each settled window is left here for the window thread, which `wake` (a
// posted message) tells to Take it. The program's own windows (`ownPid`) and
// windows without a class hint decide nothing; moving to the program's own
// window lets the next application window decide again, so coming back to
// an application after choosing a profile by hand applies its rule again.
class AppSwitchFeed {
public:
    // How long the active window must stay before its profile is chosen.
    static constexpr std::chrono::milliseconds kSettleTime { 450 };

    AppSwitchFeed(long ownPid, std::function<void()> wake, std::chrono::steady_clock::duration settle = kSettleTime);

    // The watcher's thread.
    std::optional<ActiveWindowWatcher::Clock::time_point> OnWatcher(std::optional<DesktopWindow> const& changed, ActiveWindowWatcher::Clock::time_point now);
    // The listener to start the watcher with; this object must outlive the watching.
    ActiveWindowWatcher::Listener Listener();

    // The window thread: the settled window, once.
    std::optional<WindowClassName> Take();

private:
    long m_ownPid;
    std::function<void()> m_wake;
    SettleDebouncer<WindowClassName> m_debouncer; // the watcher's thread only
    std::mutex m_mutex;
    std::optional<WindowClassName> m_settled; // under m_mutex
};

}
