// Light rows and colour sets against a real database file.
#include "lighting/KeyColorSets.h"
#include "lighting/LightModeCatalog.h"
#include "lighting/LightModeEditor.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// Opens a database in a fresh temporary folder under the model name KB301 and puts a
// LightModeEditor over it. Defaults builds layout defaults for modes 1, 2 and 24, with default
// mode 2, brightness 4 and speed 3.
class LightRows : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed, so the editor already refers to the database
    // before it is opened.
    void SetUp() override { ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"KB301")); }

    LightDefaults Defaults(int deviceType)
    {
        KeyboardModelState model;
        model.deviceType = deviceType;
        model.defaultMode = 2;
        model.defaultBrightness = 4;
        model.defaultSpeed = 3;
        return DefaultsFor(CheckLightModes({ { L"401", 1, 113 }, { L"402", 2, 115 }, { L"424", 24, 305 } }), model);
    }

    TestSupport::TempDir dir;
    DeviceDatabase database;
    // Declared after database, so it is constructed after the object it is given.
    LightModeEditor editor { database };
};

}

// For each device type, the first Rows call creates one row per checked mode in profile 1, with
// brightness 4, speed 3 and a right direction of 2 for type 202 or 0 otherwise. Only the default
// mode 2 is marked active.
TEST_F(LightRows, FirstUseCreatesOneRowPerModeFromTheLayoutDefaults)
{
    for (int deviceType : { 301, 202, 108 }) {
        // The database is reopened under a model name built from each device type.
        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"KB" + std::to_wstring(deviceType)));
        auto const rows = editor.Rows(Defaults(deviceType));
        ASSERT_EQ(rows.size(), 3u) << deviceType;
        int const right = deviceType == 202 ? 2 : 0;
        for (LightData const& row : rows) {
            EXPECT_EQ(row.profile, 1);
            EXPECT_EQ(row.brightness, 4);
            EXPECT_EQ(row.speed, 3);
            EXPECT_EQ(row.direction, right) << deviceType;
            EXPECT_EQ(row.colorful, 1);
            // colorful 1, colorindex 7 and color_value 255 are the same in every row here.
            EXPECT_EQ(row.colorindex, 7);
            EXPECT_EQ(row.color_value, 255);
            EXPECT_EQ(row.status, row.mode == 2 ? 1 : 0);
        }
        // The third row is mode 24, which keeps its layout attribute 305.
        EXPECT_EQ(rows[2].config_func, 305);
        EXPECT_EQ(editor.ActiveMode(), 2);
        // A second fill adds nothing.
        EXPECT_EQ(editor.Rows(Defaults(deviceType)).size(), 3u);
    }
}

// Each field changed in mode 24 is stored there only: mode 1 keeps a different value, and mode 24
// keeps attribute 305.
TEST_F(LightRows, EachChangeIsStoredInItsOwnModeOnly)
{
    (void)editor.Rows(Defaults(301));
    struct Case {
        LightField field;
        int value;
        // Pointer to the LightData member that stores the field, so one loop checks every field.
        int LightData::*column;
    } const cases[] = {
        { LightField::Brightness, 1, &LightData::brightness },
        { LightField::Speed, 5, &LightData::speed },
        { LightField::Direction, 1, &LightData::direction },
        { LightField::ColourIndex, 3, &LightData::colorindex },
        { LightField::Colourful, 0, &LightData::colorful },
        { LightField::ColourValue, 0x00FF00, &LightData::color_value },
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(editor.Change(24, c.field, c.value));
        LightData changed, other;
        ASSERT_TRUE(editor.Read(24, changed));
        ASSERT_TRUE(editor.Read(1, other));
        EXPECT_EQ(changed.*c.column, c.value);
        // Every case value differs from mode 1's defaults (brightness 4, speed 3, direction 0,
        // colorindex 7, colorful 1, colour 255), so inequality shows mode 1 was left alone.
        EXPECT_NE(other.*c.column, c.value);
        EXPECT_EQ(changed.config_func, 305);
    }
}

// Mode 9 has no row, so Select fails and leaves both the output row and the active mode unchanged,
// and Change fails too.
TEST_F(LightRows, AModeWithoutARowIsNeitherSelectedNorChanged)
{
    (void)editor.Rows(Defaults(301));
    LightData row;
    row.mode = -7;
    EXPECT_FALSE(editor.Select(9, row));
    EXPECT_EQ(row.mode, -7);
    EXPECT_EQ(editor.ActiveMode(), 2);
    EXPECT_FALSE(editor.Change(9, LightField::Brightness, 1));

    // Selecting a mode that has a row fills the output row and makes that mode active.
    ASSERT_TRUE(editor.Select(24, row));
    EXPECT_EQ(row.mode, 24);
    EXPECT_EQ(editor.ActiveMode(), 24);
}

// Storing a painted set replaces the whole earlier set. Only the low 24 bits of each colour are
// kept, and the set survives reopening the database.
TEST_F(LightRows, ThePaintedSetIsReplacedAsAWholeAndReadBack)
{
    std::vector<KeyColor> const first { { 0x04, 0x0000FF }, { 0x1A, 0x00FF00 }, { 0x29, 0xFFFFFF } };
    ASSERT_TRUE(StorePaintedSet(database, first));
    std::vector<KeyColor> const second { { 0x04, 0x112233 }, { 0x05, 0xFF000000 | 0x445566 } };
    // The second set leaves out keys 0x1A and 0x29 from the first set, so they must not be loaded.
    ASSERT_TRUE(StorePaintedSet(database, second));

    // Position 0 reads the painted set.
    auto const loaded = LoadColourSet(database, 0);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].keyCode, 0x04);
    EXPECT_EQ(loaded[0].color, 0x112233u);
    // Only the colour bytes are stored.
    EXPECT_EQ(loaded[1].color, 0x445566u);

    // Reopened, the set is still there.
    DeviceDatabase reopened;
    ASSERT_TRUE(reopened.OpenDatabase(dir.path().wstring(), L"KB301"));
    EXPECT_EQ(LoadColourSet(reopened, 0).size(), 2u);
}

// Each custom set is stored under light id kKeyLightSetId plus its position, and LoadColourSet(p)
// reads from that id.
TEST_F(LightRows, CustomSetsReadTheirOwnLightIds)
{
    KeyLightData row;
    row.profile = 1;
    row.key_code = 0x2C;
    for (int set = 0; set < kCustomColourSets; ++set) {
        row.light_id = kKeyLightSetId + set;
        // Set 0 gets 0x10, set 1 gets 0x20 and so on, so a read from the wrong id shows up.
        row.key_rgb = 0x10 * (set + 1);
        database.SaveKeyLightData({ row });
    }
    // Position 0 reads id kKeyLightSetId, the same set the painted set uses, so the 0x10 of set 0
    // is what an out-of-range position shows.
    for (int position = 0; position < kCustomColourSets; ++position) {
        auto const colours = LoadColourSet(database, position);
        ASSERT_EQ(colours.size(), 1u) << position;
        EXPECT_EQ(colours[0].color, static_cast<std::uint32_t>(0x10 * (position + 1))) << position;
    }
    // Positions outside the list read the painted set.
    EXPECT_EQ(LoadColourSet(database, 7).at(0).color, 0x10u);
}
