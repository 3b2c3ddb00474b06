/*
 * Spawns helper programs through posix_spawnp, which searches PATH and passes on the test's own
 * environment, and keeps each child's pid until the child is stopped or waited for. Stop and Wait
 * both set the pid back to -1, so whichever runs second does nothing, and the destructor always
 * calls Stop. Run starts a command and blocks until it exits. WaitUntil polls a predicate every 10
 * ms until a deadline.
 */
#pragma once

// Helper processes of the capture tests: a private PulseAudio server or X
// server, started without a shell and stopped by their process id.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Tessera::CaptureTest {

inline bool HaveProgram(std::string const& name)
{
    // Only these three folders are looked at, not PATH.
    for (char const* dir : { "/usr/bin/", "/bin/", "/usr/local/bin/" })
        if (access((std::string(dir) + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

class Process {
public:
    Process() = default;
    explicit Process(std::vector<std::string> const& words, posix_spawn_file_actions_t const* actions = nullptr) { Start(words, actions); }
    ~Process() { Stop(); }
    Process(Process const&) = delete;
    Process& operator=(Process const&) = delete;

    bool Start(std::vector<std::string> const& words, posix_spawn_file_actions_t const* actions = nullptr)
    {
        std::vector<char*> argv;
        for (auto const& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        // The argv pointers borrow the strings in words, which live until the call returns. The
        // trailing null ends the list.
        return posix_spawnp(&m_pid, argv[0], actions, nullptr, argv.data(), environ) == 0;
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        // Up to 200 polls at 10 ms give the child about two seconds to exit on SIGTERM before
        // SIGKILL and a blocking wait.
        for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    pid_t Pid() const { return m_pid; }
    // Waits for the end; the exit code, or -1.
    int Wait()
    {
        if (m_pid <= 0)
            return -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // A child ended by a signal also yields -1, so Run counts it as a failure.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid { -1 };
};

// Runs a command to its end; true on exit code 0.
inline bool Run(std::vector<std::string> const& words)
{
    Process process(words);
    return process.Wait() == 0;
}

template<typename Predicate>
bool WaitUntil(Predicate predicate, std::chrono::milliseconds limit)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        // The predicate is always checked at least once, even with a zero limit, and it is checked
        // again after each sleep before the deadline is tested.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}
