/*
 * Paints the numbered colour patterns into a key colour image. Still patterns come from fixed
 * colour lists, either one colour or a gradient blended through a list; moving patterns are
 * computed from the hue the caller passes in. Colours are COLORREF-ordered with red in the low
 * byte, and Channel and Rgb unpack and pack them that way. ColourPatternPainter::Paint picks the
 * pattern family by number and remembers the last still pattern and brightness so it can skip
 * repainting. Two angle tables, built once in the constructor, serve the patterns painted around a
 * centre.
 */
#include "lighting/engines/ColourPatterns.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace Tessera {

namespace {

using namespace PatternColour;

constexpr int kWidth = KeyColorImage::kWidth;
constexpr int kHeight = KeyColorImage::kHeight;
constexpr int kFullCircle = 360;
constexpr double kBrightnessToValue = 2.55;
constexpr double kRainbowDegreesPerColumn = 1.4117647;
constexpr double kRainbowTwoPi = 2 * 3.14;
constexpr double kRainbowPhase = 2.0933335;
constexpr double kRainbowAmplitude = 127.0;
constexpr int kPatternCentreColumn = 128;
constexpr int kPatternMidRow = 32;
constexpr int kPatternLowRow = 64;
constexpr int kHueColumnOrigin = 256;
constexpr int kRainbowColourColumn = 1;

// Indexed by pattern number for patterns 0 to 8, so pattern 0 is black and pattern 2 is red.
constexpr std::array<std::uint32_t, 9> kSingleColours { kBlack, kWhite, kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kPurple };

// Patterns 9 to 13 have their own lists, and any other number gets the last list, which is what
// Paint passes for 14. Every list has at least two entries, which Blend needs.
std::span<std::uint32_t const> GradientColours(int pattern)
{
    static constexpr std::uint32_t k9[] { kGreen, kYellow, kRed };
    static constexpr std::uint32_t k10[] { kGreen, kWhite, kRed };
    static constexpr std::uint32_t k11[] { kBlue, kCyan, kWhite };
    static constexpr std::uint32_t k12[] { kRed, kWhite, kBlue };
    static constexpr std::uint32_t k13[] { kRed, kYellow, kGreen, kCyan, kBlue, kMagenta };
    static constexpr std::uint32_t k14[] { kMagenta, kBlue, kCyan, kGreen, kYellow, kRed };
    switch (pattern) {
    case 9: return k9;
    case 10: return k10;
    case 11: return k11;
    case 12: return k12;
    case 13: return k13;
    default: return k14;
    }
}

// A shift of 0 gives red, 8 gives green and 16 gives blue.
std::uint32_t Channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) { return red | (green << 8) | (blue << 16); }

// Linear blend along the list, t in 0 … 1.
std::uint32_t Blend(std::span<std::uint32_t const> colours, double t)
{
    // For example, with three colours and t = 0.75 the position is 1.5, so index is 1 and f is
    // 0.5, giving halfway between the second and third colour. Clamping index to size − 2 makes t
    // = 1 land on the last colour with f = 1, not past the end.
    double const position = std::clamp(t, 0.0, 1.0) * static_cast<double>(colours.size() - 1);
    auto const index = std::min(static_cast<std::size_t>(position), colours.size() - 2);
    double const f = position - static_cast<double>(index);
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double const a = Channel(colours[index], shift);
        double const b = Channel(colours[index + 1], shift);
        result |= static_cast<std::uint32_t>(std::lround(a + (b - a) * f)) << shift;
    }
    return result;
}

double PositiveMod(double value, double modulus)
{
    // fmod keeps the sign of value, so −30 becomes −30 here and then 330 below.
    double const r = std::fmod(value, modulus);
    return r < 0 ? r + modulus : r;
}

void Fill(KeyColorImage& image, std::uint32_t colour) { image.pixels.fill(colour); }

void PaintGradient(int pattern, int brightness, KeyColorImage& image)
{
    auto const colours = GradientColours(pattern);
    // Row y gets t = (H − 1 − y)/(H − 2). The bottom row gives 0 (the first colour), row 1 gives 1
    // (the last colour), and with 64 rows, row 32 gives 0.5.
    for (int y = 1; y < kHeight; ++y) {
        std::uint32_t const colour = ScaleByBrightness(Blend(colours, (kHeight - 1.0 - y) / (kHeight - 2.0)), brightness);
        std::fill_n(image.pixels.begin() + y * kWidth, kWidth, colour);
    }
    // Row 0 instead blends by distance from the middle column, so the two centre columns are near
    // the first colour and columns 0 and kWidth − 1 reach the last.
    double const centre = (kWidth - 1) / 2.0;
    for (int x = 0; x < kWidth; ++x)
        image.Set(x, 0, ScaleByBrightness(Blend(colours, std::abs(x - centre) / centre), brightness));
}

std::uint16_t AngleAround(int x, int y, int centreRow)
{
    // atan2 lies in −180…180, so adding 180 gives 0…360. The % maps the one case of exactly 360
    // back to 0, which keeps every table entry a valid index into the 360-entry wheel.
    double const degrees = std::atan2(y - centreRow, x - kPatternCentreColumn) * 180.0 / std::numbers::pi + 180.0;
    return static_cast<std::uint16_t>(static_cast<int>(degrees) % kFullCircle);
}

}

std::uint32_t ScaleByBrightness(std::uint32_t colour, int brightnessPercent)
{
    // At 100 percent the factor is 255/256, so a channel of 255 truncates to 254. The & 0xFF keeps
    // each product within its own byte.
    double const factor = brightnessPercent * kBrightnessToValue / 256.0;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= (static_cast<std::uint32_t>(Channel(colour, shift) * factor) & 0xFF) << shift;
    return result;
}

