// The keyboard after a power loss and around the computer's sleep, on a
// private desktop against the emulated TK301 on its cable: a keyboard that
// lost its supply comes back in its firmware's light state and the program
// writes the database's one again; a PrepareForSleep from the login manager
// (played by the test on a private system bus) stops the live frames of a
// music mode, and the wake writes the mode and lets them stream again.
#include "ChildProcess.h"
#include "DesktopSession.h"
#include "DesktopTest.h"
#include "FakeLogind.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

using namespace E2e;

namespace {

// The lighting tab of the tab bar (window coordinates).
constexpr int kLightingTabX = 400;
constexpr int kLightingTabY = 96;
// The music mode of the TK301 (the keyboard counts its modes from 0).
constexpr int kMusicMode = 25;
// Frames stream about every 15 ms: a second without one means they stopped.
constexpr auto kQuietPeriod = std::chrono::milliseconds(1000);
constexpr auto kObservedSleep = std::chrono::milliseconds(2500);
// A trace line ends in the report's bytes: report ID 0, the signature and
// the command code (the light mode, the first frame of a live picture).
constexpr char kLightModeReport[] = " 00aa55cc3307";
constexpr char kLiveFrameReport[] = " 00aa55cc33f0";

// The text of `"field":` up to the end of its value (an object's closing
// brace or the next comma).
std::string JsonValue(std::string const& json, std::string const& field)
{
    auto const at = json.find("\"" + field + "\":");
    if (at == std::string::npos)
        return {};
    auto const from = at + field.size() + 3;
    auto const end = json[from] == '{' ? json.find('}', from) + 1 : json.find_first_of(",}", from);
    return json.substr(from, end - from);
}

int JsonNumber(std::string const& json, std::string const& field)
{
    std::string const value = JsonValue(json, field);
    return value.empty() ? -1 : std::atoi(value.c_str());
}

class ResumeOnADesktop : public DesktopTest {
protected:
    void Start(bool systemBus)
    {
        DesktopSession::Options options;
        options.emulator = { "--model", "301", "--cable" };
        options.systemBus = systemBus;
        m_session = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
        ASSERT_TRUE(m_session->StartTessera());
    }

    std::string Emulator(std::string const& command)
    {
        auto const result = RunToEnd({ Tool(), command }, m_session->Environment(), 10000);
        return result.exitCode == 0 ? result.output : std::string {};
    }
    std::string Dump() { return Emulator("dump"); }
    std::string Light() { return JsonValue(Dump(), "light"); }
    int StreamedFrames() { return JsonNumber(Dump(), "streamedFrames"); }

    // The light mode through the running program, once the keyboard shows it.
    void SetLightMode(int mode)
    {
        auto const set = m_session->RunTessera({ "--set-light-mode", std::to_string(mode) }, 10000);
        ASSERT_EQ(set.exitCode, 0) << set.output;
        ASSERT_TRUE(DesktopSession::WaitFor([&] { return JsonNumber(Light(), "mode") == mode - 1; }, kStateTimeoutMs));
    }

    // Waits until no frame arrived for a quiet period; the count then.
    int FramesOnceQuiet()
    {
        int frames = StreamedFrames();
        bool const quiet = DesktopSession::WaitFor([&] {
            std::this_thread::sleep_for(kQuietPeriod);
            int const before = std::exchange(frames, StreamedFrames());
            return before == frames;
        }, kStateTimeoutMs);
        EXPECT_TRUE(quiet) << "the frames went on";
        return frames;
    }

    bool FramesStream(int after)
    {
        return DesktopSession::WaitFor([&] { return StreamedFrames() > after + 10; }, kStateTimeoutMs);
    }

    void Click(int x, int y)
    {
        unsigned long const window = m_session->FindWindow("Tessera");
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(m_session->Click(window, x, y));
    }

    static std::string Tool() { return (TestSupport::build_dir() / "bin" / "tessera-emulator").string(); }
};

}

TEST_F(ResumeOnADesktop, AKeyboardThatLostItsPowerGetsTheStoredLightsBack)
{
    Start(false);
    SetLightMode(3);
    std::string const stored = Light();
    ASSERT_FALSE(stored.empty());

    // Switched off and the cable out: nothing feeds the keyboard.
    ASSERT_TRUE(m_session->Emulator({ "power", "off" }));
    ASSERT_TRUE(m_session->Emulator({ "unplug", "cable" }));
    std::string const dark = Dump();
    EXPECT_EQ(JsonNumber(dark, "powerLosses"), 1);
    EXPECT_NE(JsonValue(dark, "light"), stored) << "the keyboard is back in its firmware's light state";
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return JsonNumber(Dump(), "openHandles") == 0; }, kStateTimeoutMs))
        << "the program let go of the keyboard";

    ASSERT_TRUE(m_session->Emulator({ "plug", "cable" }));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return Light() == stored; }, kStateTimeoutMs))
        << "stored " << stored << ", keyboard " << Light();
    m_session->SaveScreenshot(m_session->FindWindow("Tessera"), "resume-replugged");
}

TEST_F(ResumeOnADesktop, SleepStopsTheLiveFramesAndTheWakeWritesTheModeBeforeThem)
{
    Start(true);
    // The music mode becomes the one the light page opens with at the next start.
    SetLightMode(kMusicMode);
    ASSERT_EQ(m_session->RunTessera({ "--quit" }, kStartTimeoutMs).exitCode, 0);
    ASSERT_TRUE(m_session->Tessera()->WaitExit(kStartTimeoutMs).has_value());
    ASSERT_TRUE(m_session->StartTessera());
    Click(kLightingTabX, kLightingTabY);
    ASSERT_TRUE(FramesStream(StreamedFrames())) << "the music mode streams on the light page";

    FakeLogind logind(m_session->SystemBusAddress());
    ASSERT_TRUE(logind.Ready());
    ASSERT_TRUE(logind.PrepareForSleep(true));
    int const asleep = FramesOnceQuiet();
    std::this_thread::sleep_for(kObservedSleep);
    EXPECT_EQ(StreamedFrames(), asleep) << "no frame while the computer sleeps";

    ASSERT_TRUE(m_session->Emulator({ "trace", "clear" }));
    ASSERT_TRUE(logind.PrepareForSleep(false));
    EXPECT_TRUE(FramesStream(asleep)) << "the frames stream again after the wake";
    std::string const trace = Emulator("trace");
    auto const mode = trace.find(kLightModeReport);
    ASSERT_NE(mode, std::string::npos) << "the wake writes the light mode";
    EXPECT_LT(mode, trace.find(kLiveFrameReport)) << "before the first frame";
    EXPECT_EQ(trace.find(kLightModeReport, mode + 1), std::string::npos) << "once";
    m_session->SaveScreenshot(m_session->FindWindow("Tessera"), "resume-after-wake");
}
