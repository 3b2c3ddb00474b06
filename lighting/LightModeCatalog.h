#pragma once

#include "config/KeyboardModel.h"
#include "config/LayoutFile.h"
#include "store/DefaultData.h"

#include <string>
#include <vector>

namespace Tessera {

// The light modes of a layout as the light page may use them. Layout files
// come from outside the program, so their light entries are checked:
// - a mode number outside 1-256 (the keyboard takes it as one byte, less one)
//   or one that an earlier entry already has: the entry is left out;
// - attribute bits the program does not know: they are ignored;
// - no name: the list shows the mode number instead.
// Each finding is one line in `problems`.
struct LightModeCatalog {
    static constexpr int kLowestMode = 1;
    static constexpr int kHighestMode = 256;

    std::vector<LayoutLightMode> modes;
    std::vector<std::string> problems;
};

LightModeCatalog CheckLightModes(std::vector<LayoutLightMode> const& entries);

// A slider maximum of the layout that the page can use: levels 1-255; a
// maximum of 0 or below gives the fallback and a line in `problems`.
inline constexpr int kFallbackLightLevelMax = 5;
int UsableSliderMax(int layoutMax, char const* what, std::vector<std::string>& problems);

// Writes each problem as one line to standard error.
void LogLightProblems(std::vector<std::string> const& problems);

// The rows a new database receives: the model's defaults with the checked modes.
LightDefaults DefaultsFor(LightModeCatalog const& catalog, KeyboardModelState const& model);

}
