#pragma once

// Shared by the single-instance tests: a collecting handler, a private runtime
// folder, and the probe process that claims a name on its own.
#include "platform/UnixSingleInstance.h"

#include <test_support/Collected.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Tessera;
using Role = SingleInstance::Role;
using SendResult = SingleInstance::SendResult;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

namespace InstanceTesting {

// A request is answered before it is handed to the inbox, so a test waits
// for what it sent; the bound only ends a failing test.
constexpr auto kDeliveryBound = TestSupport::kWaitBound;

// Collects delivered messages; the listener thread writes, the test reads.
using Received = TestSupport::Collected<InstanceMessage>;

// Installs a handler for its own lifetime. Removing it waits for a delivery
// still under way: the sender hears its answer before the handler has run.
class ScopedHandler {
public:
    ScopedHandler(InstanceInbox& inbox, InstanceInbox::Handler handler)
        : m_inbox(inbox)
    {
        m_inbox.SetHandler(std::move(handler));
    }
    ~ScopedHandler() { m_inbox.SetHandler({}); }
    ScopedHandler(ScopedHandler const&) = delete;
    ScopedHandler& operator=(ScopedHandler const&) = delete;

private:
    InstanceInbox& m_inbox;
};

// The queued messages once `count` are there (or the bound passed).
inline std::vector<InstanceMessage> TakeQueued(InstanceInbox& inbox, size_t count)
{
    std::vector<InstanceMessage> taken;
    auto deadline = std::chrono::steady_clock::now() + kDeliveryBound;
    while (taken.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (auto const& message : inbox.TakeQueued())
            taken.push_back(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return taken;
}

class UnixInstance : public testing::Test {
protected:
    TempDir m_runtime;
    ScopedEnv m_env { "XDG_RUNTIME_DIR", m_runtime.path().string() };
};

// Starts the probe process; its standard output goes to the returned stream.
struct Probe {
    pid_t pid { -1 };
    FILE* output { nullptr };
};

inline Probe StartProbe(std::string const& name, int holdMs, std::string mode = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string hold = std::to_string(holdMs);
    std::vector<char*> argv { const_cast<char*>(INSTANCE_PROBE_PATH), const_cast<char*>(name.c_str()), hold.data() };
    if (!mode.empty())
        argv.push_back(mode.data());
    argv.push_back(nullptr);
    Probe probe;
    if (posix_spawn(&probe.pid, INSTANCE_PROBE_PATH, &actions, nullptr, argv.data(), environ) != 0)
        probe.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    probe.output = fdopen(pipeFds[0], "r");
    return probe;
}

inline std::string FinishProbe(Probe& probe)
{
    std::string text;
    char buffer[256];
    while (probe.output && fgets(buffer, sizeof buffer, probe.output))
        text += buffer;
    if (probe.output)
        fclose(probe.output);
    int status = 0;
    waitpid(probe.pid, &status, 0);
    return text;
}

}

using namespace InstanceTesting;
