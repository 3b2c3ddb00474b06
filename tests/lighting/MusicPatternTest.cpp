#include "lighting/engines/ColourPatterns.h"

#include <gtest/gtest.h>

using namespace Tessera;

TEST(MusicPattern, PixelsAtChosenPoints)
{
    struct Case {
        int pattern, brightness;
        double hue;
        int x, y;
        std::uint32_t colour;
    } const cases[] = {
        { 0, 100, 0, 10, 10, 0x000000 },
        // One colour, every channel × (b × 2.55) / 256.
        { 1, 100, 0, 0, 0, 0xFEFEFE },
        { 1, 50, 0, 255, 63, 0x7F7F7F },
        { 2, 100, 0, 5, 5, 0x0000FE },
        { 3, 100, 0, 5, 5, 0x003FFE },
        { 8, 100, 0, 5, 5, 0xFE003F },
        { 1, 0, 0, 5, 5, 0x000000 },
        // Gradients: row 63 the first colour, row 1 the last, row 32 half way;
        // row 0 from the centre outwards.
        { 9, 100, 0, 7, 63, 0x00FE00 },
        { 9, 100, 0, 7, 1, 0x0000FE },
        { 9, 100, 0, 7, 32, 0x00FEFE },
        { 9, 100, 0, 0, 0, 0x0000FE },
        { 9, 100, 0, 255, 0, 0x0000FE },
        { 11, 100, 0, 3, 1, 0xFEFEFE },
        { 13, 100, 0, 3, 63, 0x0000FE },
        { 14, 100, 0, 3, 1, 0x0000FE },
        // Sine rainbow across the columns.
        { 15, 100, 0, 0, 9, 0xEC0F7E },
        { 15, 100, 40, 100, 50, 0x2A55FA },
        // Hue across the columns: (256 − c + hue) mod 360.
        { 16, 100, 0, 16, 3, 0xFF0000 },
        { 16, 100, 0, 136, 3, 0x00FF00 },
        { 16, 100, 120, 16, 3, 0x0000FF },
        // Hue around (128, 32) and (128, 64).
        { 17, 100, 0, 228, 32, 0xFFFF00 },
        { 17, 100, 0, 28, 32, 0x0000FF },
        { 17, 100, 0, 128, 0, 0x00FF80 },
        { 18, 100, 0, 192, 0, 0x40FF00 },
        // The whole image one hue.
        { 19, 100, 120, 200, 40, 0x00FF00 },
        { 19, 50, 30, 0, 0, 0x00407F }, // value 50 × 2.55 rounds to 127
        // The sine rainbow's column 1.
        { 20, 100, 0, 250, 60, 0xEA0E81 },
        // Unknown patterns are black.
        { 21, 100, 0, 5, 5, 0x000000 },
        { -1, 100, 0, 5, 5, 0x000000 },
    };
    for (auto const& c : cases) {
        ColourPatternPainter painter;
        KeyColorImage image;
        image.pixels.fill(0x123456);
        painter.Paint(c.pattern, c.brightness, c.hue, image);
        EXPECT_EQ(image.At(c.x, c.y), c.colour) << "pattern " << c.pattern << " at " << c.x << "," << c.y << std::hex << " got 0x"
                                                << image.At(c.x, c.y);
    }
}

TEST(MusicPattern, StillPatternsArePaintedAgainOnlyWhenTheyChange)
{
    ColourPatternPainter painter;
    KeyColorImage image;
    EXPECT_TRUE(painter.Paint(2, 100, 0, image));
    EXPECT_FALSE(painter.Paint(2, 100, 5, image));
    EXPECT_TRUE(painter.Paint(2, 60, 5, image));
    EXPECT_TRUE(painter.Paint(9, 60, 5, image));
    EXPECT_TRUE(painter.Paint(19, 60, 5, image));
    EXPECT_TRUE(painter.Paint(19, 60, 10, image)); // moving patterns follow the hue
}

TEST(MusicPattern, HueWrapsAroundTheCircle)
{
    EXPECT_EQ(HueColour(360.0, 255), HueColour(0.0, 255));
    EXPECT_EQ(HueColour(-120.0, 255), HueColour(240.0, 255));
    EXPECT_EQ(HueColour(0.0, 300), 0x0000FFu); // value capped at 255
}
