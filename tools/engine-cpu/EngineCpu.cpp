// Processor time of the music and screen engines over a stretch of time in
// each mode, against idle (engines started, no mode) in the same run:
// music with silence, music with a tone (PulseAudio's sine module on the
// default output), screen colours (DISPLAY). The frame thread of the worker
// is not part of it: it costs the same in both engine modes.
//
// Usage: tessera-engine-cpu [seconds per mode, default 60]
// Environment: PULSE_SERVER (a server with a null sink), DISPLAY.
#include "lighting/engines/LightingEngines.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace Tessera;

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto const seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string Pactl(std::vector<std::string> words)
{
    words.insert(words.begin(), "pactl");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    posix_spawnp(&pid, "pactl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return out;
}

double Measure(LightingEngines& engines, int flags, int seconds, char const* name, double idle)
{
    engines.ApplyLightFlags(flags);
    std::this_thread::sleep_for(std::chrono::seconds(1)); // start-up is not the steady cost
    double const before = CpuSeconds();
    auto const start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double const percent = 100.0 * (CpuSeconds() - before) / wall;
    if (idle < 0)
        std::printf("%-16s %6.2f %% of one core\n", name, percent);
    else
        std::printf("%-16s %6.2f %% of one core (%.2f points above idle)\n", name, percent, percent - idle);
    std::fflush(stdout);
    return percent;
}

}

int main(int argc, char** argv)
{
    int const seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    LiveKeyColors live;
    KeyboardModelState model;
    model.rowCount = 6;
    model.columnCount = 21;
    live.SetGrid(model);
    auto engines = LightingEngines::MakeDefault(live);
    engines->SetKeyGrid(6, 21);
    engines->Start();

    double const idle = Measure(*engines, 0, seconds, "idle", -1);
    Measure(*engines, kEngineFlagMusic, seconds, "music, silence", idle);
    std::string const module = Pactl({ "load-module", "module-sine", "frequency=440" });
    Measure(*engines, kEngineFlagMusic, seconds, "music, tone", idle);
    if (!module.empty())
        Pactl({ "unload-module", module.substr(0, module.find('\n')) });
    for (int ms : kScreenSampleTimes) {
        engines->Screen().SetSampleTime(ms);
        Measure(*engines, kEngineFlagScreen, seconds, ("screen " + std::to_string(ms) + " ms").c_str(), idle);
    }
    engines->Stop();
    return 0;
}
