#pragma once

// A D-Bus daemon of the test's own, started with the session configuration;
// stopped when the object goes. Header-only, for the tests of the platform
// services that talk over a bus.

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace PlatformTest {

inline constexpr char kDbusDaemon[] = "/usr/bin/dbus-daemon";

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    PrivateBus(PrivateBus const&) = delete;
    PrivateBus& operator=(PrivateBus const&) = delete;

    static bool Installed() { return access(kDbusDaemon, X_OK) == 0; }

    // Starts the daemon; true once it printed its address.
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::string printAddress = "--print-address=" + std::to_string(fds[1]);
            execl(kDbusDaemon, "dbus-daemon", "--session", "--nofork", "--nopidfile", printAddress.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buffer[512] = {};
        FILE* in = fdopen(fds[0], "r");
        bool const read = in && std::fgets(buffer, sizeof buffer, in);
        if (in)
            std::fclose(in);
        m_address = buffer;
        while (!m_address.empty() && m_address.back() == '\n')
            m_address.pop_back();
        return m_pid > 0 && read && !m_address.empty();
    }

    std::string const& Address() const { return m_address; }

private:
    pid_t m_pid { -1 };
    std::string m_address;
};

}
