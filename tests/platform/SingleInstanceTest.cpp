/*
 * Tests single-instance behaviour at two levels: the in-process inbox, and the Unix implementation
 * where the first Claim on a name becomes primary and later claimers or clients reach it over a
 * socket. Messages go through the inbox, which queues them until a handler is set and then hands
 * them over in order, with a cap on the queue. The UnixInstance fixture tests create several
 * UnixSingleInstance objects in one process. Some start separate probe processes with StartProbe
 * and compare the text each one prints via FinishProbe, so that crashes and races between real
 * processes are covered too.
 */
#include "InstanceTestSupport.h"

#include "platform/FakeSingleInstance.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// The first two messages arrive with no handler and are held. Setting the handler flushes them
// ahead of the third, so Take sees all three in send order and the queue is left empty.
TEST(InstanceInbox, QueuesUntilAHandlerIsInstalledThenDeliversInOrder)
{
    InstanceInbox inbox;
    EXPECT_TRUE(inbox.Deliver({ kRaiseWindowMessage, 0, 0 }));
    EXPECT_TRUE(inbox.Deliver({ kQuitMessage, 0, kQuitParam }));
    Received received;
    inbox.SetHandler(received.Adder());
    EXPECT_TRUE(inbox.Deliver({ kRunKeyFunctionMessage, 0, 7 }));
    std::vector<InstanceMessage> expected {
        { kRaiseWindowMessage, 0, 0 }, { kQuitMessage, 0, kQuitParam }, { kRunKeyFunctionMessage, 0, 7 }
    };
    EXPECT_EQ(received.Take(expected.size()), expected);
    EXPECT_TRUE(inbox.TakeQueued().empty());
}

TEST(InstanceInbox, BoundedQueueRefusesWhenFull)
{
    InstanceInbox inbox;
    // The queued messages carry lParam 0 through kMaxQueued-1. The quit past the cap is refused,
    // and the front still holding lParam 0 shows that the oldest entries are kept.
    for (size_t i = 0; i < InstanceInbox::kMaxQueued; ++i)
        EXPECT_TRUE(inbox.Deliver({ kRunKeyFunctionMessage, 0, static_cast<int64_t>(i) }));
    EXPECT_FALSE(inbox.Deliver({ kQuitMessage, 0, kQuitParam }));
    auto queued = inbox.TakeQueued();
    ASSERT_EQ(queued.size(), InstanceInbox::kMaxQueued);
    EXPECT_EQ(queued.front().lParam, 0);
}

// The answer goes out before the handler acts, and the handler cannot be
// taken away in between: removing it waits until the message is handled.
TEST(InstanceInbox, TryDeliverAnswersFirstAndKeepsTheHandlerUntilItRan)
{
    InstanceInbox inbox;
    std::vector<std::string> order;
    inbox.SetHandler([&](InstanceMessage const&) { order.push_back("handled"); });
    std::thread remover;
    bool taken = inbox.TryDeliver({ kRaiseWindowMessage, 0, 0 }, [&](bool answer) {
        order.push_back(answer ? "OK" : "ERR");
        // The remover starts inside the answer callback, between the answer and the handling. If
        // SetHandler({}) did not wait for the handler to finish, "handled" would be missing from
        // order.
        remover = std::thread([&] { inbox.SetHandler({}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // time for the remover to get in
    });
    // Joined only after TryDeliver returns, because the thread object is assigned inside the
    // callback.
    remover.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(order, (std::vector<std::string> { "OK", "handled" }));
    EXPECT_TRUE(inbox.TakeQueued().empty());
}

TEST(InstanceInbox, TryDeliverSaysNoAndTakesNothingWhenTheQueueIsFull)
{
    InstanceInbox inbox;
    for (size_t i = 0; i < InstanceInbox::kMaxQueued; ++i) {
        bool answered = false;
        // lParam starts at 1, so the last queued entry has lParam kMaxQueued. The check below then
        // shows the refused quit did not replace it.
        EXPECT_TRUE(inbox.TryDeliver({ kRunKeyFunctionMessage, 0, static_cast<int64_t>(i + 1) }, [&](bool taken) { answered = taken; }));
        EXPECT_TRUE(answered);
    }
    std::optional<bool> answer;
    // On refusal the callback still runs, with false, so a sender is always answered.
    EXPECT_FALSE(inbox.TryDeliver({ kQuitMessage, 0, kQuitParam }, [&](bool taken) { answer = taken; }));
    EXPECT_EQ(answer, false);
    auto queued = inbox.TakeQueued();
    ASSERT_EQ(queued.size(), InstanceInbox::kMaxQueued);
    EXPECT_EQ(queued.back().lParam, static_cast<int64_t>(InstanceInbox::kMaxQueued));
}

TEST(FakeInstance, SecondaryRecordsTheRaiseRequest)
{
    // A fake built as secondary records in sent the raise request that a real second start would
    // send.
    FakeSingleInstance fake(Role::Secondary);
    EXPECT_EQ(fake.Claim(), Role::Secondary);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].message, kRaiseWindowMessage);
}

TEST_F(UnixInstance, SecondStartRaisesTheFirstAndMessagesReachItsHandler)
{
    UnixSingleInstance first(L"Tessera");
    Received received;
    // The handler is set before Claim, so the raise from the second start is delivered, not
    // queued. That is why it comes first in expected.
    first.Inbox().SetHandler(received.Adder());
    ASSERT_EQ(first.Claim(), Role::Primary);

    UnixSingleInstance second(L"Tessera");
    EXPECT_EQ(second.Claim(), Role::Secondary);
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::Delivered);
    EXPECT_EQ(client.Send({ kRunKeyFunctionMessage, 0, 42 }), SendResult::Delivered);
    std::vector<InstanceMessage> expected {
        { kRaiseWindowMessage, 0, 0 }, { kQuitMessage, 0, kQuitParam }, { kRunKeyFunctionMessage, 0, 42 }
    };
    EXPECT_EQ(received.Take(expected.size()), expected);
}

