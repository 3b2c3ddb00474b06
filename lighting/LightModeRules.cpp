/*
 * Turns a light mode's attribute bits into which page controls show, and a light row into the
 * values those controls display. It also gives the stored direction for left or right per device
 * family and converts COLORREF colours to and from red, green and blue channels. ValuesFor uses
 * ControlsFor on the row's config_func, so hidden controls get neutral values.
 */
#include "lighting/LightModeRules.h"

#include "device/DeviceFamilyRules.h"

#include <algorithm>

namespace Tessera {

LightControls ControlsFor(int attribute)
{
    auto const has = [attribute](int bit) { return (attribute & bit) != 0; };
    LightControls controls;
    controls.brightness = has(kAttributeBrightness);
    controls.speed = has(kAttributeSpeed);
    controls.horizontal = has(kAttributeHorizontal);
    controls.vertical = has(kAttributeVertical);
    // The direction label shows when either direction pair does.
    controls.directionLabel = controls.horizontal || controls.vertical;
    controls.freeColour = has(kAttributeFreeColour);
    controls.currentColour = has(kAttributeCurrentColour);
    controls.presetRow = has(kAttributePresetRow);
    controls.gradientRow = has(kAttributeGradientRow);
    controls.perKey = has(kAttributePerKey);
    controls.music = has(kAttributeMusic);
    controls.screen = has(kAttributeScreen);
    return controls;
}

int DirectionFor(bool left, int deviceType)
{
    // Left is always kDirectionLeft; the value for right comes from the device family's rules.
    return left ? kDirectionLeft : FamilyRulesFor(deviceType).rightDirection;
}

LightControlValues ValuesFor(LightData const& row)
{
    LightControls const controls = ControlsFor(row.config_func);
    LightControlValues values;
    values.brightness = controls.brightness ? row.brightness : 0;
    values.speed = controls.speed ? row.speed : 0;
    values.leftChecked = controls.horizontal && row.direction == kDirectionLeft;
    values.topChecked = controls.vertical && row.direction == kDirectionTop;
    // Only a colorful value of exactly 1 counts as multicolour.
    values.multicolour = row.colorful == 1;
    values.colour = static_cast<std::uint32_t>(row.color_value) & 0xFFFFFF;
    // A multicolour row shows kResetColour on the sliders instead of its stored colour.
    values.sliderColour = values.multicolour ? kResetColour : values.colour;
    bool const indexValid = row.colorindex >= 0 && row.colorindex < kColourButtons;
    // Preset and gradient rows share colorindex. For example, colorindex 3 with only the preset
    // row gives presetChecked 3 and gradientChecked -1. An index outside 0..7, such as 9, checks
    // neither.
    values.presetChecked = controls.presetRow && indexValid ? row.colorindex : -1;
    values.gradientChecked = controls.gradientRow && indexValid ? row.colorindex : -1;
    return values;
}

// For example, 0x00FF8040 gives red 64, green 128 and blue 255.
Channels ChannelsOf(std::uint32_t colour)
{
    return { static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF) };
}

// Each channel is clamped first, so a red of 300 is stored as 255 and cannot spill into green's
// bits.
std::uint32_t ColourOf(Channels channels)
{
    return static_cast<std::uint32_t>(ClampChannel(channels.red))
        | static_cast<std::uint32_t>(ClampChannel(channels.green)) << 8
        | static_cast<std::uint32_t>(ClampChannel(channels.blue)) << 16;
}

int ClampChannel(int value)
{
    return std::clamp(value, 0, kChannelMax);
}

}
