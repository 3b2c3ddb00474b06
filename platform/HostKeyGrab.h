#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Tessera {

// Presses of a few keys, taken from the whole desktop: the keys the keyboard
// sends for the functions the program carries out (F13-F24, named by their
// HID keyboard usage). Only those keys are taken; every other key reaches
// the focused program as before, and so do the listened keys while no
// function uses them.
//
// Start, SetKeys and Stop: window thread. `pressed` is called on
// the grab's own thread with the usage of each press; it must only hand the
// news on (post a message).
class HostKeyGrab {
public:
    virtual ~HostKeyGrab() = default;

    enum class StartResult {
        Listening,
        NoDisplay, // no X display: nothing is listened for
    };
    [[nodiscard]] virtual StartResult Start(std::function<void(int usage)> pressed) = 0;
    // Listens for exactly these usages from now on (others than F13-F24 are
    // left out); returns once the display server has the grabs (or after
    // two seconds). Before Start, the set is kept for it.
    virtual void SetKeys(std::vector<int> usages) = 0;
    // Releases every key; harmless when not started.
    virtual void Stop() = 0;
};

// Passive key grabs on the X display's root window (also XWayland's), on a
// display connection of its own.
std::unique_ptr<HostKeyGrab> CreateHostKeyGrab();

// The X key code of an F13-F24 usage: the kernel's input code plus 8; 0 for
// any other usage.
unsigned XKeycodeOfHostUsage(int usage);

}
