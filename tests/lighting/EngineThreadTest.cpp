// The engines' threads against the live key colours the worker reads:
// run under ThreadSanitizer.
#include "lighting/engines/EngineSettings.h"
#include "lighting/KeyColorFrames.h"
#include "lighting/engines/LightingEngines.h"

#include "MusicTestSupport.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using namespace Tessera;
using namespace std::chrono_literals;
using EngineTest::FakeAudioCapture;
using EngineTest::FakeScreenCapture;

namespace {

// Builds a 6×21 model in which every cell is a key with code r*21+c, so all 126 cells map to keys;
// for example, row 1, column 0 gets code 21.
KeyboardModelState SixByTwentyOne()
{
    KeyboardModelState model;
    model.rowCount = 6;
    model.columnCount = 21;
    // Every row is cleared to kNoKey first, so cells outside the 6×21 area hold no key.
    for (auto& row : model.matrix)
        row.fill(KeyboardModelState::kNoKey);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 21; ++c)
            model.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(r * 21 + c);
    return model;
}

// Polls every 2 ms until the predicate holds. It returns false once the limit has passed, so
// callers can ASSERT on it instead of hanging.
template<typename Predicate>
bool WaitFor(Predicate predicate, std::chrono::milliseconds limit = 3000ms)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Wires LightingEngines to a fake audio capture and to a factory of fake screens, with the live
// key colours set to a 6×21 grid, so each test can drive both engines.
struct Rig {
    LiveKeyColors live;
    // Points at the capture the engines own after the move, and stays valid only while engines
    // lives.
    FakeAudioCapture* audio { nullptr };
    // Counts how many times the engines call the screen factory.
    std::atomic<int> screens { 0 };
    std::unique_ptr<LightingEngines> engines;
    std::uint32_t screenColour { 0x0000FF }; // XRGB blue

    Rig()
    {
        // The raw pointer is taken before std::move hands ownership of the capture to the engines.
        auto capture = std::make_unique<FakeAudioCapture>();
        audio = capture.get();
        // The factory captures this, so the Rig must outlive engines. Each call returns a 320×180
        // screen filled with screenColour.
        engines = std::make_unique<LightingEngines>(live, std::move(capture), [this] {
            ++screens;
            auto screen = std::make_unique<FakeScreenCapture>(320, 180);
            screen->FillRect(0, 0, 320, 180, screenColour);
            return screen;
        });
        // The live colours get their grid and the engines get the grid size before any test calls
        // Start.
        live.SetGrid(SixByTwentyOne());
        engines->SetKeyGrid(6, 21);
    }

    // CopyKeyColors returns how many colours it wrote, and the vector is shrunk to that count, so
    // it comes back empty when nothing was copied.
    std::vector<KeyColor> Keys()
    {
        std::vector<KeyColor> keys(126);
        keys.resize(live.CopyKeyColors(keys));
        return keys;
    }
};

}

// Music frames appear only after the music flag is set and audio arrives. Clearing the flag stops
// the capture and the frame count.
TEST(EngineThreads, MusicFramesFollowAToneAndStopWithTheMode)
{
    Rig rig;
    MusicLook look;
    look.foregroundPattern = 2; // red
    look.backgroundPattern = 7; // blue
    look.gain = 300;
    rig.engines->Music().SetLook(look);
    // Starting with no mode flag set produces no music frames.
    rig.engines->Start();
    EXPECT_EQ(rig.engines->Music().Frames(), 0u);

    rig.engines->ApplyLightFlags(kEngineFlagMusic);
    // Ten tone frames feed the engine enough input for the smoothing to reach column 0.
    for (int i = 0; i < 10; ++i)
        rig.audio->Queue(EngineTest::BinTone(1, 1.0f));
    // Bin 1 lights bands 4-7 (and the smoothing spreads it), read by the
    // key of column 0 at x = 0.
    ASSERT_TRUE(WaitFor([&] {
        auto const keys = rig.Keys();
        // An empty copy counts as not ready yet; otherwise the test waits for the first key's low
        // byte to turn non-zero.
        return !keys.empty() && (keys.front().color & 0xFF) != 0;
    }));
    // The capture is opened exactly once for the mode.
    EXPECT_EQ(rig.audio->starts.load(), 1);

    rig.engines->ApplyLightFlags(0);
    ASSERT_TRUE(WaitFor([&] { return rig.audio->stops.load() == 1; }));
    // If the count moves during the next 100 ms, the thread is still producing frames.
    auto const frames = rig.engines->Music().Frames();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(rig.engines->Music().Frames(), frames) << "the music thread must sleep without a music mode";
    rig.engines->Stop();
}

