/*
 * Tests MacroRecorder, which turns key input into MacroEvent lines on a RecordTarget. Start takes
 * the number of existing events, the maximum, a DelayMode and a fixed delay. Each OnKey call then
 * records, drops an auto-repeat, ignores the key, or reports Full and stops. Each recorded event
 * sets the delay of the line before it, but only of lines recorded in this session. The elapsed
 * time comes from ElapsedMs, and FixKeypadKey gives keypad keys one code whatever the Num Lock
 * state.
 */
#include "keys/MacroRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessera;

namespace {

// The event list as the page keeps it.
class ListTarget : public RecordTarget {
public:
    void AppendEvent(MacroEvent const& event) override { lines.push_back(event); }
    // The recorder only ever sets the delay of a line that already exists.
    void SetLastDelay(int delayMs) override
    {
        ASSERT_FALSE(lines.empty());
        lines.back().delay = delayMs;
    }
    std::vector<MacroEvent> lines;
};

// Generic Shift, Ctrl and Alt (16, 17, 18) are shown as 160, 162 and 164. The shown code becomes
// the event's value and "k" plus that code its name.
KeyDisplay Names(int vk)
{
    int shown = vk == 16 ? 160 : vk == 17 ? 162 : vk == 18 ? 164 : vk;
    return { shown, L"k" + std::to_wstring(shown) };
}

// Fields in order: virtual key, scan code, extended flag, pressed, time in milliseconds.
KeyInput Press(int vk, std::uint32_t time) { return { vk, 0, false, true, time }; }
KeyInput Release(int vk, std::uint32_t time) { return { vk, 0, false, false, time }; }

}

TEST(MacroRecorder, DelayModesSetTheDelayOfThePreviousLineOnly)
{
    struct Case {
        DelayMode mode;
        std::vector<int> delays;
    };
    Case const cases[] = {
        { DelayMode::Measured, { 120, 35, 0 } },
        { DelayMode::None, { 0, 0, 0 } },
        { DelayMode::Fixed, { 25, 25, 0 } },
    };
    for (Case const& c : cases) {
        MacroRecorder recorder(Names);
        ListTarget list;
        list.lines.push_back({ L"before", kMacroEventPress, 65, 7 });
        ASSERT_EQ(recorder.Start(1, 80, c.mode, 25), MacroRecorder::StartResult::Started);
        recorder.OnKey(Press(72, 1000), list);
        recorder.OnKey(Release(72, 1120), list);
        recorder.OnKey(Press(73, 1155), list);
        ASSERT_EQ(list.lines.size(), 4u);
        EXPECT_EQ(list.lines[0].delay, 7) << "the first recorded event leaves the line before it alone";
        for (size_t i = 0; i < c.delays.size(); ++i)
            EXPECT_EQ(list.lines[i + 1].delay, c.delays[i]) << static_cast<int>(c.mode) << " line " << i;
    }
}

TEST(MacroRecorder, ElapsedTimeRules)
{
    struct Case {
        bool hasPrevious;
        std::uint32_t previous, now;
        int expected;
    };
    // Without a previous time the result is 0, and it is capped at 31000. A time before the
    // previous one also gives 31000. Unsigned subtraction across the wrap gives 0x100 + 0x10 =
    // 0x110.
    Case const cases[] = {
        { false, 0, 5000, 0 },
        { true, 1000, 1000, 0 },
        { true, 1000, 1250, 250 },
        { true, 1000, 32000, 31000 },
        { true, 1000, 32001, 31000 },
        { true, 1000, 40000, 31000 },
        { true, 2000, 1000, 31000 }, // backwards
        { true, 0xFFFFFF00u, 0x00000010u, 0x110 }, // the server clock wrapped
    };
    for (Case const& c : cases)
        EXPECT_EQ(ElapsedMs(c.hasPrevious, c.previous, c.now), c.expected) << c.previous << " -> " << c.now;
}

