// The instance socket as other processes see it: which requests get through,
// and clients that stall or flood it.
#include "InstanceTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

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

// Long enough that no silent client expires while a test looks at it; the
// expiry itself has a test of its own with a short time-out.
constexpr std::chrono::milliseconds kHeldForTheTest { 600'000 };

class InstanceServerTest : public UnixInstance {
protected:
    std::vector<std::string> m_reports;
    std::mutex m_reportMutex;
    std::condition_variable m_reported;
    UnixSingleInstance m_first { L"Tessera",
        [this](std::string const& text) {
            std::lock_guard lock(m_reportMutex);
            m_reports.push_back(text);
            m_reported.notify_all();
        },
        kHeldForTheTest };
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
    // The reports once `count` are in (a refusal is logged after its answer);
    // the bound only ends a failing test.
    std::vector<std::string> Reports(size_t count)
    {
        std::unique_lock lock(m_reportMutex);
        m_reported.wait_for(lock, kDeliveryBound, [&] { return m_reports.size() >= count; });
        return m_reports;
    }
};

size_t OpenDescriptors()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Lowers this process's descriptor limit and takes all descriptors but one,
// which the next socket gets; the server's accept then finds none left.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        getrlimit(RLIMIT_NOFILE, &m_original);
        rlimit low = m_original;
        low.rlim_cur = OpenDescriptors() + 16;
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(fd);
        Free(1);
    }
    ~DescriptorsUsedUp()
    {
        Free(m_taken.size());
        setrlimit(RLIMIT_NOFILE, &m_original);
    }
    void Free(size_t count)
    {
        for (; count > 0 && !m_taken.empty(); --count) {
            close(m_taken.back());
            m_taken.pop_back();
        }
    }

private:
    rlimit m_original {};
    std::vector<int> m_taken;
};

std::chrono::nanoseconds ProcessorTime()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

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
    ScopedHandler handler(m_first.Inbox(), received.Adder());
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

TEST(InstanceRequest, ReadOnlyWithSingleSpacesAndEachNumberInItsRange)
{
    struct Case {
        char const* line;
        std::optional<InstanceMessage> expected;
    };
    Case const cases[] = {
        { "MSG 1691 0 610", InstanceMessage { kQuitMessage, 0, kQuitParam } },
        { "MSG 4294967295 18446744073709551615 -9223372036854775808",
            InstanceMessage { 4294967295u, 18446744073709551615u, std::numeric_limits<int64_t>::min() } },
        { "MSG 4294968987 0 610", std::nullopt }, // the quit message plus 2^32
        { "MSG 0 18446744073709551616 0", std::nullopt },
        { "MSG 0 0 9223372036854775808", std::nullopt },
        { "MSG 0 0 -9223372036854775809", std::nullopt },
        { "MSG -1 0 0", std::nullopt },
        { "MSG 0 -1 0", std::nullopt },
        { "MSG +1 0 0", std::nullopt },
        { "MSG  0 0 0", std::nullopt },
        { "MSG 0 0 0 ", std::nullopt },
        { " MSG 0 0 0", std::nullopt },
        { "MSG 0 0 1x", std::nullopt },
        { "MSG 0 0", std::nullopt },
        { "MSG 0\t0 0", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseInstanceRequest(c.line), c.expected);
    }
}

TEST_F(InstanceServerTest, MalformedOrOverlongRequestsAreRefusedAndLoggedWithoutControlCharacters)
{
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    std::string const overlong = "MSG 0 0 " + std::string(InstanceServer::kMaxRequestBytes, '0');
    std::string const requests[] = { "MSG 1 2\n", "MSG 0 0 0 0\n", "msg 0 0 0\n", "MSG 0 0 x\n", "MSG 0 0 \x1b[2J\r\\\n",
        overlong };
    for (std::string const& request : requests) {
        SCOPED_TRACE(request);
        int fd = ConnectRaw(m_socket);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        EXPECT_EQ(ReadUntilClosed(fd, std::chrono::seconds(5)), "ERR\n");
        close(fd);
    }
    EXPECT_TRUE(m_first.Inbox().TakeQueued().empty());
    auto reports = Reports(std::size(requests));
    ASSERT_EQ(reports.size(), std::size(requests));
    EXPECT_NE(reports[4].find("(MSG 0 0 \\x1b[2J\\x0d\\x5c)"), std::string::npos) << reports[4];
    for (auto const& report : reports) {
        EXPECT_TRUE(std::none_of(report.begin(), report.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << report;
    }
}

// Nothing handles requests yet and the queue is full: the sender hears ERR,
// not an OK for a message that is then lost, and the refusal is logged.
TEST_F(InstanceServerTest, ARequestTheInboxCannotTakeIsAnsweredErrAndLogged)
{
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    for (size_t i = 0; i < InstanceInbox::kMaxQueued; ++i)
        ASSERT_TRUE(m_first.Inbox().Deliver({ kRaiseWindowMessage, 0, 0 }));
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::Failed);
    auto reports = Reports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("could not take a request from another process (MSG 1691 0 610)"), std::string::npos)
        << reports[0];
    EXPECT_EQ(m_first.Inbox().TakeQueued().size(), InstanceInbox::kMaxQueued);
}

