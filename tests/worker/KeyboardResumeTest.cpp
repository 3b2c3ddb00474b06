// The keyboard around the computer's sleep and its reconnections: what is
// written and when live frames stream (KeyboardResume), and the same carried
// out through the worker's queue and live-frame gate (ResumeDriver).
#include "WorkerFakes.h"
#include "app/worker/ResumeDriver.h"
#include "app/worker/TaskCodes.h"
#include "device/Type1xxCodec.h"
#include "device/Type3xxCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Tessera;
using namespace WorkerTest;

namespace {

// Each event is one signal that the test feeds to KeyboardResume.
enum class Event { Sleep, Wake, Plug, Unplug };

// Sleep and wake go through PrepareForSleep's flag, plug and unplug through LinkChanged, and each
// returns the Actions of that one signal.
KeyboardResume::Actions Feed(KeyboardResume& resume, Event event)
{
    switch (event) {
    case Event::Sleep:
        return resume.PrepareForSleep(true);
    case Event::Wake:
        return resume.PrepareForSleep(false);
    case Event::Plug:
        return resume.LinkChanged(true);
    case Event::Unplug:
        return resume.LinkChanged(false);
    }
    // Reached only for a value outside the four enumerators; it returns empty Actions.
    return {};
}

// One signal and the expected result: restore means the lights are written, streaming means live
// frames flow afterwards.
struct Step {
    Event event;
    bool restore;
    bool streaming;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// R and S are both true, named apart so the tables read as columns.
constexpr bool R = true;  // the lights are written
constexpr bool S = true;  // frames stream
constexpr bool _ = false;

}

TEST(KeyboardResume, WritesTheLightsOnceWhenTheKeyboardComesBackAndStreamsOnlyWhileAwakeAndLinked)
{
    // Each sequence starts from a fresh KeyboardResume. In "unplug and plug" the first plug
    // streams without a restore, unplug stops it, the second plug restores once, and a repeated
    // plug does not restore again.
    std::vector<Sequence> const sequences {
        { "first connection", { { Event::Plug, _, S } } },
        { "no keyboard at the start, then the first one", { { Event::Unplug, _, _ }, { Event::Plug, _, S } } },
        { "sleep and wake", { { Event::Plug, _, S }, { Event::Sleep, _, _ }, { Event::Wake, R, S } } },
        { "repeated signals", { { Event::Plug, _, S }, { Event::Sleep, _, _ }, { Event::Sleep, _, _ }, { Event::Wake, R, S }, { Event::Wake, _, S } } },
        { "wake without sleep", { { Event::Plug, _, S }, { Event::Wake, _, S } } },
        { "unplug and plug", { { Event::Plug, _, S }, { Event::Unplug, _, _ }, { Event::Plug, R, S }, { Event::Plug, _, S } } },
        { "two reconnections", { { Event::Plug, _, S }, { Event::Unplug, _, _ }, { Event::Plug, R, S }, { Event::Unplug, _, _ }, { Event::Plug, R, S } } },
        { "sleep while unplugged, wake, plug",
            { { Event::Plug, _, S }, { Event::Unplug, _, _ }, { Event::Sleep, _, _ }, { Event::Wake, _, _ }, { Event::Plug, R, S } } },
        { "back during sleep: written on the wake",
            { { Event::Plug, _, S }, { Event::Sleep, _, _ }, { Event::Unplug, _, _ }, { Event::Plug, _, _ }, { Event::Wake, R, S } } },
        { "gone during sleep: nothing on the wake",
            { { Event::Plug, _, S }, { Event::Sleep, _, _ }, { Event::Unplug, _, _ }, { Event::Wake, _, _ }, { Event::Plug, R, S } } },
    };
    for (auto const& sequence : sequences) {
        KeyboardResume resume;
        int step = 0;
        for (auto const& expected : sequence.steps) {
            auto const actions = Feed(resume, expected.event);
            // Both the returned restore and streaming values are compared, with the sequence name
            // and step index for locating a failure.
            EXPECT_EQ(actions, (KeyboardResume::Actions { expected.restore, expected.streaming }))
                << sequence.name << ", step " << step;
            // Streaming() must agree with what the step returned.
            EXPECT_EQ(resume.Streaming(), expected.streaming) << sequence.name << ", step " << step;
            ++step;
        }
    }
}

TEST(KeyboardResume, RestoreTasksFollowTheFamily)
{
    EXPECT_EQ(LightRestoreTasks(ProtocolFamily::Type3xx), std::vector<int> { kTaskWriteLightMode });
    EXPECT_EQ(LightRestoreTasks(ProtocolFamily::Type2xx), std::vector<int> { kTaskWriteLightMode });
    // The 1xx family gets the light-mode task twice, the others once, and no family gets none.
    EXPECT_EQ(LightRestoreTasks(ProtocolFamily::Type1xx), (std::vector<int> { kTaskWriteLightMode, kTaskWriteLightMode }));
    EXPECT_TRUE(LightRestoreTasks(ProtocolFamily::None).empty());
}

namespace {

constexpr int kPerKeyMode = kCustomPerKeyMode;
constexpr int kMusicMode = 20;
constexpr int kColourFrames = Type3xx::kColorFrames;

// The real worker over recording doubles, driven like the window drives it.
class ResumeThroughWorker : public ::testing::Test, protected WorkerDoubles {
protected:
    ResumeThroughWorker()
    {
        // Rows for the per-key and music modes, plus one stored key colour for key code 4, give
        // the per-key write colours to send.
        database.OpenDatabase(dir.path().wstring(), L"TK301");
        for (int mode : { kPerKeyMode, kMusicMode }) {
            LightData light;
            light.profile = kLightProfile;
            light.mode = mode;
            light.brightness = 4;
            light.speed = 2;
            database.AddLightData(light);
        }
        KeyLightData key;
        key.profile = kLightProfile;
        key.light_id = kKeyLightSetId;
        key.key_code = 4;
        key.key_rgb = 0xFFFFFF;
        std::vector<KeyLightData> keys { key };
        database.SaveKeyLightData(keys);
    }

