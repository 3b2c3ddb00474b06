#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessera {

// A top-level window of the desktop as its class hint (WM_CLASS) and title
// name it; texts in UTF-8.
struct DesktopWindow {
    unsigned long window { 0 };
    std::string instance;
    std::string className;
    std::string title;
    // The process that owns it (_NET_WM_PID); 0 when not told.
    long pid { 0 };
    bool operator==(DesktopWindow const&) const = default;
};

// Follows which window of the desktop is active, for profiles that follow
// the application in use. The X11 implementation reads the window manager's
// _NET_ACTIVE_WINDOW on its own connection and thread; a desktop that does
// not tell (no display, or a Wayland session without that information)
// makes it unavailable.
class ActiveWindowWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the watcher's thread: with the new active window when it
    // changed, and with std::nullopt when the wake time the last call asked
    // for has come. Returns the next wake time, std::nullopt for none.
    using Listener = std::function<std::optional<Clock::time_point>(std::optional<DesktopWindow> const& changed, Clock::time_point now)>;

    virtual ~ActiveWindowWatcher() = default;

    // Whether the desktop tells the active window. Any thread.
    virtual bool Available() = 0;
    // The desktop's application windows (_NET_CLIENT_LIST) now; empty when
    // unavailable. Any thread.
    virtual std::vector<DesktopWindow> OpenWindows() = 0;
    // Starts following; the listener first gets the window active now.
    // False when unavailable or already started.
    virtual bool Start(Listener listener) = 0;
    // Stops following; once it returns the listener is not called again.
    virtual void Stop() = 0;
};

// The watcher of the X display named by DISPLAY.
std::unique_ptr<ActiveWindowWatcher> MakeX11ActiveWindowWatcher();

}
