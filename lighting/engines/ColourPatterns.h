#pragma once

#include "lighting/KeyGridMap.h"

#include <cstdint>

namespace Tessera {

// The colour patterns of music lighting, each a 256 × 64 image: 0 black;
// 1-8 one colour; 9-14 gradients through a colour list (row 63 the first
// colour, row 1 the last, row 0 from the centre columns outwards); 15 a
// sine rainbow across the columns; 16-19 hue patterns (across the columns,
// around two centres, the whole image); 20 the whole image in the sine
// rainbow's colour of column 1. The hue-driven ones (15-20) move with the
// hue. Brightness is a percentage.
inline constexpr int kColourPatternCount = 21;
inline constexpr int kFirstMovingPattern = 15;

// COLORREF colours (red in the low byte) the patterns are made of.
namespace PatternColour {
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kOrange = 0x0040FF;
inline constexpr std::uint32_t kYellow = 0x00FFFF;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kCyan = 0xFFFF00;
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kPurple = 0xFF0040;
inline constexpr std::uint32_t kMagenta = 0xFF00FF;
}

// Brightness b percent scales a channel by (b × 2.55) / 256.
std::uint32_t ScaleByBrightness(std::uint32_t colour, int brightnessPercent);
// Full-saturation colour of `hueDegrees` (any value, taken mod 360) at
// value `value` (0-255), COLORREF.
std::uint32_t HueColour(double hueDegrees, int value);
// The sine rainbow's colour of column `column` at hue `hue`.
std::uint32_t SineRainbow(int column, double hue);

// Paints patterns into images, keeping what does not change from one
// frame to the next: a still pattern is painted again only when it or its
// brightness changes. Painter state belongs to one thread.
class ColourPatternPainter {
public:
    ColourPatternPainter();
    // Paints `pattern` (out of range: black) at `brightnessPercent` and
    // `hue` degrees into `image`; returns false when the image was left as
    // it was because nothing changed.
    bool Paint(int pattern, int brightnessPercent, double hue, KeyColorImage& image);

private:
    void PaintHueAngles(int pattern, int value, int hue, KeyColorImage& image) const;

    int m_pattern { -1 };
    int m_brightness { -1 };
    // Degrees around the centres of patterns 17 (row 32) and 18 (row 64).
    std::array<std::uint16_t, KeyColorImage::kWidth * KeyColorImage::kHeight> m_angleMid {};
    std::array<std::uint16_t, KeyColorImage::kWidth * KeyColorImage::kHeight> m_angleLow {};
};

}
