/*
 * Tests reading keyboard layout XML and loading a model from it. LoadKeyboardModel finds the
 * DeviceModel whose deviceType matches. It asks the ModelDatabase to switch to that model's name
 * and reads layouts/<deviceInfo>.xml under the program folder. Results go into KeyboardModelState,
 * and pictures, tabs and key items are reported to a ModelLoadView. ModelLoadTest writes the
 * sample layout before each test and routes every load through recording doubles, so the tests
 * check both the resulting state and the order of view calls. ParseKeyRect, ParseMatrixCell and
 * ReadLayoutFile are checked on their own for text forms and for refused files.
 */
#include "config/KeyboardModel.h"
#include "config/LayoutFile.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace Tessera;

namespace {

// One picture with four keys. Codes are read as hexadecimal with or without 0x, so A ("0x04") and
// A2 ("4") share code 4, and Esc's "29" becomes 0x29. B has a row_col outside the matrix and a
// non-numeric rect. Esc is the only key with fnlayer_disable set.
std::string const kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
<menu macro="0" light_mode="1"/>
<function sleep_time="1"/>
<firmware version="1.2" file="fw.bin" url="https://fw.example/k" dongle_url="https://fw.example/r"/>
<light rgb_keyboard="1" default_mode="3" default_brightness="4" default_speed="2" brightness_max="5" speed_max="6">
<info name="401" mode="1" attribute="7"/>
<info name="402" mode="3" attribute="1024"/>
</light>
<Keyboard xpos="100" ypos="200" width="900" height="300" image="k.png" row_count="6" col_count="21">
<KeyItems>
<key code="29" name="Esc" desc="Escape" key_index="0" light_index="0" icon="" fnlayer_disable="1" row_col="0,0" rect="10#20#30#40"/>
<key code="0x04" name="A" desc="A" key_index="5" light_index="7" icon="a.png" fnlayer_disable="0" row_col="2,13" rect="1#2#3#4"/>
<key code="4" name="A2" desc="second A" key_index="9" light_index="11" row_col="2,7" rect="5#5"/>
<key code="5" name="B" desc="B" key_index="6" light_index="8" row_col="9,40" rect="x#y#z#w"/>
</KeyItems>
</Keyboard>
</device.info>
)";

DeviceModel Model(std::wstring name, int type, std::wstring layout)
{
    DeviceModel model;
    model.name = std::move(name);
    model.deviceType = type;
    // deviceInfo holds the base name of the layout file under layouts/.
    model.deviceInfo = std::move(layout);
    return model;
}

struct Models {
    // KB202 names a layout file that no test writes, for the missing-layout cases.
    std::vector<DeviceModel> list { Model(L"KB301", 301, L"kb301"), Model(L"KB202", 202, L"missing") };
};

class RecordingDatabase : public ModelDatabase {
public:
    // Keeps every model name passed to SwitchToModel, in call order.
    void SwitchToModel(std::wstring const& modelName) override { switches.push_back(modelName); }
    std::vector<std::wstring> switches;
};

class RecordingView : public ModelLoadView {
public:
    // Records tabs by index, the cleared and drawn picture ids in call order, the last picture's
    // rect, image and size, and each key item with the picture it went to.
    void SetTabVisible(int item, bool visible) override { tabs[item] = visible; }
    void SetFirmwareUpdateVisible(bool visible) override { firmwareVisible = visible; }
    void SetLightSliderLimits(int brightness, int speed) override { limits = { brightness, speed }; }
    void ClearKeyboardPicture(int picture) override { cleared.push_back(picture); }
    void SetKeyboardPicture(int picture, KeyRect const& rect, std::wstring const& image, int width, int height) override
    {
        pictures.push_back(picture);
        pictureRect = rect;
        pictureImage = image;
        size = { width, height };
    }
    void AddKeyItem(int picture, KeyItem const& item) override { items.push_back({ picture, item }); }