std::uint32_t HueColour(double hueDegrees, int value)
{
    // For example, hue 90 at value 255 gives h = 1.5, sector 1 and f = 0.5, so falling is 128 and
    // the colour is Rgb(128, 255, 0). The % 6 sends an h of exactly 6 back to sector 0.
    double const h = PositiveMod(hueDegrees, kFullCircle) / 60.0;
    int const sector = static_cast<int>(h) % 6;
    double const f = h - std::floor(h);
    auto const v = static_cast<std::uint32_t>(std::clamp(value, 0, 255));
    auto const rising = static_cast<std::uint32_t>(std::lround(v * f));
    auto const falling = static_cast<std::uint32_t>(std::lround(v * (1.0 - f)));
    switch (sector) {
    case 0: return Rgb(v, rising, 0);
    case 1: return Rgb(falling, v, 0);
    case 2: return Rgb(0, v, rising);
    case 3: return Rgb(0, falling, v);
    case 4: return Rgb(rising, 0, v);
    default: return Rgb(v, 0, falling);
    }
}

std::uint32_t SineRainbow(int column, double hue)
{
    // The column's angle, shifted by the hue and taken mod 360, is scaled to radians. The three
    // channels are the same sine offset by ±kRainbowPhase, and each maps (sin + 1) × 127 into
    // 0…254.
    double const angle = PositiveMod(column * kRainbowDegreesPerColumn - hue, kFullCircle) / kFullCircle * kRainbowTwoPi;
    auto const channel = [](double a) { return static_cast<std::uint32_t>((std::sin(a) + 1.0) * kRainbowAmplitude); };
    return Rgb(channel(angle), channel(angle - kRainbowPhase), channel(angle + kRainbowPhase));
}

ColourPatternPainter::ColourPatternPainter()
{
    // Indices follow the image's row-major pixel layout, y × kWidth + x, so PaintHueAngles can
    // walk both arrays with one index.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            auto const index = static_cast<std::size_t>(y * kWidth + x);
            m_angleMid[index] = AngleAround(x, y, kPatternMidRow);
            m_angleLow[index] = AngleAround(x, y, kPatternLowRow);
        }
    }
}

void ColourPatternPainter::PaintHueAngles(int pattern, int value, int hue, KeyColorImage& image) const
{
    // The colours of all 360 degrees are computed once per frame, so each pixel costs a table
    // lookup instead of a HueColour call.
    std::array<std::uint32_t, kFullCircle> wheel;
    for (int h = 0; h < kFullCircle; ++h)
        wheel[static_cast<std::size_t>(h)] = HueColour(h + hue, value);
    auto const& angles = pattern == 17 ? m_angleMid : m_angleLow;
    for (std::size_t i = 0; i < angles.size(); ++i)
        image.pixels[i] = wheel[angles[i]];
}

bool ColourPatternPainter::Paint(int pattern, int brightnessPercent, double hue, KeyColorImage& image)
{
    // The check against the last pattern and brightness runs after this reset, so repeated bad
    // numbers count as pattern 0 and are not repainted.
    if (pattern < 0 || pattern >= kColourPatternCount)
        pattern = 0;
    bool const moving = pattern >= kFirstMovingPattern;
    // Still patterns ignore the hue, so only a change of pattern or brightness repaints them.
    // m_pattern starts at −1, so the first call always paints.
    if (!moving && pattern == m_pattern && brightnessPercent == m_brightness)
        return false;
    m_pattern = pattern;
    m_brightness = brightnessPercent;
    // For example, 100 percent gives 255 and 50 percent gives lround(127.5) = 128.
    int const value = static_cast<int>(std::lround(brightnessPercent * kBrightnessToValue));
    // The hue-wheel patterns use whole degrees, while patterns 15 and 20 pass the fractional hue
    // to SineRainbow.
    int const hueDegrees = static_cast<int>(PositiveMod(hue, kFullCircle));

    if (pattern < static_cast<int>(kSingleColours.size())) {
        Fill(image, ScaleByBrightness(kSingleColours[static_cast<std::size_t>(pattern)], brightnessPercent));
    } else if (pattern < kFirstMovingPattern) {
        PaintGradient(pattern, brightnessPercent, image);
    } else if (pattern == 15) {
        // Every row is identical, so one row is computed and copied into each row.
        std::array<std::uint32_t, kWidth> row;
        for (int x = 0; x < kWidth; ++x)
            row[static_cast<std::size_t>(x)] = ScaleByBrightness(SineRainbow(x, hue), brightnessPercent);
        for (int y = 0; y < kHeight; ++y)
            std::copy(row.begin(), row.end(), image.pixels.begin() + y * kWidth);
    } else if (pattern == 16) {
        std::array<std::uint32_t, kWidth> row;
        for (int x = 0; x < kWidth; ++x)
            row[static_cast<std::size_t>(x)] = HueColour(kHueColumnOrigin - x + hueDegrees, value);
        for (int y = 0; y < kHeight; ++y)
            std::copy(row.begin(), row.end(), image.pixels.begin() + y * kWidth);
    } else if (pattern == 17 || pattern == 18) {
        PaintHueAngles(pattern, value, hueDegrees, image);
    } else if (pattern == 19) {
        Fill(image, HueColour(hueDegrees, value));
    } else {
        // Only pattern 20 reaches this branch.
        Fill(image, ScaleByBrightness(SineRainbow(kRainbowColourColumn, hue), brightnessPercent));
    }
    return true;
}

}
