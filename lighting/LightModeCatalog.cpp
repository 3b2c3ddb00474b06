/*
 * Checks a layout's light-mode entries into a catalog of usable modes plus problem lines, fits
 * slider maxima to the usable range, writes the problems to standard error, and builds default
 * rows from the checked modes. Problems are only collected by the checking calls, and
 * LogLightProblems prints them.
 */
#include "lighting/LightModeCatalog.h"

#include "lighting/LightModeRules.h"
#include "store/ModelLightDefaults.h"

#include <cstdio>
#include <set>

namespace Tessera {

namespace {

// Prints the value as unsigned uppercase hex with a 0x prefix; for example, 2048 gives "0x800".
std::string Hex(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}

LightModeCatalog CheckLightModes(std::vector<LayoutLightMode> const& entries)
{
    LightModeCatalog catalog;
    std::set<int> seen;
    // Each entry is copied so its attribute and name can be corrected before it is kept.
    for (LayoutLightMode entry : entries) {
        std::string const which = "light mode " + std::to_string(entry.mode);
        if (entry.mode < LightModeCatalog::kLowestMode || entry.mode > LightModeCatalog::kHighestMode) {
            catalog.problems.push_back(which + " is outside 1..256 and is left out");
            continue;
        }
        // Range is checked before this, so out-of-range numbers never enter `seen`. The first
        // entry with a number wins.
        if (!seen.insert(entry.mode).second) {
            catalog.problems.push_back(which + " appears again and the later entry is left out");
            continue;
        }
        // For example, attribute 0x1803 reports 0x1800 as unknown and keeps 0x003.
        if (int const unknown = entry.attribute & ~kKnownAttributeBits) {
            catalog.problems.push_back(which + ": attribute bits " + Hex(unknown) + " are unknown and ignored");
            entry.attribute &= kKnownAttributeBits;
        }
        if (entry.name.empty()) {
            catalog.problems.push_back(which + " has no name; the list shows its number");
            entry.name = std::to_wstring(entry.mode);
        }
        catalog.modes.push_back(std::move(entry));
    }
    return catalog;
}

int UsableSliderMax(int layoutMax, char const* what, std::vector<std::string>& problems)
{
    // Accepts 1..kMaxLightLevel. Anything else, for example 0, gives the fallback of 5 and one
    // problem line naming `what`.
    if (layoutMax >= 1 && layoutMax <= kMaxLightLevel)
        return layoutMax;
    problems.push_back(std::string(what) + " maximum " + std::to_string(layoutMax) + " is unusable; "
        + std::to_string(kFallbackLightLevelMax) + " is used");
    return kFallbackLightLevelMax;
}

void LogLightProblems(std::vector<std::string> const& problems)
{
    for (std::string const& line : problems)
        std::fprintf(stderr, "tessera: %s\n", line.c_str());
}

// Builds a fresh model state holding only the checked modes and the model's default mode,
// brightness, speed and device type. The rest keeps its default value, so rejected modes never get
// default rows.
LightDefaults DefaultsFor(LightModeCatalog const& catalog, KeyboardModelState const& model)
{
    KeyboardModelState checked;
    checked.lightModes = catalog.modes;
    checked.defaultMode = model.defaultMode;
    checked.defaultBrightness = model.defaultBrightness;
    checked.defaultSpeed = model.defaultSpeed;
    checked.deviceType = model.deviceType;
    return MakeLightDefaults(checked);
}

}