    void SetLinked(bool linked)
    {
        link.anyDevice = linked;
        link.keyboardLinked = linked;
        // Unlinked sets both flags false and the connection mode to -1.
        link.connectionMode = linked ? 0 : -1;
    }
    // Passes until one idle pass ran that changed nothing; the link changes
    // the worker reports go to the driver, as the window passes them on.
    void RunPasses()
    {
        // The loop is capped at 10 passes, so a worker that never settles still returns.
        for (int pass = 0; pass < 10; ++pass) {
            // Idle is measured before the pass, so the loop ends only after a pass that started
            // with an empty queue and reported no new link change.
            bool const idle = queue.Empty();
            worker.Run();
            auto const changes = window.LinkChanges();
            bool const changed = changes.size() > reported;
            // reported counts the changes already forwarded, so each change reaches the driver
            // once and in order.
            for (; reported < changes.size(); ++reported)
                driver.LinkChanged(changes[reported]);
            if (idle && !changed)
                return;
        }
    }
    // The Type3xx reports of `command` sent since `from`, by their code
    // byte (a colour table goes out in frames with consecutive codes).
    int Count(Type3xx::Command command, std::size_t from = 0)
    {
        // SetKeyColors and StreamKeyColors match any code from first to first+kColourFrames-1; the
        // other commands match only their own code.
        bool const frames = command == Type3xx::Command::SetKeyColors || command == Type3xx::Command::StreamKeyColors;
        int const first = Type3xx::Info(command).code;
        int const last = first + (frames ? kColourFrames - 1 : 0);
        auto const calls = transport.Calls();
        int count = 0;
        for (auto i = from; i < calls.size(); ++i) {
            // A whole report starts with its report ID.
            std::size_t const at = Type3xx::kCodeByte + (calls[i].op == "report" ? 1 : 0);
            auto const& bytes = calls[i].bytes;
            // The size check skips calls too short to hold a code byte.
            count += bytes.size() > at && bytes[at] >= first && bytes[at] <= last ? 1 : 0;
        }
        return count;
    }
    // The first connection, the keyboard away and back; the number of
    // transport calls before it came back.
    std::size_t ConnectUnplugAndReplug()
    {
        SetLinked(true);
        RunPasses();
        SetLinked(false);
        RunPasses();
        // The count is taken after the unplug's passes, so counts from it cover only the
        // reconnection.
        auto const away = transport.Calls().size();
        SetLinked(true);
        RunPasses();
        return away;
    }
    void ShowMusicMode()
    {
        // The music mode on the lighting page with the music flag makes the worker stream frames;
        // the next test expects them at once.
        window.lightMode = kMusicMode;
        window.page = kLightingPage;
        window.lightFlags = kLightFlagMusic;
    }

