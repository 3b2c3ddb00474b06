#pragma once

#include "lighting/KeyColorSource.h"
#include "store/DeviceDatabase.h"

#include <span>
#include <vector>

namespace Tessera {

// The painted per-key colours and the custom colour sets (list 105). The
// painted set is light id 128; keyboards with stored custom sets choose
// among three, light ids 128 + position (0-2).
inline constexpr int kCustomColourSets = 3;

// The rows of the painted set: one per key of the picture, with its colour.
std::vector<KeyLightData> PaintedRows(std::span<KeyColor const> keys);
// Replaces the painted set by `keys` (every key of the picture); false, and
// a line to standard error, when the old set could not be removed.
[[nodiscard]] bool StorePaintedSet(DeviceDatabase& database, std::span<KeyColor const> keys);
// The colours of the set at `position` (0 is the painted set); positions
// outside 0-2 read the painted set.
std::vector<KeyColor> LoadColourSet(DeviceDatabase& database, int position);

}
