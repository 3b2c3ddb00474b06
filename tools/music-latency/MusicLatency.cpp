// Sound-to-light latency of music lighting: plays clicks into the default
// output (a PulseAudio null sink in the measuring script) while the music
// engine records its monitor and a frame thread streams the live colours to
// the keyboard emulator every 15 ms, as the worker does; for each click,
// the time from the click's first sample leaving the sound server to the
// first frame with a lit key that the emulated keyboard accepted.
// Prints every latency, then the median and the 95th percentile.
//
// Usage: tessera-music-latency --config data/config.xml [--clicks 100] [--gap-ms 600]
//        tessera-music-latency --config data/config.xml --screen SECONDS
//        tessera-music-latency --config data/config.xml --tone SECONDS
// Environment: PULSE_SERVER, TESSERA_HIDAPI, TESSERA_EMULATOR_SOCKET; DISPLAY
// for --screen, which instead covers the screen's left half red and its
// right half blue and streams the screen engine's frames for SECONDS;
// --tone plays a quiet 1 kHz tone for SECONDS and streams the music frames.
#include "app/worker/LightWriter.h"
#include "config/DescriptionFile.h"
#include "config/KeyboardModel.h"
#include "device/DeviceDiscovery.h"
#include "lighting/engines/LightingEngines.h"

#include <X11/Xlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Tessera;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 21;
constexpr int kRate = 48000;
constexpr int kChunkFrames = 240; // 5 ms
constexpr int kClickFrames = 2400; // 50 ms of tone
constexpr double kClickHz = 200.0;
constexpr int kFramePeriodMs = 15;

struct NullScreen final : DeviceScreen {
    void ClosePopups() override { }
    void ResetDeviceSelector() override { }
    void SetDeviceSelectorState(int, int) override { }
    void SetStatusTitle(int) override { }
    void UseModel(int type) override { deviceType = type; }
    void ApplyPageVisibility(int) override { }
    void ShowConnected(int, std::string const&, int) override { }
    void ShowHidden(bool) override { }
    void SetConnectionIcon(std::string const&) override { }
    void Redraw() override { }
    int deviceType { 0 };
};
struct NoTasks final : DeviceTaskQueue {
    void QueueTask(int) override { }
};
struct NoDatabase final : ModelDatabase {
    void SwitchToModel(std::wstring const&) override { }
};
struct NoView final : ModelLoadView {
    void SetTabVisible(int, bool) override { }
    void SetFirmwareUpdateVisible(bool) override { }
    void SetLightSliderLimits(int, int) override { }
    void ClearKeyboardPicture(int) override { }
    void SetKeyboardPicture(int, KeyRect const&, std::wstring const&, int, int) override { }
    void AddKeyItem(int, KeyItem const&) override { }
};

KeyboardModelState Grid(std::map<int, int>& lightIndex)
{
    KeyboardModelState model;
    model.rowCount = kRows;
    model.columnCount = kColumns;
    for (auto& row : model.matrix)
        row.fill(KeyboardModelState::kNoKey);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            int const code = 4 + r * kColumns + c;
            model.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(code);
            lightIndex[code] = r * kColumns + c;
        }
    return model;
}

// The live colours, remembering whether the last copy had a lit key.
class WatchedColours final : public KeyColorSource {
public:
    explicit WatchedColours(LiveKeyColors& live)
        : m_live(live)
    {
    }
    std::size_t CopyKeyColors(std::span<KeyColor> out) override
    {
        std::size_t const n = m_live.CopyKeyColors(out);
        lit = std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), [](KeyColor const& k) { return k.color != 0; });
        return n;
    }
    bool lit { false };

private:
    LiveKeyColors& m_live;
};

// Two windows of known colours over the whole screen: red left, blue right.
Display* CoverScreen()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int const screen = DefaultScreen(display);
    int const width = DisplayWidth(display, screen);
    int const height = DisplayHeight(display, screen);
    unsigned long const colours[] { 0xFF0000, 0x0000FF };
    for (int half = 0; half < 2; ++half) {
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = colours[half];
        Window const window = XCreateWindow(display, DefaultRootWindow(display), half * width / 2, 0, static_cast<unsigned>(width / 2),
            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, window);
    }
    XSync(display, False);
    return display;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    auto const index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

}

