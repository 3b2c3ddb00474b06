/*
 * Tests the music layer editor against a database opened in a temporary directory before each
 * test. Values set through the editor must be read back by a fresh editor's Load, and must reach a
 * visualizer and a screen light handed to it. The last test checks where stored pattern numbers
 * sit in the foreground and background lists.
 */
#include "lighting/engines/MusicLayerEditor.h"

#include "MusicTestSupport.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

class MusicLayerEditing : public ::testing::Test {
protected:
    // A new temporary directory for each test means no test reads back a value another test
    // stored.
    void SetUp() override { ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"KB301")); }

    TestSupport::TempDir dir;
    DeviceDatabase database;
};

}

TEST_F(MusicLayerEditing, EveryControlStoresItsValueAndTheNextLoadReadsItBack)
{
    MusicLayerEditor editor(database, nullptr, nullptr);
    ASSERT_TRUE(editor.Load(L"Music", true));
    EXPECT_EQ(editor.Layer().foremode, 17);
    EXPECT_EQ(editor.SampleTime(), 33);
    EXPECT_TRUE(editor.SetForeground(13));
    EXPECT_TRUE(editor.SetAmplitudeSlider(250)); // past the slider: 100 × 5
    EXPECT_TRUE(editor.SetBackground(19));
    EXPECT_TRUE(editor.SetBackgroundBrightness(45));
    EXPECT_TRUE(editor.SetSampleTime(99));
    EXPECT_FALSE(editor.SetSampleTime(0)) << "an entry without data changes nothing";

    // A second editor shows the values came from storage, not from the first editor's memory.
    MusicLayerEditor again(database, nullptr, nullptr);
    ASSERT_TRUE(again.Load(L"Music", false));
    EXPECT_EQ(again.Layer().foremode, 13);
    // The slider value is stored doubled, so 250 reads back as 500.
    EXPECT_EQ(again.Layer().fore_amplitude, 500);
    EXPECT_EQ(again.Layer().backmode, 19);
    EXPECT_EQ(again.Layer().backb_right, 45);
    EXPECT_EQ(again.SampleTime(), 99);
}

TEST_F(MusicLayerEditing, ChangesReachTheEnginesAtTheirNextStep)
{
    LiveKeyColors live;
    EngineImageSink sink(live);
    auto capture = std::make_unique<EngineTest::FakeAudioCapture>();
    Visualizer music(std::move(capture), sink);
    ScreenLight screen([] { return std::unique_ptr<ScreenCapture>(); }, sink);
    MusicLayerEditor editor(database, &music, &screen);
    ASSERT_TRUE(editor.Load(L"Music", true));
    ASSERT_TRUE(editor.SetForeground(2));     // red
    ASSERT_TRUE(editor.SetBackground(7));     // blue
    ASSERT_TRUE(editor.SetBackgroundBrightness(100));
    ASSERT_TRUE(editor.SetSampleTime(66));
    // The sample time reaches the screen light at once, before any frame is run.
    EXPECT_EQ(screen.SampleTime(), 66);

    KeyboardModelState model;
    model.rowCount = 1;
    model.columnCount = 1;
    model.matrix[0][0] = 0x04;
    live.SetGrid(model);
    music.RunFrame(); // silence: the key (row 33 of column 0) shows the background
    std::vector<KeyColor> keys(1);
    ASSERT_EQ(live.CopyKeyColors(keys), 1u);
    // 0xFE is a full channel after the brightness scaling the pattern tests expect: 255 × 255 /
    // 256 rounds down to 254.
    EXPECT_EQ(keys[0].color, 0xFE0000u);
}

TEST(MusicPatternLists, PositionsOfStoredPatterns)
{
    EXPECT_EQ(PatternPosition(kForegroundPatterns, 9), 0);
    EXPECT_EQ(PatternPosition(kForegroundPatterns, 7), 10);
    EXPECT_EQ(PatternPosition(kBackgroundPatterns, 7), 5);
    EXPECT_EQ(PatternPosition(kBackgroundPatterns, 20), 0) << "a pattern the list lacks shows the first entry";
}
