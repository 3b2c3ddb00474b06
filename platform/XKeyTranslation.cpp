/*
 * Maps an X key event to the virtual-key code, set-1 scan code and extended flag that macros
 * store. TranslateXKey turns the X key code into the kernel's input code and looks it up in
 * kPositionKeys for keys fixed by position. For any other key it takes letters and digits from the
 * layout's symbol, and falls back to the key's place on the QWERTY rows through
 * VirtualKeyOfRowKey.
 */
#include "platform/XKeyTranslation.h"

#include <linux/input-event-codes.h>

#include <array>

namespace Tessera {

namespace {

// X key codes are the kernel's input codes moved up by 8.
constexpr unsigned kXKeycodeOffset = 8;
// Up to here the kernel's codes are the set-1 scan codes.
constexpr unsigned kLastPlainScanCode = KEY_F12;

// One key fixed by position; a scanCode of 0 keeps the input code itself as the scan code, which
// holds only for codes up to KEY_F12.
struct PositionKey {
    unsigned code; // kernel input code
    int virtualKey;
    int scanCode; // set 1, for the keys whose code differs from it
    bool extended;
};

// Keys named by their position (Windows virtual-key codes).
constexpr std::array<PositionKey, 87> kPositionKeys { {
    { KEY_ESC, 0x1B, 0, false }, { KEY_MINUS, 0xBD, 0, false }, { KEY_EQUAL, 0xBB, 0, false },
    { KEY_BACKSPACE, 0x08, 0, false }, { KEY_TAB, 0x09, 0, false }, { KEY_LEFTBRACE, 0xDB, 0, false },
    { KEY_RIGHTBRACE, 0xDD, 0, false }, { KEY_ENTER, 0x0D, 0, false }, { KEY_LEFTCTRL, 0xA2, 0, false },
    { KEY_SEMICOLON, 0xBA, 0, false }, { KEY_APOSTROPHE, 0xDE, 0, false }, { KEY_GRAVE, 0xC0, 0, false },
    { KEY_LEFTSHIFT, 0xA0, 0, false }, { KEY_BACKSLASH, 0xDC, 0, false }, { KEY_COMMA, 0xBC, 0, false },
    { KEY_DOT, 0xBE, 0, false }, { KEY_SLASH, 0xBF, 0, false }, { KEY_RIGHTSHIFT, 0xA1, 0, false },
    { KEY_KPASTERISK, 0x6A, 0, false }, { KEY_LEFTALT, 0xA4, 0, false }, { KEY_SPACE, 0x20, 0, false },
    { KEY_CAPSLOCK, 0x14, 0, false }, { KEY_F1, 0x70, 0, false }, { KEY_F2, 0x71, 0, false },
    { KEY_F3, 0x72, 0, false }, { KEY_F4, 0x73, 0, false }, { KEY_F5, 0x74, 0, false },
    { KEY_F6, 0x75, 0, false }, { KEY_F7, 0x76, 0, false }, { KEY_F8, 0x77, 0, false },
    { KEY_F9, 0x78, 0, false }, { KEY_F10, 0x79, 0, false }, { KEY_NUMLOCK, 0x90, 0, false },
    { KEY_SCROLLLOCK, 0x91, 0, false }, { KEY_KP7, 0x67, 0, false }, { KEY_KP8, 0x68, 0, false },
    { KEY_KP9, 0x69, 0, false }, { KEY_KPMINUS, 0x6D, 0, false }, { KEY_KP4, 0x64, 0, false },
    { KEY_KP5, 0x65, 0, false }, { KEY_KP6, 0x66, 0, false }, { KEY_KPPLUS, 0x6B, 0, false },
    { KEY_KP1, 0x61, 0, false }, { KEY_KP2, 0x62, 0, false }, { KEY_KP3, 0x63, 0, false },
    { KEY_KP0, 0x60, 0, false }, { KEY_KPDOT, 0x6E, 0, false }, { KEY_102ND, 0xE2, 0, false },
    { KEY_F11, 0x7A, 0, false }, { KEY_F12, 0x7B, 0, false },
    { KEY_KPENTER, 0x0D, 0x1C, true }, { KEY_RIGHTCTRL, 0xA3, 0x1D, true }, { KEY_KPSLASH, 0x6F, 0x35, true },
    { KEY_SYSRQ, 0x2C, 0x37, true }, { KEY_RIGHTALT, 0xA5, 0x38, true }, { KEY_HOME, 0x24, 0x47, true },
    { KEY_UP, 0x26, 0x48, true }, { KEY_PAGEUP, 0x21, 0x49, true }, { KEY_LEFT, 0x25, 0x4B, true },
    { KEY_RIGHT, 0x27, 0x4D, true }, { KEY_END, 0x23, 0x4F, true }, { KEY_DOWN, 0x28, 0x50, true },
    { KEY_PAGEDOWN, 0x22, 0x51, true }, { KEY_INSERT, 0x2D, 0x52, true }, { KEY_DELETE, 0x2E, 0x53, true },
    { KEY_PAUSE, 0x13, 0x45, false }, { KEY_LEFTMETA, 0x5B, 0x5B, true }, { KEY_RIGHTMETA, 0x5C, 0x5C, true },
    { KEY_COMPOSE, 0x5D, 0x5D, true }, { KEY_MUTE, 0xAD, 0x20, true }, { KEY_VOLUMEDOWN, 0xAE, 0x2E, true },
    { KEY_VOLUMEUP, 0xAF, 0x30, true }, { KEY_NEXTSONG, 0xB0, 0x19, true }, { KEY_PREVIOUSSONG, 0xB1, 0x10, true },
    { KEY_STOPCD, 0xB2, 0x24, true }, { KEY_PLAYPAUSE, 0xB3, 0x22, true }, { KEY_MAIL, 0xB4, 0x6C, true },
    { KEY_HOMEPAGE, 0xAC, 0x32, true }, { KEY_BACK, 0xA6, 0x6A, true }, { KEY_FORWARD, 0xA7, 0x69, true },
    { KEY_REFRESH, 0xA8, 0x67, true }, { KEY_STOP, 0xA9, 0x68, true }, { KEY_SEARCH, 0xAA, 0x65, true },
    { KEY_BOOKMARKS, 0xAB, 0x66, true }, { KEY_CALC, 0xB7, 0x21, true }, { KEY_COMPUTER, 0xB6, 0x6B, true },
} };

// Letters and digits as the layout's symbols say (Latin symbols only).
int VirtualKeyOfSymbol(unsigned long keysym)
{
    // Latin keysyms equal their ASCII codes, so 'q' gives 'Q' and '7' stays '7'; a Cyrillic or
    // Greek symbol gives 0.
    if (keysym >= 'a' && keysym <= 'z')
        return static_cast<int>(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
        return static_cast<int>(keysym);
    return 0;
}

// The keys of the letter and digit rows by position, for layouts whose
// symbols there are not Latin.
int VirtualKeyOfRowKey(unsigned code)
{
    // Indexed from KEY_1: X key code 24 is input code 16 (KEY_Q), index 14, 'Q'. '-' marks the
    // minus and equal keys, and '\0' the keys between the rows; both give 0.
    static constexpr char kRows[] = "1234567890--\0\0QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
    if (code < KEY_1 || code > KEY_M)
        return 0;
    char c = kRows[code - KEY_1];
    return c == '-' ? 0 : c;
}

}

TranslatedKey TranslateXKey(unsigned keycode, unsigned long keysym)
{
    // Codes below the offset have no kernel input code; the all-zero key tells the caller that
    // macros cannot hold it.
    if (keycode < kXKeycodeOffset)
        return {};
    unsigned code = keycode - kXKeycodeOffset;
    TranslatedKey key;
    // Set before the table search so that rows with scanCode 0 keep it; for example X key code 9
    // becomes input code 1 (KEY_ESC) with scan code 1.
    key.scanCode = code <= kLastPlainScanCode ? static_cast<int>(code) : 0;
    // A linear search over the table. A position key returns here, so the layout's symbol never
    // renames it and Num Lock does not change the keypad's codes.
    for (PositionKey const& entry : kPositionKeys) {
        if (entry.code == code) {
            key.virtualKey = entry.virtualKey;
            if (entry.scanCode != 0)
                key.scanCode = entry.scanCode;
            key.extended = entry.extended;
            return key;
        }
    }
    // For a key not in the table the symbol is tried first so that letters follow the layout; the
    // position is used only when the symbol is not a Latin letter or digit. Any other key ends
    // with virtual key 0.
    key.virtualKey = VirtualKeyOfSymbol(keysym);
    if (key.virtualKey == 0)
        key.virtualKey = VirtualKeyOfRowKey(code);
    return key;
}

}
