// Live lighting frames: one frame from an engine image to the six reports,
// and the worker streaming frames to the emulated keyboard while it still
// serves its other tasks. Rates are given as ratios to the USB full-speed
// ceiling of 1000 reports per second, i.e. about 166.7 six-report frames per
// second (a 6 ms frame period).
#include "EmulatorProcess.h"
#include "RecordingDoubles.h"
#include "app/worker/DeviceStatusPoll.h"
#include "app/worker/TaskWorker.h"
#include "config/DescriptionFile.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceStatus.h"
#include "lighting/LiveKeyColors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace Tessera;
using DeviceEmulatorTest::EmulatorProcess;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kUsbFramesPerSecond = 1000.0 / 6.0;
constexpr double kUsbFramePeriodMs = 6.0;
// TimedTransport records a timestamp whenever a report's frame-code byte holds this value, once
// per frame.
constexpr std::uint8_t kFirstStreamFrame = 0xF0;
constexpr std::size_t kFrameCodeByte = 5; // report ID, AA 55 CC 33, frame code

// A full-size key grid (6 rows × 22 columns) with one light index per key.
KeyboardModelState FullSizeModel()
{
    // Only columns 0 to 17 of the 22 get keys: 108 keys with codes 0x04 to 0x6F, each with a light
    // index equal to its count.
    KeyboardModelState model;
    model.deviceType = 301;
    model.rowCount = 6;
    model.columnCount = 22;
    int index = 0;
    for (std::size_t r = 0; r < 6; ++r)
        for (std::size_t c = 0; c < 18; ++c, ++index) {
            model.matrix[r][c] = static_cast<std::uint8_t>(0x04 + index);
            model.lightIndex[0x04 + index] = index;
        }
    return model;
}

// Fills every pixel with a colour that depends on its position and the tick, masked to 24 bits,
// then publishes the image so readers see it.
void PaintEngineImage(LiveKeyColors& live, std::uint32_t tick)
{
    auto& image = live.EngineImage();
    for (int y = 0; y < KeyColorImage::kHeight; ++y)
        for (int x = 0; x < KeyColorImage::kWidth; ++x)
            image.Set(x, y, static_cast<std::uint32_t>((x * 2654435761u + y * 40503u + tick) & 0xFFFFFF));
    live.PublishImage();
}

// Takes reports and does nothing with them.
class NullTransport final : public HidTransport {
public:
    bool SendFeatureReport(HidReport const&) override { return true; }
    // Counts each report and returns true, and PollInput reports no input.
    bool WriteReport(HidReport const&) override { return ++reports > 0; }
    bool WriteData(HidData const&) override { return true; }
    bool SendCommand(HidData&, bool) override { return true; }
    bool QueryStatus(HidData&) override { return true; }
    bool ExchangeFeature8(Feature8Buffer&) override { return true; }
    bool PollInput(HidReport&) override { return false; }
    long reports { 0 };
};

// Times one StreamLiveFrame per iteration. Each iteration first changes one pixel and republishes,
// so every frame is built from a new image.
void BM_LiveFrameFromEngineImage(benchmark::State& state)
{
    auto const model = FullSizeModel();
    LiveKeyColors live;
    live.SetGrid(model);
    PaintEngineImage(live, 0);
    NullTransport transport;
    DeviceDatabase database; // live frames read nothing stored
    LightFlags flags;
    flags.colorsArmed = false;
    LightWriter writer(database, transport, SystemDeviceClock(), flags);
    std::uint32_t tick = 0;
    for (auto _ : state) {
        // The engine's new image is one store per key cell; the rest is the frame.
        live.EngineImage().pixels[static_cast<std::size_t>(tick % 64) * 256] = tick;
        live.PublishImage();
        ++tick;
        benchmark::DoNotOptimize(writer.StreamLiveFrame(live, model.lightIndex));
    }
    // Reports divided by iterations gives the number of reports per frame.
    state.counters["reports_per_frame"] = static_cast<double>(transport.reports) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveFrameFromEngineImage);