TEST_F(UnixInstance, MessagesBeforeAHandlerAreQueued)
{
    UnixSingleInstance first(L"Tessera");
    ASSERT_EQ(first.Claim(), Role::Primary);
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::Delivered);
    // No handler is set, so the quit waits in the inbox queue instead of being handled.
    auto queued = TakeQueued(first.Inbox(), 1);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], (InstanceMessage { kQuitMessage, 0, kQuitParam }));
}

TEST_F(UnixInstance, AnotherNameRunsIndependently)
{
    UnixSingleInstance first(L"Tessera");
    ASSERT_EQ(first.Claim(), Role::Primary);
    UnixSingleInstance other(L"Tessera Pro");
    EXPECT_EQ(other.Claim(), Role::Primary);
}

TEST_F(UnixInstance, SendWithoutARunningInstanceSaysSo)
{
    UnixSingleInstance client(L"Tessera");
    // NoInstance comes back both before any primary exists and after one has been destroyed, so a
    // destroyed primary no longer answers.
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::NoInstance);
    {
        UnixSingleInstance first(L"Tessera");
        ASSERT_EQ(first.Claim(), Role::Primary);
    }
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::NoInstance);
}

TEST_F(UnixInstance, GarbageRequestsAreAnsweredWithAnError)
{
    UnixSingleInstance first(L"Tessera");
    ASSERT_EQ(first.Claim(), Role::Primary);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = UnixSingleInstance::InstanceFolder(L"Tessera") + "instance.sock";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // "MSG 1 2" has only two numbers. The reply is the four bytes "ERR\n", and nothing reaches the
    // inbox.
    ASSERT_EQ(write(fd, "MSG 1 2\n", 8), 8);
    char answer[8] {};
    EXPECT_EQ(read(fd, answer, sizeof answer - 1), 4);
    EXPECT_STREQ(answer, "ERR\n");
    close(fd);
    EXPECT_TRUE(first.Inbox().TakeQueued().empty());
}

TEST_F(UnixInstance, StaleSocketAndLockFileDoNotBlock)
{
    std::string folder = UnixSingleInstance::InstanceFolder(L"Tessera");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // These are leftovers as a crashed instance would leave them: a lock file holding a process
    // id, and next to it a bound socket that nobody listens on.
    m_runtime.write("Tessera/instance.lock", "12345\n");
    // A socket file nobody listens on, as a crashed instance leaves it.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%sinstance.sock", folder.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);

    UnixSingleInstance next(L"Tessera");
    // Claim must still become primary despite the leftovers, and must serve the socket again.
    EXPECT_EQ(next.Claim(), Role::Primary);
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kRaiseWindowMessage, 0, 0 }), SendResult::Delivered);
}

TEST_F(UnixInstance, CrashedInstanceDoesNotBlockTheNextStart)
{
    // The crashing probe prints "primary" before it dies. The next Claim must not be blocked by
    // what it left behind.
    Probe crashed = StartProbe("Tessera", 0, "crash");
    EXPECT_EQ(FinishProbe(crashed), "primary\n");
    UnixSingleInstance next(L"Tessera");
    EXPECT_EQ(next.Claim(), Role::Primary);
}

TEST_F(UnixInstance, FolderOfAnotherOwnerOrOpenToOthersIsNotTrusted)
{
    // Without XDG_RUNTIME_DIR the folder falls back to /tmp/<name>-<uid>/. The process id in the
    // name keeps parallel runs apart.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    std::string name = "tessera-test-" + std::to_string(getpid());
    std::string folder = UnixSingleInstance::InstanceFolder(std::wstring(name.begin(), name.end()));
    EXPECT_EQ(folder, "/tmp/" + name + "-" + std::to_string(getuid()) + "/");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // chmod follows mkdir because the umask may have cleared bits that mkdir asked for.
    chmod(folder.c_str(), 0777);
    {
        UnixSingleInstance instance(std::wstring(name.begin(), name.end()));
        EXPECT_EQ(instance.Claim(), Role::Primary);
    }
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u); // tightened before use
    std::filesystem::remove_all(folder);
}

TEST_F(UnixInstance, ProcessesRacingForOneNameGiveExactlyOneInstance)
{
    constexpr int kProcesses = 6;
    std::vector<Probe> probes;
    for (int i = 0; i < kProcesses; ++i)
        probes.push_back(StartProbe("Tessera", 2500));
    int primaries = 0;
    int secondaries = 0;
    std::string primaryOutput;
    for (auto& probe : probes) {
        std::string output = FinishProbe(probe);
        // rfind at position 0 tests for a prefix. The primary's output goes on to report the
        // raises it heard.
        if (output.rfind("primary\n", 0) == 0) {
            ++primaries;
            primaryOutput = output;
        } else if (output == "secondary\n") {
            ++secondaries;
        }
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(secondaries, kProcesses - 1);
    // Each of the five secondaries raised the primary exactly once.
    EXPECT_EQ(primaryOutput, "primary\nraised " + std::to_string(kProcesses - 1) + "\n");
}