TEST(MacroRecorder, AutoRepeatRecordsOnePressAndLoneReleasesAreKept)
{
    MacroRecorder recorder(Names);
    ListTarget list;
    ASSERT_EQ(recorder.Start(0, 80, DelayMode::Measured, 10), MacroRecorder::StartResult::Started);
    EXPECT_EQ(recorder.OnKey(Release(66, 10), list), MacroRecorder::KeyResult::Recorded); // held before the start
    EXPECT_EQ(recorder.OnKey(Press(65, 20), list), MacroRecorder::KeyResult::Recorded);
    for (std::uint32_t t = 50; t < 500; t += 30)
        EXPECT_EQ(recorder.OnKey(Press(65, t), list), MacroRecorder::KeyResult::Repeat);
    EXPECT_EQ(recorder.OnKey(Release(65, 600), list), MacroRecorder::KeyResult::Recorded);
    EXPECT_EQ(recorder.OnKey(Press(16, 700), list), MacroRecorder::KeyResult::Recorded);
    EXPECT_EQ(recorder.OnKey(Press(16, 730), list), MacroRecorder::KeyResult::Repeat) << "generic and left Shift are one key";
    ASSERT_EQ(list.lines.size(), 4u);
    EXPECT_EQ(list.lines[0], (MacroEvent { L"k66", kMacroEventRelease, 66, 10 }));
    EXPECT_EQ(list.lines[1], (MacroEvent { L"k65", kMacroEventPress, 65, 580 }));
    EXPECT_EQ(list.lines[2], (MacroEvent { L"k65", kMacroEventRelease, 65, 100 }));
    EXPECT_EQ(list.lines[3], (MacroEvent { L"k160", kMacroEventPress, 160, 0 }));
    EXPECT_EQ(recorder.OnKey(Press(0, 800), list), MacroRecorder::KeyResult::Ignored) << "no virtual key";
}

TEST(MacroRecorder, KeypadIsRecordedTheSameWithNumLockOnOrOff)
{
    struct Case {
        int vk, scan;
        bool extended;
        int expected;
    };
    // Without the extended flag, the navigation keys on the keypad map to the numpad codes. With
    // it they keep their own code, except Enter, which becomes 108 only when extended.
    Case const cases[] = {
        { 36, 71, false, 103 }, // keypad 7 as Home (Num Lock off)
        { 103, 71, false, 103 }, // keypad 7 with Num Lock on
        { 36, 71, true, 36 }, // the navigation block's Home
        { 38, 72, false, 104 }, { 33, 73, false, 105 }, { 37, 75, false, 100 }, { 12, 76, false, 101 },
        { 39, 77, false, 102 }, { 35, 79, false, 97 }, { 40, 80, false, 98 }, { 34, 81, false, 99 },
        { 45, 82, false, 96 }, { 46, 83, false, 110 },
        { 45, 82, true, 45 }, // Insert
        { 46, 83, true, 46 }, // Delete
        { 13, 28, true, 108 }, // keypad Enter
        { 13, 28, false, 13 }, // Enter
        { 65, 30, false, 65 },
    };
    for (Case const& c : cases)
        EXPECT_EQ(FixKeypadKey(c.vk, c.scan, c.extended), c.expected) << c.vk << "/" << c.scan;
}

TEST(MacroRecorder, StopsAtTheMaximumAndRefusesAFullMacro)
{
    struct Case {
        int existing, maximum, keysUntilFull;
    };
    // The call whose event brings the count to the maximum returns Full, so 58 of 60 takes two
    // calls and 79 of 80 takes one. After Full the recorder stops and ignores later keys. Starting
    // with existing equal to maximum returns Full and does not start recording.
    Case const cases[] = { { 0, 80, 80 }, { 0, 60, 60 }, { 58, 60, 2 }, { 79, 80, 1 } };
    for (Case const& c : cases) {
        MacroRecorder recorder(Names);
        ListTarget list;
        ASSERT_EQ(recorder.Start(c.existing, c.maximum, DelayMode::None, 10), MacroRecorder::StartResult::Started);
        int recorded = 0;
        MacroRecorder::KeyResult result = MacroRecorder::KeyResult::Recorded;
        for (int i = 0; result == MacroRecorder::KeyResult::Recorded; ++i) {
            // Letters cycle from 65 and calls alternate press and release, so no call is taken for
            // an auto-repeat.
            result = recorder.OnKey({ 65 + (i / 2) % 26, 0, false, i % 2 == 0, static_cast<std::uint32_t>(i) }, list);
            ++recorded;
        }
        EXPECT_EQ(result, MacroRecorder::KeyResult::Full);
        EXPECT_EQ(recorded, c.keysUntilFull) << c.existing << "/" << c.maximum;
        EXPECT_FALSE(recorder.IsRecording());
        EXPECT_EQ(recorder.OnKey(Press(90, 1000), list), MacroRecorder::KeyResult::Ignored);
    }
    MacroRecorder recorder(Names);
    EXPECT_EQ(recorder.Start(60, 60, DelayMode::Measured, 10), MacroRecorder::StartResult::Full);
    EXPECT_FALSE(recorder.IsRecording());
}