// The real transport, with the time of every frame's first report kept.
class TimedTransport final : public HidTransport {
public:
    // Forwards every call to the inner transport and records the time of each report that carries
    // the first-frame code.
    explicit TimedTransport(HidTransport& inner) : m_inner(inner) { }
    bool SendFeatureReport(HidReport const& report) override { return m_inner.SendFeatureReport(report); }
    bool WriteReport(HidReport const& report) override
    {
        if (report[kFrameCodeByte] == kFirstStreamFrame) {
            // WriteReport runs on the worker thread while Frames is read by the benchmark thread,
            // so both take the lock.
            std::lock_guard lock(m_mutex);
            m_frames.push_back(Clock::now());
        }
        return m_inner.WriteReport(report);
    }
    bool WriteData(HidData const& data) override { return m_inner.WriteData(data); }
    bool SendCommand(HidData& data, bool waitReply) override { return m_inner.SendCommand(data, waitReply); }
    bool QueryStatus(HidData& data) override { return m_inner.QueryStatus(data); }
    bool ExchangeFeature8(Feature8Buffer& buffer) override { return m_inner.ExchangeFeature8(buffer); }
    bool PollInput(HidReport& report) override { return m_inner.PollInput(report); }
    std::vector<Clock::time_point> Frames()
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy made under the lock.
        return m_frames;
    }

private:
    HidTransport& m_inner;
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_frames;
};

// The main window on the light page with a music mode.
class MusicPageWindow final : public WorkerWindow {
public:
    // Holds the model as a shared const pointer for ModelTables. The other overrides give fixed
    // answers: type 301, profile 1, light mode 25, the lighting page shown, and the music flag.
    explicit MusicPageWindow(KeyboardModelState const& model) : m_model(std::make_shared<KeyboardModelState const>(model)) { }
    int DeviceType() override { return 301; }
    int CurrentProfile() override { return 1; }
    int CurrentLayer() override { return 0; }
    int CurrentLightMode() override { return 25; }
    int SelectedCustomSet() override { return 0; }
    int CurrentPage() override { return kLightingPage; }
    bool IsMainWindowVisible() override { return true; }
    int LightPageFlags() override { return kLightFlagMusic; }
    std::shared_ptr<KeyboardModelState const> ModelTables() override { return m_model; }
    void EnableMainWindow(bool) override { }
    void CloseWaitDialog() override { }
    void ReloadPagesAfterReset() override { }
    void RefreshKeyPage() override { }

private:
    std::shared_ptr<KeyboardModelState const> m_model;
};

// These stubs accept their calls and do nothing.
struct NoTasks final : DeviceTaskQueue {
    void QueueTask(int) override { }
};
struct NoExternal final : ExternalTasks {
    void RunTask(int) override { }
};
struct NoBattery final : BatteryDisplay {
    void SetBatteryInfo(int, int) override { }
};

