/*
 * Converts between per-key colour lists and the database's KeyLightData rows of the light profile.
 * The painted rows all carry kKeyLightSetId. Colours are masked to their low 24 bits in both
 * directions, so any high byte is dropped. Storing deletes the old rows before saving the new
 * ones.
 */
#include "lighting/KeyColorSets.h"

#include <cstdio>

namespace Tessera {

std::vector<KeyLightData> PaintedRows(std::span<KeyColor const> keys)
{
    std::vector<KeyLightData> rows;
    rows.reserve(keys.size());
    for (KeyColor const& key : keys) {
        KeyLightData& row = rows.emplace_back();
        row.profile = kLightProfile;
        row.light_id = kKeyLightSetId;
        row.key_code = key.keyCode;
        row.key_rgb = static_cast<int>(key.color & 0xFFFFFF);
    }
    return rows;
}

bool StorePaintedSet(DeviceDatabase& database, std::span<KeyColor const> keys)
{
    // Nothing is saved once the deletion fails, so the old rows stay as they were.
    if (!database.DeleteKeyLightData()) {
        std::fprintf(stderr, "tessera: the painted key colours could not be replaced\n");
        return false;
    }
    database.SaveKeyLightData(PaintedRows(keys));
    return true;
}

std::vector<KeyColor> LoadColourSet(DeviceDatabase& database, int position)
{
    // Positions outside 0..kCustomColourSets - 1 fall back to set 0. For example, position 5 reads
    // light id kKeyLightSetId + 0.
    int const set = position >= 0 && position < kCustomColourSets ? position : 0;
    std::vector<KeyLightData> rows;
    database.LoadKeyLightData(kKeyLightSetId + set, rows);
    std::vector<KeyColor> colours;
    colours.reserve(rows.size());
    for (KeyLightData const& row : rows)
        colours.push_back({ row.key_code, static_cast<std::uint32_t>(row.key_rgb) & 0xFFFFFF });
    return colours;
}

}
