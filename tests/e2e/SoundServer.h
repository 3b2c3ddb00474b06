#pragma once

// A private sound server for the end-to-end tests: a PulseAudio daemon of
// its own folder whose only outputs are two null sinks ("one", the default,
// and "two"), with the clients' environment that reaches it, and tones
// played into it with pacat.
#include "ChildProcess.h"
#include "DesktopSession.h"
#include "PageDriving.h"

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace E2e {

class SoundServer {
public:
    static constexpr int kRate = 48000;

    // Nothing runs until Start; the clients may be told the address before.
    explicit SoundServer(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
        std::filesystem::create_directories(m_folder / "home");
        std::ofstream(m_folder / "server.pa") << "load-module module-native-protocol-unix socket=" << Socket() << " auth-anonymous=1\n"
                                              << "load-module module-null-sink sink_name=one\n"
                                              << "load-module module-null-sink sink_name=two\n"
                                              << "set-default-sink one\n";
    }

    // Empty when pulseaudio, pactl or pacat is missing, else "".
    static std::string MissingTool()
    {
        for (char const* tool : { "pulseaudio", "pactl", "pacat" }) {
            if (Which(tool) == tool)
                return tool;
        }
        return {};
    }

    // What a client needs to find this server.
    std::vector<std::string> ClientEnvironment() const
    {
        return { "PULSE_SERVER=unix:" + Socket(), "PULSE_RUNTIME_PATH=" + (m_folder / "runtime").string() };
    }

    // Starts the daemon and waits until it answers.
    bool Start()
    {
        m_daemon = ChildProcess::Start({ .argv = { Which("pulseaudio"), "-n", "-F", (m_folder / "server.pa").string(), "--daemonize=no",
                                             "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit" },
            .env = Environment(), .logFile = (m_folder / "pulseaudio.log").string() });
        return m_daemon && DesktopSession::WaitFor([this] { return Pactl({ "info" }); }, kStartTimeoutMs);
    }

    // Ends the daemon at once, as a crash would (no goodbye to its clients),
    // and waits for its end.
    void Kill()
    {
        if (!m_daemon)
            return;
        ::kill(m_daemon->Pid(), SIGKILL);
        m_daemon->WaitExit(kStartTimeoutMs);
        m_daemon.reset();
    }

    bool Pactl(std::vector<std::string> words) const
    {
        words.insert(words.begin(), Which("pactl"));
        return RunToEnd(words, Environment(), 10000).exitCode == 0;
    }

    // Writes `seconds` of a sine of `frequency` Hz at `amplitude` (full
    // scale 1) as raw mono 32-bit floats at kRate.
    std::filesystem::path Tone(double frequency, float amplitude, int seconds) const
    {
        auto const path = m_folder / ("tone-" + std::to_string(static_cast<int>(frequency)) + ".raw");
        std::vector<float> samples(static_cast<std::size_t>(kRate) * static_cast<std::size_t>(seconds));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
        return path;
    }

    // Plays a file of Tone on `sink` until it ends or the player is stopped.
    std::unique_ptr<ChildProcess> Play(std::filesystem::path const& tone, std::string const& sink) const
    {
        return ChildProcess::Start({ .argv = { Which("pacat"), "--playback", "--raw", "--format=float32le", "--rate=" + std::to_string(kRate),
                                         "--channels=1", "--device=" + sink, tone.string() },
            .env = Environment(), .logFile = (m_folder / "pacat.log").string() });
    }

private:
    std::string Socket() const { return (m_folder / "native").string(); }
    std::vector<std::string> Environment() const
    {
        auto environment = ClientEnvironment();
        environment.push_back("HOME=" + (m_folder / "home").string());
        environment.push_back("XDG_RUNTIME_DIR=" + m_folder.string());
        environment.push_back("PATH=/usr/bin:/bin");
        return environment;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<ChildProcess> m_daemon;
};

}