    TaskWorker worker { Services() };
    // The driver reads deviceType through the lambda each time, so a test that sets it before
    // running still takes effect.
    ResumeDriver driver { queue, worker, [this] { return window.deviceType.load(); } };
    std::size_t reported { 0 };
};

}

TEST_F(ResumeThroughWorker, WakeWritesThePerKeyModeWithItsStoredColoursOnce)
{
    window.lightMode = kPerKeyMode;
    SetLinked(true);
    RunPasses();
    // Nothing extra here; the wake below must add exactly one of each write.
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode), 0) << "the first connection writes nothing extra";

    driver.PrepareForSleep(true);
    RunPasses();
    // Taken after the sleep's passes, so only the wake's writes are counted.
    auto const beforeWake = transport.Calls().size();
    driver.PrepareForSleep(false);
    RunPasses();
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, beforeWake), 1);
    EXPECT_EQ(Count(Type3xx::Command::ApplyCustomLight, beforeWake), 1);
    EXPECT_EQ(Count(Type3xx::Command::BeginKeyColors, beforeWake), 1) << "the colours start afresh";
    EXPECT_EQ(Count(Type3xx::Command::SetKeyColors, beforeWake), kColourFrames);
}

TEST_F(ResumeThroughWorker, SleepStopsTheLiveFramesAndTheWakeWritesTheModeBeforeTheyResume)
{
    ShowMusicMode();
    SetLinked(true);
    RunPasses();
    EXPECT_GT(Count(Type3xx::Command::StreamKeyColors), 0);

    driver.PrepareForSleep(true);
    // Taken right after sleep and before any pass. The two rounds of passes show the frames stay
    // stopped while the status poll continues.
    auto const asleep = transport.Calls().size();
    RunPasses();
    RunPasses();
    EXPECT_EQ(Count(Type3xx::Command::StreamKeyColors, asleep), 0);
    EXPECT_GT(status.polls, 0) << "the status poll goes on";

    driver.PrepareForSleep(false);
    auto const awake = transport.Calls().size();
    RunPasses();
    auto const calls = transport.Calls();
    ASSERT_GT(calls.size(), awake);
    // The first call after the wake must be SetLightMode, so no frame goes out before the mode is
    // written.
    EXPECT_EQ(calls[awake].bytes[Type3xx::kCodeByte], Type3xx::Info(Type3xx::Command::SetLightMode).code)
        << "the mode goes out before the first frame";
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, awake), 1);
    EXPECT_EQ(Count(Type3xx::Command::BeginKeyColors, awake), 1);
    EXPECT_EQ(Count(Type3xx::Command::StreamKeyColors, awake), kColourFrames);
}

TEST_F(ResumeThroughWorker, ReconnectionWritesTheModeOnceAndStreamsAgain)
{
    ShowMusicMode();
    auto const away = ConnectUnplugAndReplug();
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, away), 1);
    EXPECT_EQ(Count(Type3xx::Command::StreamKeyColors, away), kColourFrames);
    EXPECT_EQ(window.LinkChanges(), (std::vector<bool> { true, false, true }));
}

