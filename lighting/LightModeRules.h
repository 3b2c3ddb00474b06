#pragma once

#include "store/Records.h"

#include <array>
#include <cstdint>

namespace Tessera {

// The attribute word of a light mode (the layout's `attribute`, stored as
// config_func): one bit per group of light page controls or engine.
enum LightAttribute : int {
    kAttributeBrightness = 0x1,   // brightness label and slider
    kAttributeSpeed = 0x2,        // speed label and slider; the picture animates at that speed
    kAttributeHorizontal = 0x4,   // direction label, left and right buttons
    kAttributeVertical = 0x8,     // direction label, top and bottom buttons
    kAttributeFreeColour = 0x10,  // palette, R/G/B sliders and fields, swatches
    kAttributeCurrentColour = 0x20, // current-colour button and multicolour box
    kAttributePresetRow = 0x40,   // the eight preset colour buttons
    kAttributeGradientRow = 0x80, // the eight gradient colour buttons
    kAttributePerKey = 0x100,     // painted per-key colours
    kAttributeMusic = 0x200,      // music-reactive live frames
    kAttributeScreen = 0x400,     // screen-colour live frames
};
// Every bit the program knows; the others are ignored.
inline constexpr int kKnownAttributeBits = 0x7FF;

// Which controls of the light page a mode shows.
struct LightControls {
    bool brightness { false };
    bool speed { false };
    bool directionLabel { false };
    bool horizontal { false };
    bool vertical { false };
    bool freeColour { false };
    bool currentColour { false };
    bool presetRow { false };
    bool gradientRow { false };
    bool perKey { false };
    bool music { false };
    bool screen { false };
    bool operator==(LightControls const&) const = default;
};

LightControls ControlsFor(int attribute);

// True when a mode streams live frames (music or screen colour).
inline bool StreamsLiveFrames(int attribute)
{
    return (attribute & (kAttributeMusic | kAttributeScreen)) != 0;
}

// The number of preset (and gradient) colour buttons; colorindex 0-7.
inline constexpr int kColourButtons = 8;
// The preset colours by colorindex (COLORREF); 7 stands for multicolour.
inline constexpr std::array<std::uint32_t, kColourButtons> kPresetColours {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000,
};
// The nine swatches under the palette: black, red, green, blue, yellow,
// magenta, cyan, white, black.
inline constexpr int kSwatches = 9;
inline constexpr std::array<std::uint32_t, kSwatches> kSwatchColours {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x000000,
};
// The free colour a mode falls back to when multicolour is switched off.
inline constexpr std::uint32_t kResetColour = 0x0000FF;
inline constexpr int kChannelMax = 255;

// The direction values of a light row.
inline constexpr int kDirectionLeft = 1;
inline constexpr int kDirectionTop = 2;
// The direction stored when the user picks left (true) or right (false) on
// a keyboard of `deviceType`.
int DirectionFor(bool left, int deviceType);

// What the visible controls show for a row; hidden sliders show 0 and
// hidden button rows check nothing (-1).
struct LightControlValues {
    int brightness { 0 };
    int speed { 0 };
    bool leftChecked { false };
    bool topChecked { false };
    // The current-colour button (the row's free colour).
    std::uint32_t colour { 0 };
    // The R/G/B sliders and fields: red for a multicolour row.
    std::uint32_t sliderColour { 0 };
    bool multicolour { false };
    int presetChecked { -1 };
    int gradientChecked { -1 };
};
LightControlValues ValuesFor(LightData const& row);

// ---- colours (COLORREF: red bits 0-7, green 8-15, blue 16-23)

struct Channels {
    int red { 0 };
    int green { 0 };
    int blue { 0 };
    bool operator==(Channels const&) const = default;
};
Channels ChannelsOf(std::uint32_t colour);
std::uint32_t ColourOf(Channels channels);
// A typed channel number held to 0-255.
int ClampChannel(int value);

}
