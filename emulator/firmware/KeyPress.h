#pragma once

#include "emulator/firmware/KeyboardState.h"

#include <optional>
#include <string>

namespace Tessera::Emulator {

// What a press of a physical key makes the keyboard send, read from its
// key map: a plain key (its HID keyboard usage), or nothing with the reason.
struct KeyPressResult {
    std::optional<int> usage;
    std::string error;
};

// `layer` is the protocol's layer byte (1 base, 2 Fn), `key` the key's code.
// A key without an entry sends itself. A macro, a shortcut or an entry that
// sends no key is reported as an error: only plain keys can be pressed.
KeyPressResult key_press(KeyboardState const& state, int device_type, int layer, int key);

// The Linux input code of a HID keyboard usage (what the kernel reports for
// a real keyboard's key); 0 for usages without one.
int evdev_code_of_usage(int usage);

}