TEST_F(ResumeThroughWorker, ALightWriteAlreadyWaitingIsNotDoubled)
{
    window.lightMode = kMusicMode;
    SetLinked(true);
    RunPasses();
    driver.PrepareForSleep(true);
    // The user's change is queued behind another task while the computer wakes.
    queue.QueueTask(kTaskWriteKeyMap);
    queue.QueueTask(kTaskWriteLightMode);
    auto const before = transport.Calls().size();
    driver.PrepareForSleep(false);
    // The wake adds nothing to the queue, since a light write is already waiting.
    EXPECT_EQ(queue.Size(), 2u);
    RunPasses();
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, before), 1);
}

TEST_F(ResumeThroughWorker, TheHundredFamilyGetsItsModeAndThenItsParameters)
{
    // Device type 108 puts the keyboard in the 1xx family, whose writes go out as "report" calls.
    window.deviceType = 108;
    window.lightMode = kMusicMode;
    auto const away = ConnectUnplugAndReplug();
    std::vector<std::vector<std::uint8_t>> reports;
    auto const calls = transport.Calls();
    for (auto i = away; i < calls.size(); ++i) {
        if (calls[i].op == "report")
            reports.push_back(calls[i].bytes);
    }
    LightData light;
    // The expected parameters are built by the codec from the stored music row, so they match the
    // bytes the worker reads.
    ASSERT_TRUE(database.GetLightData(kLightProfile, kMusicMode, light));
    auto const mode = Type1xx::SetLightModeType1(static_cast<std::uint8_t>(kMusicMode));
    auto const params = Type1xx::SetLightParamsType1(light.colorful != 0, light.direction, light.speed,
        static_cast<std::uint32_t>(light.color_value), static_cast<std::uint8_t>(light.brightness));
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::vector<std::uint8_t>(mode.begin(), mode.end()));
    EXPECT_EQ(reports[1], std::vector<std::uint8_t>(params.begin(), params.end()));
}

TEST_F(ResumeThroughWorker, ACablePluggedStraightBackIsAReconnection)
{
    window.lightMode = kMusicMode;
    SetLinked(true);
    RunPasses();
    // The removal's pass finds the keyboard again: it was back before the
    // pass looked.
    queue.QueueTask(kTaskDeviceRemoved);
    auto const before = transport.Calls().size();
    RunPasses();
    EXPECT_EQ(external.Codes(), std::vector<int> { kTaskDeviceRemoved });
    EXPECT_EQ(window.LinkChanges(), (std::vector<bool> { true, false, true }));
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, before), 1);
}

TEST_F(ResumeThroughWorker, TheWindowThreadGatesTheFramesOfTheRunningWorker)
{
    ShowMusicMode();
    SetLinked(true);
    // Start runs the worker on its own thread; serveUntil below plays the window thread that
    // forwards link changes.
    ASSERT_TRUE(worker.Start());
    // The window thread: passes the worker's link changes on until `done`.
    auto const serveUntil = [&](auto const& done) {
        // done() is checked once more after the deadline, so a result that arrives at the last
        // moment still counts.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            auto const changes = window.LinkChanges();
            for (; reported < changes.size(); ++reported)
                driver.LinkChanged(changes[reported]);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(serveUntil([&] { return Count(Type3xx::Command::StreamKeyColors) > 0; }));

    driver.PrepareForSleep(true);
    // A frame that was on its way when the gate closed still ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken after the 100 ms settle. The following 200 ms must add no frames.
    auto const asleep = transport.Calls().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Count(Type3xx::Command::StreamKeyColors, asleep), 0);

    driver.PrepareForSleep(false);
    EXPECT_TRUE(serveUntil([&] { return Count(Type3xx::Command::StreamKeyColors, asleep) > 0; }));
    // The worker is stopped before the count, so no calls are added while the count runs.
    worker.Stop();
    EXPECT_EQ(Count(Type3xx::Command::SetLightMode, asleep), 1);
}
