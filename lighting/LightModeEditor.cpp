/*
 * Reads and writes the light rows of kLightProfile in the database it borrows. Change does a read,
 * changes one field and writes the whole row back. Select reads the row before it stores the
 * active mode, and Rows runs the default-row creation before every load. Failures are reported as
 * lines on standard error.
 */
#include "lighting/LightModeEditor.h"

#include <cstdio>

namespace Tessera {

namespace {

// Writes the value into the one column that `field` names; a value outside the enum leaves the row
// unchanged.
void Set(LightData& row, LightField field, int value)
{
    switch (field) {
    case LightField::Brightness:
        row.brightness = value;
        break;
    case LightField::Speed:
        row.speed = value;
        break;
    case LightField::Direction:
        row.direction = value;
        break;
    case LightField::ColourIndex:
        row.colorindex = value;
        break;
    case LightField::Colourful:
        row.colorful = value;
        break;
    case LightField::ColourValue:
        row.color_value = value;
        break;
    }
}

}

LightModeEditor::LightModeEditor(DeviceDatabase& database)
    : m_database(database)
{
}

std::vector<LightData> LightModeEditor::Rows(LightDefaults const& defaults)
{
    CreateDefaultLightData(m_database, defaults);
    std::vector<LightData> rows;
    m_database.LoadLightData(kLightProfile, rows);
    return rows;
}

int LightModeEditor::ActiveMode()
{
    return m_database.GetActiveLightMode(kLightProfile);
}

bool LightModeEditor::Select(int mode, LightData& row)
{
    // Nothing is changed when the row cannot be read.
    if (!Read(mode, row))
        return false;
    // A failed store of the active mode is only logged; Select still returns true with the row.
    if (!m_database.SetActiveLightMode(kLightProfile, mode))
        std::fprintf(stderr, "tessera: light mode %d could not be stored as the active mode\n", mode);
    // The status is set on the returned copy only; it is not written to the database.
    row.status = 1;
    return true;
}

bool LightModeEditor::Read(int mode, LightData& row)
{
    return m_database.GetLightData(kLightProfile, mode, row);
}

bool LightModeEditor::Change(int mode, LightField field, int value)
{
    LightData row;
    // Without a stored row there is nothing to change, so no row is created here.
    if (!Read(mode, row)) {
        std::fprintf(stderr, "tessera: light mode %d has no stored row; the change is not kept\n", mode);
        return false;
    }
    Set(row, field, value);
    if (m_database.UpdateLightData(kLightProfile, mode, row))
        return true;
    std::fprintf(stderr, "tessera: the change of light mode %d could not be stored\n", mode);
    return false;
}

}
