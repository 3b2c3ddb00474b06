#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tessera {

// A key event taken from the whole desktop while the keyboard is grabbed.
struct GrabbedKey {
    int virtualKey { 0 }; // Windows virtual-key code; 0 for keys macros cannot hold
    int scanCode { 0 };
    bool extended { false };
    bool press { true };
    std::uint32_t timeMs { 0 }; // the display server's time of the event
};

// The keyboard taken from every other program while a macro is recorded:
// no other window receives a key until Stop (or the object's end, or the
// process's end: the display server drops a grab with its client).
//
// Start and Stop: window thread. The events are read on a thread of the
// grab's own; `keysWaiting` is called there whenever TakeKeys has news,
// and must only hand the news to the window thread.
class KeyboardGrab {
public:
    virtual ~KeyboardGrab() = default;

    enum class StartResult {
        Grabbed,
        NoDisplay, // no X display (a Wayland session without XWayland)
        Refused, // another program holds the keyboard, or the desktop allows no grab
    };
    [[nodiscard]] virtual StartResult Start(std::function<void()> keysWaiting) = 0;
    // Releases the keyboard; harmless when it is not grabbed.
    virtual void Stop() = 0;
    virtual bool IsGrabbed() const = 0;
    // The events since the last call, in order.
    virtual std::vector<GrabbedKey> TakeKeys() = 0;
};

// The grab of the X display (also XWayland's) on the root window.
std::unique_ptr<KeyboardGrab> CreateKeyboardGrab();

}
