#pragma once

namespace Tessera {

// A key of the display server as macros store it: the Windows virtual-key
// code and the set-1 scan code with its extended flag.
struct TranslatedKey {
    int virtualKey { 0 }; // 0: a key macros cannot hold
    int scanCode { 0 };
    bool extended { false };
};

// Translates an X key event: `keycode` is the X key code (the kernel's
// input code plus 8), `keysym` the key's symbol without modifiers (level 0
// of the group in effect). Letters and digits follow the user's layout
// through the symbol; every other key is named by its position, so the
// keypad gives the same codes whatever Num Lock says, and the left and
// right modifiers stay apart.
TranslatedKey TranslateXKey(unsigned keycode, unsigned long keysym);

}