// With no descriptor left for a waiting client the listening socket stays
// readable; the server rests instead of spinning on it, and serves the client
// once descriptors are free again.
TEST_F(InstanceServerTest, NoDescriptorForAClientIsWaitedOutWithoutSpinning)
{
    RaiseWaiter waiter;
    ScopedHandler handler(m_first.Inbox(), waiter.Handler());
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    // Checked once descriptors are free again: a failing check needs some.
    int fd = -1;
    std::chrono::nanoseconds spent {};
    {
        DescriptorsUsedUp usedUp;
        fd = ConnectRaw(m_socket);
        auto const before = ProcessorTime();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        spent = ProcessorTime() - before;
    }
    ASSERT_GE(fd, 0);
    // A spinning server would take most of a core in that second.
    EXPECT_LT(spent, std::chrono::milliseconds(200));
    ASSERT_EQ(write(fd, "MSG 0 0 0\n", 10), 10);
    EXPECT_EQ(ReadUntilClosed(fd, std::chrono::seconds(10)), "OK\n");
    EXPECT_TRUE(waiter.Wait());
    close(fd);
}

// With silent clients held, the oldest makes room for a client that finds no
// descriptor left.
TEST_F(InstanceServerTest, NoDescriptorForAClientDropsTheOldestSilentOne)
{
    RaiseWaiter waiter;
    ScopedHandler handler(m_first.Inbox(), waiter.Handler());
    ASSERT_EQ(m_first.Claim(), Role::Primary);
    auto silent = ConnectSilent(3);
    // The server has taken them all once a request behind them is answered.
    int probe = ConnectRaw(m_socket);
    ASSERT_EQ(write(probe, "MSG 0 0 0\n", 10), 10);
    ASSERT_EQ(ReadUntilClosed(probe, std::chrono::seconds(10)), "OK\n");
    close(probe);
    // Checked once descriptors are free again: a failing check needs some.
    int fd = -1;
    std::string answer;
    {
        DescriptorsUsedUp usedUp;
        fd = ConnectRaw(m_socket);
        if (fd >= 0 && write(fd, "MSG 0 0 0\n", 10) == 10)
            answer = ReadUntilClosed(fd, std::chrono::seconds(10));
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(answer, "OK\n");
    EXPECT_FALSE(StillHeld(silent.front()));
    EXPECT_TRUE(StillHeld(silent.back()));
    close(fd);
    CloseAll(silent);
}

// The silent clients are checked to be still connected after the raise came
// through: it was served while they were all held, not after they timed out.
TEST_F(InstanceServerTest, SilentClientsDoNotDelayASecondStart)
{
    RaiseWaiter waiter;
    ScopedHandler handler(m_first.Inbox(), waiter.Handler());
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
    ScopedHandler handler(m_first.Inbox(), waiter.Handler());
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

TEST_F(UnixInstance, AStalledClientIsDroppedAfterItsTime)
{
    UnixSingleInstance first(L"Tessera", {}, std::chrono::milliseconds(100));
    ASSERT_EQ(first.Claim(), Role::Primary);
    int fd = ConnectRaw(UnixSingleInstance::InstanceFolder(L"Tessera") + "instance.sock");
    ASSERT_EQ(write(fd, "MSG 0", 5), 5); // and nothing more
    // Closed without an answer; the bound only ends a failing test.
    EXPECT_EQ(ReadUntilClosed(fd, std::chrono::seconds(10)), "");
    EXPECT_FALSE(StillHeld(fd));
    close(fd);
    EXPECT_TRUE(first.Inbox().TakeQueued().empty());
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