    std::map<int, bool> tabs;
    bool firmwareVisible { false };
    std::pair<int, int> limits { 0, 0 };
    std::vector<int> cleared;
    std::vector<int> pictures;
    KeyRect pictureRect;
    std::wstring pictureImage;
    std::pair<int, int> size { 0, 0 };
    std::vector<std::pair<int, KeyItem>> items;
};

class ModelLoadTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir.write("layouts/kb301.xml", kLayout); }
    bool Load(int deviceType)
    {
        // The load context is built anew on each call, but m_state outlives it, so a second Load
        // shows what a load resets and what it keeps.
        return LoadKeyboardModel(deviceType, { m_dir.path().wstring(), m_models.list, m_database, m_view }, m_state);
    }

    TestSupport::TempDir m_dir;
    Models m_models;
    RecordingDatabase m_database;
    RecordingView m_view;
    KeyboardModelState m_state;
};

}

TEST(LayoutTextForms, RectIsPositionAndSizeWithMissingPartsZero)
{
    // The text is x#y#width#height and becomes left, top, right=x+width, bottom=y+height, so
    // 10#20#30#40 gives right 40 and bottom 60. A missing or non-numeric part counts as zero:
    // x#7##2 gives {0,7,0,9}. With x at 2147483647, right stays at 2147483647 rather than
    // wrapping.
    EXPECT_EQ(ParseKeyRect(L"10#20#30#40"), (KeyRect { 10, 20, 40, 60 }));
    EXPECT_EQ(ParseKeyRect(L"5#5"), (KeyRect { 5, 5, 5, 5 }));
    EXPECT_EQ(ParseKeyRect(L"x#7##2"), (KeyRect { 0, 7, 0, 9 }));
    EXPECT_EQ(ParseKeyRect(L""), (KeyRect { 0, 0, 0, 0 }));
    EXPECT_EQ(ParseKeyRect(L"2147483647#0#10#0").right, 2147483647);
}

TEST(LayoutTextForms, RowColTakesOneRowDigitAndOneOrTwoColumnDigits)
{
    struct Case { wchar_t const* text; bool valid; int row; int column; };
    // A valid cell has one row digit 0..7, a ',' or '#' separator, and one or two column digits
    // making 0..31. "7#05" shows that a leading zero is accepted. "8,0" and "1,32" fall outside
    // the range, and three column digits or a second row digit are refused.
    Case const cases[] = {
        { L"2,13", true, 2, 13 }, { L"2,7", true, 2, 7 }, { L"0,0", true, 0, 0 }, { L"7,31", true, 7, 31 },
        { L"7#05", true, 7, 5 }, { L"8,0", false, 0, 0 }, { L"1,32", false, 0, 0 }, { L"9,99", false, 0, 0 },
        { L"1,", false, 0, 0 }, { L"", false, 0, 0 }, { L"1,234", false, 0, 0 }, { L"a,1", false, 0, 0 },
        { L"1,x", false, 0, 0 }, { L"12,3", false, 0, 0 },
    };
    for (auto const& c : cases) {
        auto cell = ParseMatrixCell(c.text);
        // The wide case text is narrowed byte by byte only for the failure message. The cases are
        // ASCII.
        ASSERT_EQ(cell.has_value(), c.valid) << std::string(c.text, c.text + std::wcslen(c.text));
        if (cell) {
            EXPECT_EQ(*cell, (MatrixCell { c.row, c.column }));
        }
    }
}

