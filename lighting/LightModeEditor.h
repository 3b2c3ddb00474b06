#pragma once

#include "store/DefaultData.h"
#include "store/DeviceDatabase.h"

#include <cstdint>
#include <vector>

namespace Tessera {

// The one field of a light row that a control of the light page changes.
enum class LightField {
    Brightness,
    Speed,
    Direction,
    ColourIndex,
    Colourful,
    ColourValue,
};

// The light rows of the light profile, as the light page reads and changes
// them. Every change is written to the database before anything is sent.
// Window thread; the database must outlive the editor.
class LightModeEditor {
public:
    explicit LightModeEditor(DeviceDatabase& database);

    // Creates one row per mode on first use (no rows yet), then returns all.
    std::vector<LightData> Rows(LightDefaults const& defaults);
    // The active mode, or 0 when none is.
    int ActiveMode();
    // Makes `mode` the active mode and reads its row into `row`; false, and
    // nothing changed, when the row cannot be read.
    [[nodiscard]] bool Select(int mode, LightData& row);
    // Reads the row of `mode`, sets one field and writes the row back; false
    // when it could not be read or written (a line goes to standard error).
    [[nodiscard]] bool Change(int mode, LightField field, int value);
    // The row as stored; false when it cannot be read.
    [[nodiscard]] bool Read(int mode, LightData& row);

private:
    DeviceDatabase& m_database;
};

}
