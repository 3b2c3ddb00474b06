// The instance socket as other processes see it: which requests get through,
// and clients that stall or flood it.
#include "InstanceTestSupport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>

namespace {

int ConnectRaw(std::string const& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the server sent before it closed, waiting at most `bound`.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds bound)
{
    std::string text;
    pollfd entry { fd, POLLIN, 0 };
    char chunk[64];
    while (poll(&entry, 1, static_cast<int>(bound.count())) > 0) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// True while the server has neither answered nor closed the connection.
bool StillHeld(int fd)
{
    pollfd entry { fd, POLLIN, 0 };
    return poll(&entry, 1, 0) == 0;
}

// Waits for a raise request; the bound only ends a failing test.
struct RaiseWaiter {
    std::mutex mutex;
    std::condition_variable arrived;
    int raises { 0 };

    InstanceInbox::Handler Handler()
    {
        return [this](InstanceMessage const& message) {
            std::lock_guard lock(mutex);
            raises += message.message == kRaiseWindowMessage;
            arrived.notify_all();
        };
    }
    bool Wait()
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [this] { return raises > 0; });
    }
};

class InstanceServerTest : public UnixInstance {
protected:
    std::vector<std::string> m_reports;
    std::mutex m_reportMutex;
    UnixSingleInstance m_first { L"Tessera", [this](std::string const& text) {
                                    std::lock_guard lock(m_reportMutex);
                                    m_reports.push_back(text);
                                } };
    std::string m_socket = UnixSingleInstance::InstanceFolder(L"Tessera") + "instance.sock";

    std::vector<int> ConnectSilent(size_t count)
    {
        std::vector<int> fds;
        for (size_t i = 0; i < count; ++i)
            fds.push_back(ConnectRaw(m_socket));
        return fds;
    }
    static void CloseAll(std::vector<int> const& fds)
    {
        for (int fd : fds)
            close(fd);
    }
};

}

TEST_F(InstanceServerTest, OnlyRaiseQuitAndKeyFunctionsInRangeAreDelivered)
{
    struct Case {
        char const* what;
        InstanceMessage message;
        bool delivered;
    };
    Case const cases[] = {
        { "raise", { kRaiseWindowMessage, 0, 0 }, true },
        { "quit", { kQuitMessage, 0, kQuitParam }, true },
        { "smallest key function", { kRunKeyFunctionMessage, 0, kMinKeyFunctionId }, true },
        { "largest key function", { kRunKeyFunctionMessage, 0, kMaxKeyFunctionId }, true },
        { "raise with a parameter", { kRaiseWindowMessage, 0, 1 }, false },
        { "quit with another lParam", { kQuitMessage, 0, kQuitParam + 1 }, false },
        { "quit with a wParam", { kQuitMessage, 1, kQuitParam }, false },
        { "key function 0", { kRunKeyFunctionMessage, 0, 0 }, false },
        { "negative key function", { kRunKeyFunctionMessage, 0, -1 }, false },
        { "key function past 32 bits", { kRunKeyFunctionMessage, 0, 4294967297 }, false },
        { "key function with a wParam", { kRunKeyFunctionMessage, 7, 1 }, false },
        { "end the message loop (18)", { 18, 0, 0 }, false },
        { "close the window (16)", { 16, 0, 0 }, false },
        { "tray callback", { 1690, 0, 0x202 }, false },
        { "window command", { 0x111, 100, 0 }, false },
    };
    Received received;
    m_first.Inbox().SetHandler(received.Handler());
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    UnixSingleInstance client(L"Tessera");
    std::vector<InstanceMessage> expected;
    size_t refused = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(client.Send(c.message), c.delivered ? SendResult::Delivered : SendResult::Failed);
        if (c.delivered)
            expected.push_back(c.message);
        else
            ++refused;
    }
    EXPECT_EQ(received.Take(expected.size()), expected);
    std::lock_guard lock(m_reportMutex);
    ASSERT_EQ(m_reports.size(), refused);
    EXPECT_NE(m_reports.back().find("(MSG 273 100 0)"), std::string::npos) << m_reports.back();
}

TEST_F(InstanceServerTest, MalformedOrOverlongRequestsAreRefused)
{
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    std::string const overlong = "MSG 0 0 " + std::string(InstanceServer::kMaxRequestBytes, '0');
    for (std::string const& request : { std::string("MSG 1 2\n"), std::string("MSG 0 0 0 0\n"), std::string("msg 0 0 0\n"),
             std::string("MSG 0 0 x\n"), overlong }) {
        SCOPED_TRACE(request);
        int fd = ConnectRaw(m_socket);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        EXPECT_EQ(ReadUntilClosed(fd, std::chrono::seconds(5)), "ERR\n");
        close(fd);
    }
    EXPECT_TRUE(m_first.Inbox().TakeQueued().empty());
}

// The silent clients are checked to be still connected after the raise came
// through: it was served while they were all held, not after they timed out.
TEST_F(InstanceServerTest, SilentClientsDoNotDelayASecondStart)
{
    RaiseWaiter waiter;
    m_first.Inbox().SetHandler(waiter.Handler());
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    auto silent = ConnectSilent(50);
    ASSERT_EQ(std::count(silent.begin(), silent.end(), -1), 0);

    UnixSingleInstance second(L"Tessera");
    EXPECT_EQ(second.Claim(), Role::Secondary);
    ASSERT_TRUE(waiter.Wait());
    for (int fd : silent)
        EXPECT_TRUE(StillHeld(fd));
    CloseAll(silent);
}

TEST_F(InstanceServerTest, MoreSilentClientsThanTheCapMakeRoomForNewOnes)
{
    RaiseWaiter waiter;
    m_first.Inbox().SetHandler(waiter.Handler());
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    auto silent = ConnectSilent(3 * InstanceServer::kMaxClients);

    UnixSingleInstance second(L"Tessera");
    EXPECT_EQ(second.Claim(), Role::Secondary);
    EXPECT_TRUE(waiter.Wait());
    // The newest silent ones are still held; the oldest made room.
    EXPECT_TRUE(StillHeld(silent.back()));
    EXPECT_FALSE(StillHeld(silent.front()));
    CloseAll(silent);
}

TEST_F(InstanceServerTest, AStalledClientIsDroppedAfterItsTime)
{
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    int fd = ConnectRaw(m_socket);
    ASSERT_EQ(write(fd, "MSG 0", 5), 5); // and nothing more
    EXPECT_EQ(ReadUntilClosed(fd, InstanceServer::kClientTimeout * 10), "");
    EXPECT_FALSE(StillHeld(fd));
    close(fd);
    EXPECT_TRUE(m_first.Inbox().TakeQueued().empty());
}

// The program ends the moment it handles a quit: the sender still hears OK.
TEST_F(UnixInstance, QuitIsAnsweredBeforeTheInstanceEnds)
{
    Probe probe = StartProbe("Tessera", 10000, "exit-on-quit");
    char line[32] {};
    ASSERT_TRUE(fgets(line, sizeof line, probe.output));
    ASSERT_STREQ(line, "primary\n");
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::Delivered);
    EXPECT_EQ(FinishProbe(probe), ""); // ended without waiting its 10 s
}