TEST_F(ModelLoadTest, MenuWithoutMacrosGivesFlags45AndHidesTheMacroTab)
{
    ASSERT_TRUE(Load(301));
    EXPECT_EQ(m_state.pageFlags, 0x45);
    // With macro="0", tab 2 is hidden while tabs 1 and 3 are shown. The three page pictures are
    // cleared and then drawn in the same order.
    EXPECT_EQ(m_view.tabs, (std::map<int, bool> { { 1, true }, { 2, false }, { 3, true } }));
    EXPECT_EQ(m_view.cleared, (std::vector<int> { kPageKeys, kPageLighting, kPageSettingsPicture }));
    EXPECT_EQ(m_view.pictures, (std::vector<int> { kPageKeys, kPageLighting, kPageSettingsPicture }));
    EXPECT_EQ(m_view.items.size(), 12u); // four keys on three pictures
    // The picture rect is built from xpos, ypos, width and height: 100+900 gives right 1000, and
    // 200+300 gives bottom 500. The image name gets a keyboard/ prefix.
    EXPECT_EQ(m_view.pictureRect, (KeyRect { 100, 200, 1000, 500 }));
    EXPECT_EQ(m_view.pictureImage, L"keyboard/k.png");
    EXPECT_EQ(m_view.size, (std::pair<int, int> { 900, 300 }));
}

TEST_F(ModelLoadTest, SectionsFillTheModelTables)
{
    ASSERT_TRUE(Load(301));
    EXPECT_EQ(m_database.switches, std::vector<std::wstring> { L"KB301" });
    EXPECT_EQ(m_state.modelName, L"KB301");
    EXPECT_EQ(m_state.macroStepLimit, 60);
    EXPECT_TRUE(m_state.sleepTime);
    EXPECT_EQ(m_state.firmwareVersion, L"1.2");
    EXPECT_EQ(m_state.receiverUrl, L"https://fw.example/r");
    EXPECT_TRUE(m_view.firmwareVisible);
    EXPECT_TRUE(m_state.rgbKeyboard);
    EXPECT_EQ(m_state.defaultMode, 3);
    // The slider limits come from brightness_max and speed_max. lightModes keeps the info elements
    // in file order, so index 1 is the second one.
    EXPECT_EQ(m_view.limits, (std::pair<int, int> { 5, 6 }));
    ASSERT_EQ(m_state.lightModes.size(), 2u);
    EXPECT_EQ(m_state.lightModes[1].name, L"402");
    EXPECT_EQ(m_state.lightModes[1].attribute, 1024);
    EXPECT_EQ(m_state.rowCount, 6);
    EXPECT_EQ(m_state.columnCount, 21);
    // Only Esc has fnlayer_disable="1". Its code text "29" is stored as 0x29.
    EXPECT_EQ(m_state.fnDisabled, std::set<int> { 0x29 });
}

TEST_F(ModelLoadTest, RepeatedCodeLaterIndexesWinAndBothKeysArePlaced)
{
    ASSERT_TRUE(Load(301));
    // A and A2 share code 4. A2 comes later in the file, so its key index and light index replace
    // A's, while both row_col cells still get code 4.
    EXPECT_EQ(m_state.keyIndex.at(4), 9);
    EXPECT_EQ(m_state.lightIndex.at(4), 11);
    EXPECT_EQ(m_state.matrix[2][13], 4);
    EXPECT_EQ(m_state.matrix[2][7], 4);
    // Each key goes to the three pictures before the next key.
    EXPECT_EQ(m_view.items[3].second.caption, L"A");
    EXPECT_EQ(m_view.items[6].second.caption, L"A2");
    EXPECT_EQ(m_view.items[0].second.rect, (KeyRect { 10, 20, 40, 60 }));
    EXPECT_EQ(m_view.items[0].second.tip, L"Escape");
    EXPECT_EQ(m_view.items[0].second.code, 0x29u);
    EXPECT_EQ(m_view.items[3].second.icon, L"a.png");
}

