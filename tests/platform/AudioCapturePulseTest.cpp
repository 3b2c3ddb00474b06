// The PulseAudio capture against a private server with two null sinks: the
// second in an odd format (mono, 8 kHz, 32-bit integers).
#include "platform/AudioCapture.h"

#include "AudioScreenTestProcess.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Tessera;
using namespace std::chrono_literals;
using CaptureTest::HaveProgram;
using CaptureTest::Process;
using CaptureTest::WaitUntil;

namespace {

// Sums what a drain hands over.
struct Loudness final : AudioPacketSink {
    void OnPacket(std::span<float const> samples, std::size_t frames) override
    {
        EXPECT_EQ(samples.size(), frames * AudioCapture::kChannels);
        for (float s : samples)
            peak = std::max(peak, std::fabs(s));
        floats += samples.size();
    }
    float peak { 0 };
    std::size_t floats { 0 };
};

class AudioCapturePulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveProgram("pulseaudio") || !HaveProgram("pactl"))
            GTEST_SKIP() << "pulseaudio and pactl are needed";
        // The server address is the socket path with a "unix:" prefix. StartServer hands the same
        // path to the server's protocol module, so client and server meet at this socket.
        m_socket = (m_dir.path() / "native").string();
        m_server = "unix:" + m_socket;
        // Before any capture thread runs: the sound library reads the
        // environment on its own thread.
        setenv("PULSE_SERVER", m_server.c_str(), 1);
        setenv("HOME", m_dir.path().c_str(), 1);
        std::string const runtime = (m_dir.path() / "runtime").string();
        std::filesystem::create_directories(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override { unsetenv("PULSE_SERVER"); }

    bool StartServer()
    {
        // The server stays in the foreground, so Process owns its pid and StopServer can end it.
        // An idle exit time of -1 keeps it running between steps. Anonymous authentication lets
        // the capture connect without a cookie. The tests expect sink "one", loaded first, to be
        // the default output.
        m_pulse = std::make_unique<Process>(std::vector<std::string> { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
            "--use-pid-file=no", "--log-target=file:" + (m_dir.path() / "pulse.log").string(),
            "-L", "module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1",
            "-L", "module-null-sink sink_name=one",
            "-L", "module-null-sink sink_name=two format=s32le rate=8000 channels=1" });
        // Readiness is polled by running "pactl info" until it exits with 0, for at most 10 s.
        // False means the server never answered.
        return WaitUntil([] { return CaptureTest::Run({ "pactl", "info" }); }, 10s);
    }
    // Destroying the Process sends SIGTERM and, after about two seconds, SIGKILL.
    void StopServer() { m_pulse.reset(); }

    // Loudness of what the capture records over `time`, or until the tone
    // is heard (a null sink that was idle takes up to its old latency, about
    // a second, before it delivers at the new one).
    Loudness Listen(AudioCapture& capture, std::chrono::milliseconds time, bool untilHeard = false)
    {
        Loudness loudness;
        auto const end = std::chrono::steady_clock::now() + time;
        // The loop ends at the deadline or, with untilHeard, as soon as the peak passes kHeard.
        // With 15 ms between drains, a 5 s listen drains about 333 times.
        while (std::chrono::steady_clock::now() < end && !(untilHeard && loudness.peak > kHeard)) {
            capture.Drain(loudness);
            std::this_thread::sleep_for(15ms);
        }
        return loudness;
    }
    static constexpr float kHeard = 0.05f;

    TestSupport::TempDir m_dir;
    std::string m_socket;
    std::string m_server;
    std::unique_ptr<Process> m_pulse;
};

}

TEST_F(AudioCapturePulse, WaitsForAServerAndRecordsTheDefaultOutputOnceItComes)
{
    auto capture = MakePulseAudioCapture();
    capture->Start();
    std::this_thread::sleep_for(300ms);
    // Started with no server there, the capture keeps trying instead of failing, and it hands over
    // no samples.
    EXPECT_EQ(capture->State(), AudioCaptureState::Connecting);
    EXPECT_EQ(Listen(*capture, 50ms).floats, 0u);

    ASSERT_TRUE(StartServer());
    // Once the server comes up, the same capture connects on its own, with no second Start.
    ASSERT_TRUE(WaitUntil([&] { return capture->State() == AudioCaptureState::Recording; }, 10s));
    EXPECT_EQ(capture->SourceName(), "one.monitor");
    ASSERT_TRUE(CaptureTest::Run({ "pactl", "load-module", "module-sine", "sink=one", "frequency=440" }));
    auto const loud = Listen(*capture, 5s, true);
    EXPECT_GT(loud.floats, 0u);
    EXPECT_GT(loud.peak, kHeard);
    capture->Stop();
    EXPECT_EQ(capture->State(), AudioCaptureState::Stopped);
}

TEST_F(AudioCapturePulse, FollowsTheDefaultOutputToASinkOfAnOddFormat)
{
    ASSERT_TRUE(StartServer());
    auto capture = MakePulseAudioCapture();
    capture->Start();
    ASSERT_TRUE(WaitUntil([&] { return capture->SourceName() == "one.monitor"; }, 10s));
    ASSERT_TRUE(CaptureTest::Run({ "pactl", "load-module", "module-sine", "sink=two", "frequency=1000" }));
    // The tone goes to sink two while the capture records one's monitor, so the peak stays under
    // 0.001.
    EXPECT_LT(Listen(*capture, 300ms).peak, 0.001f) << "the tone plays on the other sink";

    ASSERT_TRUE(CaptureTest::Run({ "pactl", "set-default-sink", "two" }));
    // Changing the default sink moves the capture to the new monitor without restarting it. The
    // state is then awaited again, because recording from the new source can lag behind the name.
    ASSERT_TRUE(WaitUntil([&] { return capture->SourceName() == "two.monitor"; }, 5s));
    ASSERT_TRUE(WaitUntil([&] { return capture->State() == AudioCaptureState::Recording; }, 5s));
    auto const loud = Listen(*capture, 5s, true);
    EXPECT_GT(loud.peak, kHeard) << "mono 8 kHz integers reach the engine as stereo floats";
}

TEST_F(AudioCapturePulse, AServerThatGoesAwayIsFoundAgainWhenItComesBack)
{
    ASSERT_TRUE(StartServer());
    auto capture = MakePulseAudioCapture();
    capture->Start();
    ASSERT_TRUE(WaitUntil([&] { return capture->State() == AudioCaptureState::Recording; }, 10s));
    StopServer();
    ASSERT_TRUE(WaitUntil([&] { return capture->State() == AudioCaptureState::Connecting; }, 5s));
    // While the capture is disconnected, it reports an empty source name.
    EXPECT_EQ(capture->SourceName(), "");
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(WaitUntil([&] { return capture->State() == AudioCaptureState::Recording; }, 10s));
    EXPECT_EQ(capture->SourceName(), "one.monitor");
    auto const before = std::chrono::steady_clock::now();
    // Destroying the capture is timed, and must finish in under a second.
    capture.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "stopping never waits on the server";
}
