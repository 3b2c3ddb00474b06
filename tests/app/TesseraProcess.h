#pragma once

// The tessera executable of the build's program folder, run as a process,
// and the requests a test's own instance receives from it.

#include "platform/SingleInstance.h"

#include <test_support/Paths.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace ProcessTest {

struct Run {
    int exitCode { -1 };
    std::string output; // standard output and error
};

inline Run RunTessera(std::string const& arguments)
{
    std::string command = "'" + (TestSupport::dist_dir() / "tessera").string() + "' " + arguments + " 2>&1";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A request is answered before it is handed on: wait for it (the bound only
// ends a failing test).
inline std::vector<Tessera::InstanceMessage> TakeQueued(Tessera::InstanceInbox& inbox, size_t count)
{
    std::vector<Tessera::InstanceMessage> taken;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (taken.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (auto const& message : inbox.TakeQueued())
            taken.push_back(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return taken;
}

}