// The screen engine takes samples at the set interval and stops sampling once its flag is cleared.
TEST(EngineThreads, ScreenSamplesReachTheKeysAtTheSampleTime)
{
    Rig rig;
    rig.engines->Start();
    rig.engines->Screen().SetSampleTime(66);
    // An extra bit set beside the screen flag does not stop the screen engine from running.
    rig.engines->ApplyLightFlags(kEngineFlagScreen | 0x100);
    ASSERT_TRUE(WaitFor([&] {
        auto const keys = rig.Keys();
        // The XRGB fill 0x0000FF reaches the last key as 0xFF0000, with its low and high bytes
        // swapped.
        return keys.size() == 126 && keys.back().color == 0xFF0000;
    }));
    auto const start = rig.engines->Screen().Samples();
    std::this_thread::sleep_for(330ms);
    auto const taken = rig.engines->Screen().Samples() - start;
    // At 66 ms per sample, 330 ms is 5 samples; the range 3 to 7 allows for scheduling jitter.
    EXPECT_GE(taken, 3u);
    EXPECT_LE(taken, 7u) << "paced at 66 ms, never a busy loop";

    rig.engines->ApplyLightFlags(0);
    // The 50 ms pause lets a sample already in progress finish before the count is taken.
    std::this_thread::sleep_for(50ms);
    auto const asleep = rig.engines->Screen().Samples();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(rig.engines->Screen().Samples(), asleep);
    rig.engines->Stop();
}

// Switches between music and screen modes ten times while a worker builds frames and a feeder
// queues audio, so ThreadSanitizer can check the shared live colours.
TEST(EngineThreads, SwitchingModesUnderAReadingWorkerHasNoRace)
{
    Rig rig;
    rig.engines->Start();
    std::atomic<bool> reading { true };
    std::atomic<long> reads { 0 };
    // The worker's frame builder, every few milliseconds.
    std::map<int, int> lightIndex;
    // Each of the 126 keys maps to the light index of the same number.
    for (int key = 0; key < 126; ++key)
        lightIndex[key] = key;
    std::thread worker([&] {
        LiveFrameBuilder builder;
        while (reading) {
            builder.Build(rig.live, lightIndex);
            ++reads;
            std::this_thread::sleep_for(2ms);
        }
    });
    std::thread feeder([&] {
        // The reading check only matters in theory: reading is cleared after the feeder joins, so
        // the feeder queues all 400 tones, about 2 s.
        for (int i = 0; i < 400 && reading; ++i) {
            rig.audio->Queue(EngineTest::BinTone(5, 0.5f, 64));
            std::this_thread::sleep_for(5ms);
        }
    });
    for (int round = 0; round < 10; ++round) {
        rig.engines->ApplyLightFlags(round % 2 == 0 ? kEngineFlagMusic : kEngineFlagScreen);
        // The look and the sample time change on every round while the engines run, so the setters
        // race against the engine threads.
        rig.engines->Music().SetLook({ round, 15, 80, 250 + round });
        rig.engines->Screen().SetSampleTime(round % 2 == 0 ? 33 : 99);
        std::this_thread::sleep_for(200ms);
    }
    // The feeder is joined before reading stops, so the worker keeps reading through all the
    // audio.
    rig.engines->ApplyLightFlags(0);
    feeder.join();
    reading = false;
    worker.join();
    rig.engines->Stop();
    // Over about 2 s with 2 ms sleeps, the worker reads well over 100 frames, and both engines
    // must have run.
    EXPECT_GT(reads.load(), 100);
    EXPECT_GT(rig.engines->Music().Frames(), 10u);
    EXPECT_GT(rig.engines->Screen().Samples(), 5u);
}

