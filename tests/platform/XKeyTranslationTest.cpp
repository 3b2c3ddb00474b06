#include "platform/XKeyTranslation.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

using namespace Tessera;

TEST(XKeyTranslation, KeysBecomeTheVirtualKeysAndScanCodesMacrosStore)
{
    struct Case {
        unsigned keycode;
        unsigned long keysym;
        int vk, scan;
        bool extended;
    };
    Case const cases[] = {
        { 43, XK_h, 'H', 35, false }, // H of a US layout
        { 31, XK_i, 'I', 23, false },
        { 10, XK_1, '1', 2, false },
        { 52, XK_y, 'Y', 44, false }, // the Y of a German layout where US has Z
        { 44, XK_Cyrillic_o, 'J', 36, false }, // non-Latin symbols: by position
        { 36, XK_Return, 13, 28, false },
        { 104, XK_KP_Enter, 13, 28, true },
        { 50, XK_Shift_L, 160, 42, false }, { 62, XK_Shift_R, 161, 54, false },
        { 37, XK_Control_L, 162, 29, false }, { 105, XK_Control_R, 163, 29, true },
        { 64, XK_Alt_L, 164, 56, false }, { 108, XK_ISO_Level3_Shift, 165, 56, true },
        { 133, XK_Super_L, 91, 91, true },
        { 79, XK_KP_Home, 103, 71, false }, // keypad 7, Num Lock off
        { 79, XK_KP_7, 103, 71, false },
        { 110, XK_Home, 36, 71, true }, // the navigation block's Home
        { 91, XK_KP_Delete, 110, 83, false },
        { 119, XK_Delete, 46, 83, true },
        { 20, XK_minus, 189, 12, false },
        { 121, 0x1008FF12, 173, 32, true }, // audio mute
        { 3, 0, 0, 0, false }, // below the X key code range
        { 255, 0, 0, 0, false }, // unknown key
    };
    for (Case const& c : cases) {
        TranslatedKey key = TranslateXKey(c.keycode, c.keysym);
        EXPECT_EQ(key.virtualKey, c.vk) << c.keycode;
        EXPECT_EQ(key.scanCode, c.scan) << c.keycode;
        EXPECT_EQ(key.extended, c.extended) << c.keycode;
    }
}