// The vector is taken by value, so sorting leaves the caller's data alone. The element at
// share×(n−1), truncated, is picked; for example, 0.99 of 101 intervals gives index 99. An empty
// vector gives 0.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto const at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// The worker thread streams while an engine thread paints images at 66 Hz
// and the window queues a light write every two seconds.
void BM_WorkerStreamsToEmulator(benchmark::State& state)
{
    // The folder name includes the process id, so concurrent runs use different sockets.
    auto const folder = std::filesystem::temp_directory_path() / ("tessera-bench-light-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto const socket = (folder / "emulator.sock").string();
    // Both variables are set, overwriting any earlier values, before the emulator and the HID
    // backend start.
    setenv("TESSERA_HIDAPI", EmulatorProcess::HidLibrary().c_str(), 1);
    setenv("TESSERA_EMULATOR_SOCKET", socket.c_str(), 1);
    {
        // The inner scope closes the emulator, the devices and the database before the folder is
        // removed at the end.
        EmulatorProcess emulator(socket, { "--model", "301", "--cable" });
        std::string error;
        HidDeviceManager manager(LoadHidBackend(&error), SystemDeviceClock());
        DeviceTest::RecordingScreen screen;
        NoTasks deviceTasks;
        DeviceDiscovery discovery(manager, screen, deviceTasks);
        // Connection modes are read from config.xml in the source tree, and then discovery links
        // to the emulated keyboard.
        discovery.RegisterConnectionModes(ReadDescriptionFile((std::filesystem::path(TESSERA_SOURCE_DIR_DEFAULT) / "data" / "config.xml").wstring(), nullptr, nullptr).connections);
        discovery.RunDiscovery();
        // Without a ready emulator or a linked keyboard, the run is marked as an error and skipped
        // instead of timing nothing.
        if (!emulator.IsReady() || !discovery.LinkState().keyboardLinked) {
            state.SkipWithError("the emulated keyboard is not reachable");
        } else {
            auto const model = FullSizeModel();
            DeviceDatabase database;
            // Stores a light row for mode 25, the mode the window reports.
            database.OpenDatabase(folder.wstring(), L"TK301");
            LightData light;
            light.profile = kLightProfile;
            light.mode = 25;
            light.brightness = 4;
            light.speed = 3;
            database.AddLightData(light);
            // Every device call from the worker passes through TimedTransport to the manager.
            TimedTransport transport(manager);
            TaskQueue queue;
            MusicPageWindow window(model);
            NoExternal external;
            NoBattery battery;
            DeviceStatus status(transport, SystemDeviceClock(), discovery.LinkState(), battery, discovery);
            DeviceStatusPoll poll(status);
            LiveKeyColors live;
            live.SetGrid(model);
            WorkerServices services { queue, window, discovery.LinkState(), transport, SystemDeviceClock(), database, external, poll, live };
            double tasksServed = 0;
            double slowestTaskMs = 0;
            double seconds = 0;
            for (auto _ : state) {
                // The benchmark runs one iteration: the worker runs for about 10 s, with five
                // tasks queued 2 s apart.
                TaskWorker worker(services);
                std::atomic<bool> painting { true };
                // Repaints about every 15 ms until painting is cleared.
                std::thread engine([&] {
                    for (std::uint32_t tick = 0; painting; ++tick) {
                        PaintEngineImage(live, tick);
                        std::this_thread::sleep_for(std::chrono::milliseconds(15));
                    }
                });
                auto const start = Clock::now();
                worker.Start();
                constexpr int kTasks = 5;
                for (int task = 0; task < kTasks; ++task) {
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                    auto const queued = Clock::now();
                    // Waits until the worker has taken the task off the queue, so the time
                    // includes any delay caused by streaming.
                    queue.QueueTask(kTaskWriteLightMode);
                    while (!queue.Empty())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    slowestTaskMs = std::max(slowestTaskMs, std::chrono::duration<double, std::milli>(Clock::now() - queued).count());
                    ++tasksServed;
                }
                // The worker stops while images are still changing, and the engine is joined
                // before the elapsed time is taken.
                worker.Stop();
                painting = false;
                engine.join();
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
            // Intervals between the starts of successive frames: n frames give n−1 intervals.
            auto const frames = transport.Frames();
            std::vector<double> intervals;
            for (std::size_t i = 1; i < frames.size(); ++i)
                intervals.push_back(std::chrono::duration<double, std::milli>(frames[i] - frames[i - 1]).count());
            // The rate is taken over the whole run, including the 2 s waits between tasks.
            double const fps = static_cast<double>(frames.size()) / seconds;
            double const p99 = Percentile(intervals, 0.99);
            state.counters["frames_per_s"] = fps;
            state.counters["fps_vs_usb_ceiling"] = fps / kUsbFramesPerSecond;
            state.counters["p99_interval_ms"] = p99;
            state.counters["p99_vs_usb_period"] = p99 / kUsbFramePeriodMs;
            state.counters["p50_interval_ms"] = Percentile(intervals, 0.5);
            // A share of 1.0 picks the last sorted element, the largest interval.
            state.counters["max_interval_ms"] = Percentile(intervals, 1.0);
            state.counters["tasks_served"] = tasksServed;
            state.counters["slowest_task_ms"] = slowestTaskMs;
        }
    }
    // Removes the socket and database folder only after everything in the inner scope has closed.
    std::filesystem::remove_all(folder);
}
// A single run timed in wall-clock milliseconds, since the work is spread over other threads.
BENCHMARK(BM_WorkerStreamsToEmulator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}
