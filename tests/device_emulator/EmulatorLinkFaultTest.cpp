// The emulator daemon as a process that is away at start, killed and started again, or
// frozen: the device monitor finds it again and says so, and the hidapi library waits for
// it no longer than a real device read would.
#include "EmulatorProcess.h"
#include "platform/DeviceMonitor.h"

#include <test_support/Collected.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <hidapi/hidapi.h>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using DeviceEmulatorTest::EmulatorProcess;
using namespace Tessera;

namespace {

using TestSupport::kWaitBound;

// What the monitor reports on its thread.
using Events = TestSupport::Collected<DeviceChangeEvent>;

// Whether an event of `kind` (and, when given, with a name containing `part`) came.
bool WaitForEvent(Events& events, DeviceChangeKind kind, std::string const& part = {})
{
    return events.WaitForOne([&](DeviceChangeEvent const& event) {
        return event.kind == kind && event.interfaceName.find(part) != std::string::npos;
    });
}

// The process serving `socketPath`, from the socket's peer credentials.
pid_t DaemonPid(std::string const& socketPath)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ucred peer {};
    socklen_t length = sizeof peer;
    bool known = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    close(fd);
    return known ? peer.pid : -1;
}

// kill() only sends SIGSTOP: until the kernel has stopped every thread of
// the daemon, it may still serve a request on the other core. True once each
// thread shows state T (stopped), false after `timeout`.
bool WaitUntilStopped(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    auto const tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool allStopped = true;
        std::error_code error;
        for (auto const& task : std::filesystem::directory_iterator(tasks, error)) {
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // "pid (comm) state ...": the state follows the last ')'.
            auto const close = line.rfind(')');
            if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T')
                allStopped = false;
        }
        if (!error && allStopped)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class EmulatorLinkFault : public testing::Test {
protected:
    TestSupport::TempDir m_dir;
    std::string m_socket = (m_dir / "emulator.sock").string();
    TestSupport::ScopedEnv m_env { "TESSERA_EMULATOR_SOCKET", m_socket };
    std::optional<EmulatorProcess> m_daemon;

    ::testing::AssertionResult StartDaemon(std::vector<std::string> options = { "--model", "301" })
    {
        m_daemon.reset();
        m_daemon.emplace(m_socket, std::move(options));
        if (!m_daemon->IsReady())
            return ::testing::AssertionFailure() << "the daemon did not start";
        return ::testing::AssertionSuccess();
    }

    // The monitor's watch is registered once the daemon counts a watcher.
    bool WaitForWatcher() const
    {
        auto deadline = std::chrono::steady_clock::now() + kWaitBound;
        while (std::chrono::steady_clock::now() < deadline) {
            auto dump = m_daemon->ControlOutput({ "dump" });
            if (dump && dump->find("\"watchers\":1") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The daemon follows the monitor again: an arrival comes through.
    void ExpectArrivalOfTheCable(Events& events)
    {
        ASSERT_TRUE(WaitForWatcher());
        ASSERT_TRUE(m_daemon->Control({ "plug", "cable" }));
        EXPECT_TRUE(WaitForEvent(events, DeviceChangeKind::Arrival, "&MI_02#"));
    }
};

}

TEST_F(EmulatorLinkFault, ADaemonAbsentAtStartIsFollowedOnceItRuns)
{
    Events events;
    auto monitor = CreateEmulatorDeviceMonitor(m_socket);
    ASSERT_TRUE(monitor->Start(events.Adder()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few attempts fail meanwhile
    ASSERT_TRUE(StartDaemon());
    EXPECT_TRUE(WaitForEvent(events, DeviceChangeKind::Reconnected));
    ExpectArrivalOfTheCable(events);
    monitor->Stop();
}

TEST_F(EmulatorLinkFault, ADaemonKilledAndStartedAgainIsFollowedAgain)
{
    ASSERT_TRUE(StartDaemon());
    Events events;
    auto monitor = CreateEmulatorDeviceMonitor(m_socket);
    ASSERT_TRUE(monitor->Start(events.Adder()));
    pid_t pid = DaemonPid(m_socket);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0); // leaves its socket file behind
    ASSERT_TRUE(StartDaemon());
    EXPECT_TRUE(WaitForEvent(events, DeviceChangeKind::Reconnected));
    ExpectArrivalOfTheCable(events);
    monitor->Stop();
}

namespace {

// The library functions the program uses, loaded the way it loads them.
struct HidLibrary {
    void* handle = dlopen(EmulatorProcess::HidLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    template<typename F>
    F Get(char const* name) const { return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr; }
    decltype(&::hid_enumerate) enumerate = Get<decltype(&::hid_enumerate)>("hid_enumerate");
    decltype(&::hid_free_enumeration) free_enumeration = Get<decltype(&::hid_free_enumeration)>("hid_free_enumeration");
    decltype(&::hid_open_path) open_path = Get<decltype(&::hid_open_path)>("hid_open_path");
    decltype(&::hid_write) write = Get<decltype(&::hid_write)>("hid_write");
    decltype(&::hid_read_timeout) read_timeout = Get<decltype(&::hid_read_timeout)>("hid_read_timeout");
    decltype(&::hid_close) close = Get<decltype(&::hid_close)>("hid_close");
    ~HidLibrary()
    {
        if (handle)
            dlclose(handle);
    }

    // The path of the cable's command interface (vendor page 0xFF02).
    std::string CommandInterface() const
    {
        std::string path;
        auto* list = enumerate(0, 0);
        for (auto* info = list; info; info = info->next) {
            if (info->usage_page == 0xFF02 && info->usage == 2)
                path = info->path;
        }
        free_enumeration(list);
        return path;
    }
};

std::vector<unsigned char> StatusQuery()
{
    std::vector<unsigned char> report(65, 0);
    unsigned char const query[] = { 0xAA, 0x55, 0xCC, 0x33, 0x0E };
    std::copy(std::begin(query), std::end(query), report.begin() + 1);
    return report;
}

}

TEST_F(EmulatorLinkFault, AFrozenDaemonLooksLikeASilentKeyboardAndAnswersRightOnceItThaws)
{
    ASSERT_TRUE(StartDaemon({ "--model", "301", "--cable" }));
    HidLibrary hid;
    ASSERT_NE(hid.handle, nullptr) << dlerror();
    std::string path = hid.CommandInterface();
    ASSERT_FALSE(path.empty());
    hid_device* device = hid.open_path(path.c_str());
    ASSERT_NE(device, nullptr);
    auto query = StatusQuery();
    unsigned char reply[64] {};
    ASSERT_EQ(hid.write(device, query.data(), query.size()), 65);
    ASSERT_EQ(hid.read_timeout(device, reply, sizeof reply, 1000), 64);

    pid_t pid = DaemonPid(m_socket);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitUntilStopped(pid)) << "the daemon did not stop";
    EXPECT_EQ(hid.write(device, query.data(), query.size()), -1);
    EXPECT_EQ(hid.read_timeout(device, reply, sizeof reply, 100), 0);
    EXPECT_EQ(hid.enumerate(0, 0), nullptr);
    EXPECT_EQ(hid.open_path(path.c_str()), nullptr);
    ASSERT_EQ(kill(pid, SIGCONT), 0);

    // The late answers to the two requests above are skipped, not taken for new ones.
    std::fill(std::begin(reply), std::end(reply), 0);
    EXPECT_EQ(hid.write(device, query.data(), query.size()), 65);
    EXPECT_EQ(hid.read_timeout(device, reply, sizeof reply, 1000), 64);
    EXPECT_EQ(reply[6], 3) << "link state of the cable";
    EXPECT_EQ(hid.CommandInterface(), path);
    hid.close(device);
}
