/*
 * Tests the rules that turn a mode's attribute word into the controls shown, and a stored light
 * row into what those controls display. ControlsFor gives each bit from 0x1 to 0x400 its own
 * controls and ignores higher bits. ValuesFor uses the row's config_func to show 0 or no check for
 * controls the mode hides. The colour helpers use COLORREF order, with red in the low byte.
 */
#include "lighting/LightModeRules.h"

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// Holds one attribute word and the controls expected for it.
struct BitCase {
    int attribute;
    LightControls shown;
};

}

TEST(LightModeRules, EachAttributeBitShowsItsControls)
{
    // Written out: which controls one set bit shows.
    BitCase const cases[] = {
        { 0x0, {} },
        { 0x1, { .brightness = true } },
        { 0x2, { .speed = true } },
        { 0x4, { .directionLabel = true, .horizontal = true } },
        { 0x8, { .directionLabel = true, .vertical = true } },
        { 0x10, { .freeColour = true } },
        { 0x20, { .currentColour = true } },
        { 0x40, { .presetRow = true } },
        { 0x80, { .gradientRow = true } },
        { 0x100, { .perKey = true } },
        { 0x200, { .music = true } },
        { 0x400, { .screen = true } },
        // Unknown bits show nothing.
        { 0x800, {} },
        { static_cast<int>(0x80000000u), {} },
    };
    // Each case relies on every LightControls member left unset being false and on == comparing
    // them all.
    for (auto const& c : cases)
        EXPECT_EQ(ControlsFor(c.attribute), c.shown) << "attribute 0x" << std::hex << c.attribute;
}

TEST(LightModeRules, LayoutWordsCombineTheirBits)
{
    // 113 = 0x71: brightness, free colour, current colour, preset row.
    EXPECT_EQ(ControlsFor(113), (LightControls { .brightness = true, .freeColour = true, .currentColour = true, .presetRow = true }));
    // 305 = 0x131: the per-key mode with brightness and colours.
    EXPECT_EQ(ControlsFor(305), (LightControls { .brightness = true, .freeColour = true, .currentColour = true, .perKey = true }));
    // 513 is 0x201, which includes the music bit, and 1025 is 0x401, which includes the screen
    // bit. 305 has the per-key bit but neither of these, so it does not stream.
    EXPECT_TRUE(StreamsLiveFrames(513));
    EXPECT_TRUE(StreamsLiveFrames(1025));
    EXPECT_FALSE(StreamsLiveFrames(305));
}

// Left gives 1 for every device type shown. Right gives 2 for types 202 and 299, and 0 for 301,
// 108 and 200.
TEST(LightModeRules, RightDirectionDependsOnTheFamily)
{
    struct Case {
        int deviceType;
        bool left;
        int direction;
    } const cases[] = {
        { 301, true, 1 }, { 301, false, 0 },
        { 202, true, 1 }, { 202, false, 2 },
        { 108, true, 1 }, { 108, false, 0 },
        { 200, false, 0 }, { 299, false, 2 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(DirectionFor(c.left, c.deviceType), c.direction) << c.deviceType << " left " << c.left;
}

// The same row is read under different config_func words, so only the visible controls carry its
// values.
TEST(LightModeRules, ValuesFollowTheRowAndHideWhatTheModeLacks)
{
    LightData row;
    row.brightness = 4;
    row.speed = 3;
    row.direction = 1;
    row.colorful = 0;
    row.colorindex = 2;
    row.color_value = 0x123456;

    // With brightness, speed, horizontal direction and the preset row shown, direction 1 checks
    // left, and colorindex 2 checks preset button 2 while no gradient button is checked.
    row.config_func = 0x1 | 0x2 | 0x4 | 0x40;
    auto values = ValuesFor(row);
    EXPECT_EQ(values.brightness, 4);
    EXPECT_EQ(values.speed, 3);
    EXPECT_TRUE(values.leftChecked);
    EXPECT_FALSE(values.topChecked);
    EXPECT_EQ(values.presetChecked, 2);
    EXPECT_EQ(values.gradientChecked, -1);

    // Hidden sliders show 0; the gradient row checks 97 + colorindex.
    row.config_func = 0x8 | 0x80;
    // With only vertical direction and the gradient row shown, the preset row checks nothing.
    values = ValuesFor(row);
    EXPECT_EQ(values.brightness, 0);
    EXPECT_EQ(values.speed, 0);
    // Direction 1 checks neither left nor top when only vertical direction is shown.
    EXPECT_FALSE(values.leftChecked);
    EXPECT_FALSE(values.topChecked);
    EXPECT_EQ(values.gradientChecked, 2);
    EXPECT_EQ(values.presetChecked, -1);

    // Direction 2 checks top.
    row.direction = 2;
    EXPECT_TRUE(ValuesFor(row).topChecked);

    // A colour index outside the rows checks no button.
    row.colorindex = 9;
    // Index 9 is past the buttons of the gradient row, so -1 is returned.
    EXPECT_EQ(ValuesFor(row).gradientChecked, -1);
}

// With colorful set to 1, the sliders start at red 0x0000FF while colour keeps the row's 0x00FF00.
// With colorful set to 0, the sliders show the row's colour.
TEST(LightModeRules, MulticolourSlidersStartFromRedAndTheButtonKeepsTheColour)
{
    LightData row;
    // 0x30 shows both the free colour and the current colour.
    row.config_func = 0x30;
    row.color_value = 0x00FF00;

    row.colorful = 1;
    auto values = ValuesFor(row);
    EXPECT_TRUE(values.multicolour);
    EXPECT_EQ(values.sliderColour, 0x0000FFu);
    EXPECT_EQ(values.colour, 0x00FF00u);

    row.colorful = 0;
    values = ValuesFor(row);
    EXPECT_FALSE(values.multicolour);
    EXPECT_EQ(values.sliderColour, 0x00FF00u);
}

TEST(LightModeRules, ChannelsAndColoursAreColorref)
{
    // 0x00332211 splits into red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(ChannelsOf(0x00332211), (Channels { 0x11, 0x22, 0x33 }));
    EXPECT_EQ(ColourOf({ 0x11, 0x22, 0x33 }), 0x00332211u);
    // Typed numbers are held to 0-255: 300 reads as 255.
    EXPECT_EQ(ColourOf({ 300, -4, 128 }), 0x008000FFu);
    // -4 clamps to 0 and 128 is kept, which together with 255 gives 0x008000FF above.
    EXPECT_EQ(ClampChannel(300), 255);
    EXPECT_EQ(ClampChannel(-1), 0);
    EXPECT_EQ(ClampChannel(17), 17);
}