int main(int argc, char** argv)
{
    std::string config = "data/config.xml";
    int clicks = 100;
    int gapMs = 600;
    int screenSeconds = 0;
    int toneSeconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--config"))
            config = argv[i + 1];
        else if (!std::strcmp(argv[i], "--clicks"))
            clicks = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--screen"))
            screenSeconds = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--tone"))
            toneSeconds = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--gap-ms"))
            gapMs = std::max(200, std::atoi(argv[i + 1]));
    }

    std::string error;
    HidDeviceManager manager(LoadHidBackend(&error), SystemDeviceClock());
    NullScreen screen;
    NoTasks tasks;
    DeviceDiscovery discovery(manager, screen, tasks);
    discovery.RegisterConnectionModes(ReadDescriptionFile(std::filesystem::path(config).wstring(), nullptr, nullptr).connections);
    discovery.RunDiscovery();
    if (!discovery.LinkState().keyboardLinked) {
        std::fprintf(stderr, "no keyboard reachable (is the emulator running and TESSERA_HIDAPI set?) %s\n", error.c_str());
        return 2;
    }
    DeviceDatabase database; // not opened: live frames read nothing stored
    LightFlags flags;
    LightWriter writer(database, manager, SystemDeviceClock(), flags);

    // The key grid and light slots of the keyboard found, from its layout
    // (a made-up 6 × 21 grid when the layout cannot be read).
    std::map<int, int> lightIndex;
    KeyboardModelState model = Grid(lightIndex);
    {
        auto const description = ReadDescriptionFile(std::filesystem::path(config).wstring(), nullptr, nullptr);
        NoDatabase noDatabase;
        NoView noView;
        KeyboardModelState loaded;
        ModelLoadContext const context { std::filesystem::path(config).parent_path().wstring(), description.models, noDatabase, noView };
        if (LoadKeyboardModel(screen.deviceType, context, loaded) && loaded.rowCount > 0 && loaded.columnCount > 0) {
            model = loaded;
            lightIndex = loaded.lightIndex;
        }
    }
    LiveKeyColors live;
    live.SetGrid(model);
    auto engines = LightingEngines::MakeDefault(live);
    engines->SetKeyGrid(model.rowCount, model.columnCount);
    engines->Music().SetLook({ 1, 0, 100, 300 }); // white bars on black
    engines->Start();
    Display* cover = screenSeconds > 0 ? CoverScreen() : nullptr;
    if (screenSeconds > 0 && !cover) {
        std::fprintf(stderr, "no display to cover\n");
        return 2;
    }
    engines->ApplyLightFlags(screenSeconds > 0 ? kEngineFlagScreen : kEngineFlagMusic);

    // The frame thread: as the worker, one frame every 15 ms to a deadline.
    WatchedColours colours(live);
    std::atomic<bool> running { true };
    std::mutex clickLock;
    Clock::time_point clickAt {};
    bool waiting = false;
    std::vector<double> latencies;
    std::thread frames([&] {
        auto deadline = Clock::now();
        while (running) {
            bool const sent = writer.StreamLiveFrame(colours, lightIndex);
            auto const now = Clock::now();
            {
                std::lock_guard lock(clickLock);
                if (sent && waiting && colours.lit && now >= clickAt) {
                    latencies.push_back(std::chrono::duration<double, std::milli>(now - clickAt).count());
                    waiting = false;
                }
            }
            deadline += std::chrono::milliseconds(kFramePeriodMs);
            if (deadline < now)
                deadline = now;
            std::this_thread::sleep_until(deadline);
        }
    });

    if (screenSeconds > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(screenSeconds));
        running = false;
        frames.join();
        engines->Stop();
        XCloseDisplay(cover);
        std::printf("screen frames streamed for %d s\n", screenSeconds);
        return 0;
    }

    // The player: silence in 5 ms chunks with a short buffer, a click now and then.
    pa_sample_spec const spec { PA_SAMPLE_FLOAT32NE, kRate, 2 };
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(10000, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    int paError = 0;
    pa_simple* player = pa_simple_new(nullptr, "tessera-music-latency", PA_STREAM_PLAYBACK, nullptr, "click", &spec, nullptr, &attr, &paError);
    if (!player) {
        std::fprintf(stderr, "cannot play into the sound server: %s\n", pa_strerror(paError));
        running = false;
        frames.join();
        return 2;
    }
    std::vector<float> silence(kChunkFrames * 2, 0.0f);
    std::vector<float> click(kClickFrames * 2);
    for (int i = 0; i < kClickFrames; ++i)
        click[static_cast<std::size_t>(2 * i)] = click[static_cast<std::size_t>(2 * i + 1)] = 0.9f * static_cast<float>(std::sin(2 * M_PI * kClickHz * i / kRate));
    if (toneSeconds > 0) {
        std::vector<float> tone(static_cast<std::size_t>(kRate) * 2);
        for (int i = 0; i < kRate; ++i)
            tone[static_cast<std::size_t>(2 * i)] = tone[static_cast<std::size_t>(2 * i + 1)] = 0.002f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / kRate));
        for (int second = 0; second < toneSeconds; ++second)
            pa_simple_write(player, tone.data(), tone.size() * sizeof(float), &paError);
        // Stop while the tone still plays, so the last frames show it.
        running = false;
        frames.join();
        pa_simple_free(player);
        engines->Stop();
        std::printf("music frames streamed for %d s of tone\n", toneSeconds);
        return 0;
    }
    auto const chunksPerGap = gapMs / 5;
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the monitor settles on its latency
    for (int n = 0; n < clicks; ++n) {
        for (int c = 0; c < chunksPerGap; ++c)
            pa_simple_write(player, silence.data(), silence.size() * sizeof(float), &paError);
        pa_usec_t const queued = pa_simple_get_latency(player, &paError);
        {
            std::lock_guard lock(clickLock);
            if (waiting)
                std::fprintf(stderr, "click %d: no lit frame\n", n);
            clickAt = Clock::now() + std::chrono::microseconds(queued);
            waiting = true;
        }
        pa_simple_write(player, click.data(), click.size() * sizeof(float), &paError);
    }
    for (int c = 0; c < chunksPerGap; ++c)
        pa_simple_write(player, silence.data(), silence.size() * sizeof(float), &paError);
    pa_simple_free(player);
    running = false;
    frames.join();
    engines->Stop();

    std::lock_guard lock(clickLock);
    for (double ms : latencies)
        std::printf("%.1f\n", ms);
    if (latencies.empty()) {
        std::printf("no click was seen\n");
        return 1;
    }
    std::printf("clicks %d seen %zu median %.1f ms p95 %.1f ms max %.1f ms\n", clicks, latencies.size(), Percentile(latencies, 0.5),
        Percentile(latencies, 0.95), *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}