TEST_F(ModelLoadTest, RowColOutsideTheMatrixPlacesNoCellButKeepsTheKey)
{
    ASSERT_TRUE(Load(301));
    int cells = 0;
    // B's row_col 9,40 is refused, so only Esc, A and A2 fill cells. A cell counts as filled when
    // it is not 0xFF. B still gets its key index and its picture items.
    for (auto const& row : m_state.matrix)
        for (auto cell : row)
            cells += cell != 0xFF ? 1 : 0;
    EXPECT_EQ(cells, 3);
    EXPECT_EQ(m_state.keyIndex.at(5), 6);
    EXPECT_EQ(m_view.items[9].second.caption, L"B");
}

TEST_F(ModelLoadTest, MissingLayoutSwitchesDatabaseAndIdentityButKeepsNoOldKeys)
{
    ASSERT_TRUE(Load(301));
    ASSERT_EQ(m_state.macroStepLimit, 60);
    // Clearing the record shows that the failed load clears the three pictures itself.
    m_view.cleared.clear();
    EXPECT_FALSE(Load(202));
    EXPECT_EQ(m_database.switches, (std::vector<std::wstring> { L"KB301", L"KB202" }));
    // Everything that names the model belongs to the new one.
    EXPECT_EQ(m_state.deviceType, 202);
    EXPECT_EQ(m_state.modelName, L"KB202");
    EXPECT_EQ(m_state.layoutName, L"missing");
    EXPECT_EQ(m_state.macroStepLimit, 80);
    EXPECT_EQ(m_state.firmwareUrl, L"");
    EXPECT_EQ(m_state.receiverUrl, L"");
    // The old model's keys would address the new keyboard's tables wrongly.
    EXPECT_TRUE(m_state.keyIndex.empty());
    EXPECT_TRUE(m_state.lightIndex.empty());
    EXPECT_TRUE(m_state.fnDisabled.empty());
    EXPECT_EQ(m_state.matrix[2][13], KeyboardModelState::kNoKey);
    EXPECT_EQ(m_view.cleared, (std::vector<int> { kPageKeys, kPageLighting, kPageSettingsPicture }));
    EXPECT_EQ(m_state.pageFlags, 0x45);
}

TEST_F(ModelLoadTest, UnknownDeviceTypeOpensTheEmptyModelNameAndFindsNoLayout)
{
    // Type 999 matches no model, so the database switch gets an empty name and pageFlags stays at
    // kPageFlagsBeforeLoad.
    EXPECT_FALSE(Load(999));
    EXPECT_EQ(m_database.switches, std::vector<std::wstring> { L"" });
    EXPECT_EQ(m_state.pageFlags, kPageFlagsBeforeLoad);
}

TEST_F(ModelLoadTest, WrongRootOrSectionsOutOfOrder)
{
    // A root element other than device.info fails the load.
    m_dir.write("layouts/kb301.xml", "<other/>");
    EXPECT_FALSE(Load(301));
    // light before menu: menu is found, and the search for light starts
    // after it and finds nothing.
    m_dir.write("layouts/kb301.xml", "<device.info><light default_mode=\"2\"/><menu macro=\"1\" light_mode=\"1\"/></device.info>");
    ASSERT_TRUE(Load(301));
    // macro="1" raises the flags from 0x45 to 0x47. defaultMode stays 0 because the light element
    // was never read.
    EXPECT_EQ(m_state.pageFlags, 0x47);
    EXPECT_EQ(m_state.defaultMode, 0);
}

TEST_F(ModelLoadTest, WithoutMenuOnlyEnabledPicturesAreTouched)
{
    m_dir.write("layouts/kb301.xml", "<device.info><menu macro=\"1\" light_mode=\"0\"/>"
                                     "<Keyboard><KeyItems><key code=\"4\" rect=\"1#1#1#1\"/></KeyItems></Keyboard></device.info>");
    ASSERT_TRUE(Load(301));
    // light_mode="0" leaves the flags at 0x43, and the single key goes only to the keys picture
    // and the settings picture.
    EXPECT_EQ(m_state.pageFlags, 0x43);
    EXPECT_EQ(m_view.items.size(), 2u);
    EXPECT_EQ(m_view.items[0].first, kPageKeys);
    EXPECT_EQ(m_view.items[1].first, kPageSettingsPicture);
}