// The factory always reports no display. The engine must open it once, wait long before trying
// again, and Stop must not wait out that delay.
TEST(EngineThreads, AMissingDisplayIsRetriedSlowlyAndStopsPromptly)
{
    LiveKeyColors live;
    std::atomic<int> opens { 0 };
    LightingEngines engines(live, std::make_unique<FakeAudioCapture>(), [&] {
        ++opens;
        return std::make_unique<FakeScreenCapture>(10, 10, ScreenCaptureResult::NoDisplay);
    });
    engines.Start();
    engines.ApplyLightFlags(kEngineFlagScreen);
    // The first open happens only after the screen flag is set.
    ASSERT_TRUE(WaitFor([&] { return opens.load() == 1; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(opens.load(), 1) << "no display is looked for every " << ScreenLight::kNoDisplayRetryMs << " ms";
    auto const before = std::chrono::steady_clock::now();
    engines.Stop();
    // Stop returns within 500 ms, so the retry wait is interrupted.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
}

// Drives ScreenLight directly through an EngineImageSink; a failed capture leaves the last
// published colours in place.
TEST(EngineThreads, FailedSamplesKeepTheLastColours)
{
    LiveKeyColors live;
    EngineImageSink sink(live);
    FakeScreenCapture* fake = nullptr;
    ScreenLight screen([&] {
        auto capture = std::make_unique<FakeScreenCapture>(36, 12);
        capture->FillRect(0, 0, 36, 12, 0x00FF00);
        // fake is assigned only when the first RunSample calls the factory, so it is used only
        // after that call.
        fake = capture.get();
        return capture;
    }, sink);
    screen.SetGrid(6, 21);
    live.SetGrid(SixByTwentyOne());
    // The green fill reaches key 0 as 0x00FF00, the same value in either byte order.
    screen.RunSample();
    std::vector<KeyColor> keys(126);
    live.CopyKeyColors(keys);
    EXPECT_EQ(keys[0].color, 0x00FF00u);
    fake->result = ScreenCaptureResult::Failed;
    screen.RunSample();
    live.CopyKeyColors(keys);
    EXPECT_EQ(keys[0].color, 0x00FF00u);
}

// The sample time defaults to 33 and accepts 33, 66 and 99. Other values are refused and leave the
// stored value unchanged, and a stored value outside the offered set loads as 33.
TEST(EngineSettings, SampleTimeIsStoredAndReadBack)
{
    TestSupport::TempDir dir;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"KB301"));
    EXPECT_EQ(LoadScreenSampleTime(database), 33);
    for (int ms : { 66, 99, 33 }) {
        EXPECT_TRUE(StoreScreenSampleTime(database, ms));
        EXPECT_EQ(LoadScreenSampleTime(database), ms);
    }
    EXPECT_TRUE(StoreScreenSampleTime(database, 99));
    // 0 and 50 are refused, so the stored 99 remains.
    EXPECT_FALSE(StoreScreenSampleTime(database, 0));
    EXPECT_FALSE(StoreScreenSampleTime(database, 50));
    EXPECT_EQ(LoadScreenSampleTime(database), 99);
    EXPECT_TRUE(database.SetConfigValue(kScreenSampleTimeKey, L"12"));
    EXPECT_EQ(LoadScreenSampleTime(database), 33) << "a stored time that is not offered";
}

// The first load creates the layer with defaults. After storing, exactly one layer exists, and its
// device index reads back as 0.
TEST(EngineSettings, MusicLayerIsCreatedOnceAndStoredWithDeviceIndexZero)
{
    TestSupport::TempDir dir;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"KB301"));
    MusicLayerData layer;
    ASSERT_TRUE(LoadMusicLayer(database, L"Music", true, layer));
    EXPECT_EQ(layer.foremode, 17);
    EXPECT_EQ(layer.fore_amplitude, 300);
    // The default gain of 300 sits at slider position 60; position 40 gives gain 200, which is the
    // value read back.
    EXPECT_EQ(AmplitudeSliderPosition(layer.fore_amplitude), 60);
    layer.foremode = 9;
    layer.fore_amplitude = GainOfSliderPosition(40);
    layer.backmode = 13;
    layer.backb_right = 55;
    layer.deviceindex = 4;
    ASSERT_TRUE(StoreMusicLayer(database, layer));
    MusicLayerData again;
    ASSERT_TRUE(LoadMusicLayer(database, L"Music", false, again));
    EXPECT_EQ(again.foremode, 9);
    EXPECT_EQ(again.fore_amplitude, 200);
    EXPECT_EQ(again.backmode, 13);
    EXPECT_EQ(again.backb_right, 55);
    // deviceindex was set to 4 before storing but reads back as 0.
    EXPECT_EQ(again.deviceindex, 0);
    EXPECT_EQ(database.CountMusicLayers(), 1);
    // LookOfLayer copies foremode, fore_amplitude, backmode and backb_right into the foreground
    // pattern, gain, background pattern and background brightness of the look.
    auto const look = LookOfLayer(again);
    EXPECT_EQ(look.foregroundPattern, 9);
    EXPECT_EQ(look.gain, 200);
    EXPECT_EQ(look.backgroundPattern, 13);
    EXPECT_EQ(look.backgroundBrightness, 55);
}