namespace {

void WriteFile(std::filesystem::path const& path, std::string const& contents)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << contents;
}

// The test layout with one attribute text replaced.
std::string LayoutWith(std::string const& from, std::string const& to)
{
    std::string text = kLayout;
    auto at = text.find(from);
    // An anchor that is not found fails the test and returns the layout unchanged, so a mistyped
    // case cannot pass unnoticed.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}

// Each case puts something at the layout path. ReadLayoutFile must then return nothing, give a
// reason and write one stderr line, and a following model load must also fail and draw no picture.
TEST_F(ModelLoadTest, LayoutFilesThatAreNotWhatTheyClaimAreRefusedWithAReasonAndNeverBlock)
{
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const&)> place; // puts something at the layout's path
        char const* reason;
    };
    auto text = [](std::string contents) {
        // contents is captured by value because the returned function is called after text has
        // returned.
        return [contents](std::filesystem::path const& path) { WriteFile(path, contents); };
    };
    // Numbers past int saturate: width 99999999999 is reported as 2147483647. For rect
    // 1#2#2147483647#4, right saturates at 2147483647 (see the rect test above), so the width
    // found from right minus x is 2147483646.
    Case const cases[] = {
        { "a folder", [](auto const& path) { std::filesystem::create_directory(path); }, "not_a_file" },
        { "a FIFO", [](auto const& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not_a_file" },
        { "a huge file",
            [](auto const& path) {
                WriteFile(path, "<device.info>");
                std::filesystem::resize_file(path, 1ull << 32);
            },
            "too_large" },
        { "picture width 2147483647", text(LayoutWith("width=\"900\"", "width=\"2147483647\"")),
            "picture width 2147483647 is outside 0..16384" },
        { "picture width beyond int", text(LayoutWith("width=\"900\"", "width=\"99999999999\"")),
            "picture width 2147483647 is outside 0..16384" },
        { "negative picture x", text(LayoutWith("xpos=\"100\"", "xpos=\"-5\"")), "picture x -5 is outside 0..16384" },
        { "key width 2147483647", text(LayoutWith("rect=\"1#2#3#4\"", "rect=\"1#2#2147483647#4\"")),
            "key width 2147483646 is outside 0..16384" },
        { "key x -2147483648", text(LayoutWith("rect=\"1#2#3#4\"", "rect=\"-2147483648#2#3#4\"")),
            "key x -2147483648 is outside 0..16384" },
        { "row count 99", text(LayoutWith("row_count=\"6\"", "row_count=\"99\"")), "row count 99 is outside 0..8" },
        { "speed maximum 100000", text(LayoutWith("speed_max=\"6\"", "speed_max=\"100000\"")),
            "speed maximum 100000 is outside 0..255" },
    };
    auto const path = m_dir / "layouts" / "kb301.xml";
    for (auto const& c : cases) {
        std::filesystem::remove_all(path);
        c.place(path);
        std::string problem;
        // stderr is captured around the read alone, so the log line checked below comes from
        // ReadLayoutFile itself.
        testing::internal::CaptureStderr();
        auto layout = ReadLayoutFile(path.wstring(), &problem);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(layout) << c.name;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
        // The logged line names the path and repeats the same problem text returned through the
        // pointer.
        EXPECT_NE(log.find("layout file " + path.string() + " not loaded: " + problem), std::string::npos) << c.name;
        EXPECT_FALSE(Load(301)) << c.name;
        // m_view.pictures is never cleared between cases, so it stays empty only if no load in any
        // case drew a picture.
        EXPECT_TRUE(m_view.pictures.empty()) << c.name;
    }
    // The same file with its numbers in range loads.
    std::filesystem::remove_all(path);
    WriteFile(path, kLayout);
    EXPECT_TRUE(Load(301));
}
