// The worker's pass over the task queue: which tasks run, when the window is
// disabled and the wait dialog closed, what an idle pass does; and the
// worker thread against a window thread that queues at the same time.
#include "FakeClock.h"
#include "WorkerFakes.h"
#include "app/worker/TaskCodes.h"
#include "app/worker/TaskWorker.h"
#include "store/DeviceDatabase.h"

#include <gtest/gtest.h>
#include <test_support/TempDir.h>

#include <chrono>
#include <thread>

using namespace Tessera;
using namespace WorkerTest;

namespace {

// Opens a database named TK301 in the temporary folder and stores light mode 3, brightness 4 and
// speed 2 as the shown mode.
class WorkerPass : public ::testing::Test, protected WorkerDoubles {
protected:
    WorkerPass()
    {
        database.OpenDatabase(dir.path().wstring(), L"TK301");
        StoreShownLightMode(database, window, 3, 4, 2);
    }

    // A linked keyboard gets connection mode 0; otherwise the mode is -1.
    void Link(bool anyDevice, bool keyboardLinked)
    {
        link.anyDevice = anyDevice;
        link.keyboardLinked = keyboardLinked;
        link.connectionMode = keyboardLinked ? 0 : -1;
    }

    // Members are initialized before the constructor body runs, so the worker exists before the
    // database is opened and the light row stored.
    TaskWorker worker { Services() };
};

}

// Light writes always queue, so both clicks stay: each pass runs one task, sends one command,
// sleeps 100 ms, and disables, enables and closes the wait dialog once.
TEST_F(WorkerPass, TwoQuickApplyClicksRunTwoLightWritesEachFollowedBy100ms)
{
    Link(true, true);
    queue.QueueTask(kTaskWriteLightMode);
    queue.QueueTask(kTaskWriteLightMode);

    worker.Run();
    EXPECT_EQ(queue.Size(), 1u);
    worker.Run();
    EXPECT_TRUE(queue.Empty());

    auto const calls = transport.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (auto const& call : calls) {
        EXPECT_EQ(call.op, "command");
        // AA 55 CC 33 07, mode 3 − 1, brightness 4 − 1, speed 2 − 1.
        EXPECT_EQ(std::vector<std::uint8_t>(call.bytes.begin(), call.bytes.begin() + 8),
            (std::vector<std::uint8_t> { 0xAA, 0x55, 0xCC, 0x33, 0x07, 0x02, 0x03, 0x01 }));
    }
    EXPECT_EQ(clock.Sleeps(), (std::vector<int> { 100, 100 }));
    EXPECT_EQ(window.disables, 2);
    EXPECT_EQ(window.enables, 2);
    EXPECT_EQ(window.waitDialogsClosed, 2);
}

// With a device but no keyboard the key write is dropped: nothing is sent, nothing sleeps and the
// window is never disabled, but its wait dialog is still closed.
TEST_F(WorkerPass, KeyMapTaskWithoutAKeyboardIsDroppedAndItsWaitDialogClosed)
{
    Link(true, false);
    queue.QueueSingleKeyWrite(0x04, 0);

    worker.Run();

    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(transport.Calls().empty());
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(window.disables, 0);
    EXPECT_EQ(window.waitDialogsClosed, 1);

    // The next connection's reload does not replay it.
    Link(true, true);
    queue.QueueTask(kTaskReloadFromKeyboard);
    worker.Run();
    // The reload sends nothing to the transport, yet it queries the battery once.
    EXPECT_TRUE(transport.Calls().empty());
    EXPECT_EQ(status.batteryQueries, 1);
}

// No device at all: even on the light page with the music flag, three passes send nothing, sleep
// never, poll never and leave the window alone.
TEST_F(WorkerPass, EmptyQueueWithoutADeviceDoesNothing)
{
    Link(false, false);
    window.page = kLightingPage;
    window.lightFlags = kLightFlagMusic;
    for (int pass = 0; pass < 3; ++pass)
        worker.Run();
    EXPECT_TRUE(transport.Calls().empty());
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(status.polls, 0);
    EXPECT_EQ(window.disables + window.enables + window.waitDialogsClosed, 0);
}

// Device discovery and update codes go to the external runner in order without a keyboard, and
// none of them closes a wait dialog.
TEST_F(WorkerPass, DeviceAndUpdateTasksRunWithoutAKeyboard)
{
    Link(false, false);
    // One at a time: a second discovery queued behind a waiting one is dropped.
    for (int code : { 1, 2, 3, 14, 15, 16, 17, 18, 19 }) {
        queue.QueueTask(code);
        while (!queue.Empty())
            worker.Run();
    }
    EXPECT_EQ(external.Codes(), (std::vector<int> { 1, 2, 3, 14, 15, 16, 17, 18, 19 }));
    EXPECT_EQ(window.waitDialogsClosed, 0);
}

// Each case is one idle pass; only "report" writes made during that pass count as frames, and a
// streamed frame is six of them.
TEST_F(WorkerPass, IdlePassSendsALiveFrameOnlyOnTheLightPageWithAnEngine)
{
    Link(true, true);
    struct Case {
        int deviceType;
        int page;
        bool visible;
        int flags;
        bool frame;
        bool poll;
    };
    // For example, type 301 on the light page with the music flag gives six reports and one poll;
    // with flags 0 it only polls, and hidden it only polls.
    std::vector<Case> const cases {
        { 301, kLightingPage, true, kLightFlagMusic, true, true },
        { 301, kLightingPage, true, kLightFlagScreen, true, true },
        { 301, kLightingPage, true, 0, false, true },
        { 301, 1, true, kLightFlagMusic, false, true },
        { 301, kLightingPage, false, kLightFlagMusic, false, true },
        { 300, kLightingPage, true, kLightFlagScreen, true, true },
        { 399, kLightingPage, true, kLightFlagMusic, true, true },
        // Type1xx keyboards stream live frames too; only Type3xx ones are polled.
        { 108, kLightingPage, true, kLightFlagMusic, true, false },
        { 200, kLightingPage, true, kLightFlagScreen, true, false },
        { 108, 1, true, kLightFlagMusic, false, false },
        { 201, kLightingPage, true, kLightFlagMusic, false, false },
        { 202, kLightingPage, true, kLightFlagMusic, false, false },
        { 400, kLightingPage, true, kLightFlagMusic, false, false },
    };
    for (auto const& c : cases) {
        window.deviceType = c.deviceType;
        window.page = c.page;
        window.visible = c.visible;
        window.lightFlags = c.flags;
        auto const before = transport.Calls().size();
        int const polls = status.polls;
        worker.Run();
        auto const calls = transport.Calls();
        std::size_t frames = 0;
        for (auto i = before; i < calls.size(); ++i)
            frames += calls[i].op == "report" ? 1 : 0;
        EXPECT_EQ(frames, c.frame ? 6u : 0u) << c.deviceType << " page " << c.page << " flags " << c.flags;
        EXPECT_EQ(status.polls, polls + (c.poll ? 1 : 0)) << c.deviceType;
    }
}

// Type 400 runs seven distinct keyboard codes; each sends nothing, yet each still closes the wait
// dialog, giving 7.
TEST_F(WorkerPass, KeyboardTasksOfUnsupportedDeviceTypesSendNothing)
{
    Link(true, true);
    window.deviceType = 400;
    for (int code : { 5, 6, 7, 8, 9, 10, 12 })
        queue.QueueTask(code);
    while (!queue.Empty())
        worker.Run();
    EXPECT_TRUE(transport.Calls().empty());
    EXPECT_EQ(window.waitDialogsClosed, 7);
}

// Runs the worker on its own thread while a second thread queues tasks and changes the window
// state in real time.
TEST(WorkerThread, RunsTasksQueuedFromAnotherThreadUntilStopped)
{
    TestSupport::TempDir dir;
    DeviceDatabase database;
    database.OpenDatabase(dir.path().wstring(), L"TK301");
    TaskQueue queue;
    FakeWindow window;
    DeviceLinkState link;
    link.anyDevice = true;
    link.keyboardLinked = true;
    link.connectionMode = 0;
    RecordingTransport transport;
    DeviceTest::FakeClock clock;
    RecordingExternal external;
    CountingStatus status;
    NoColors colors;
    TaskWorker worker(WorkerServices { queue, window, link, transport, clock, database, external, status, colors });

    // A second Start while the first thread runs is refused.
    EXPECT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start()); // started once
    constexpr int kTasks = 20;
    std::thread windowThread([&] {
        for (int i = 0; i < kTasks; ++i) {
            // Even i queues kTaskCheckSoftware and odd i queues kTaskDeviceTypeChanged, ten of
            // each.
            queue.QueueTask(i % 2 ? int { kTaskDeviceTypeChanged } : int { kTaskCheckSoftware });
            window.lightFlags = i; // the window thread keeps changing its state
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    windowThread.join();
    // Waits in real time, up to 20 s, for the worker to drain the queue before stopping it.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!queue.Empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Stop();

    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(worker.IsRunning());
    // After Stop the done event is already signalled, so a zero wait succeeds.
    EXPECT_TRUE(worker.WaitDone(0));
    // Every one runs its own part; only the keyboard tasks (4) hold the
    // window and close its wait dialog.
    EXPECT_EQ(external.Codes().size(), static_cast<std::size_t>(kTasks));
    // 10 of the 20, which is the count of one of the two codes.
    EXPECT_EQ(window.waitDialogsClosed, kTasks / 2);
    EXPECT_EQ(window.disables, kTasks / 2);
}

namespace {

// Stop in the derived destructor ends the thread before passes and the derived part are destroyed,
// so the virtual Run is never called on a half-destroyed object.
struct CountingThread final : CThreadBasic {
    ~CountingThread() override { Stop(); }
    void Run() override { ++passes; }
    std::atomic<int> passes { 0 };
};

}

// Start(false) calls Run once, signals done and ends; the default pass interval is 16 ms.
TEST(ThreadBasic, WithoutTheLoopFlagRunIsCalledOnceAndTheDoneEventSignalled)
{
    CountingThread thread;
    EXPECT_TRUE(thread.Start(false));
    EXPECT_TRUE(thread.WaitDone(5000));
    EXPECT_EQ(thread.passes, 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.IntervalMs(), 16);
}

// Start() with no argument loops; the test waits for three passes, then checks that no pass runs
// in the 50 ms after Stop.
TEST(ThreadBasic, StopEndsTheLoopDuringItsPause)
{
    CountingThread thread;
    EXPECT_TRUE(thread.Start());
    while (thread.passes < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread.Stop();
    int const passes = thread.passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(thread.passes, passes);
    EXPECT_TRUE(thread.WaitDone(0));
}

// Each case drains a fresh queue front to back; Front yields nothing once it is empty. For { 5, 5,
// 5 }, the first stays at the front, the second waits behind it, and the third is served by that
// waiting one, leaving { 5, 5 }.
TEST(TaskQueueCoalescing, RepeatedRequestsBehindTheFrontAreServedByTheWaitingOne)
{
    struct Case {
        char const* name;
        std::vector<int> queued;
        std::vector<int> expected;
    };
    std::vector<Case> const cases = {
        { "a storm of device events", { 2, 3, 2, 3, 2, 3, 2 }, { 2, 3 } },
        { "first connection covers an arrival", { 14, 1, 2 }, { 14, 1 } },
        { "each pass asks for reload and checks once", { 2, 15, 16, 5, 15, 16, 5 }, { 2, 15, 16, 5 } },
        { "the front one may be running: one more waits", { 5, 5, 5 }, { 5, 5 } },
        { "keyboard tasks always queue", { 9, 9, 9, 6, 6 }, { 9, 9, 9, 6, 6 } },
        { "a request after the waiting one left queues again", { 2 }, { 2 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TaskQueue queue;
        for (int code : c.queued)
            queue.QueueTask(code);
        std::vector<int> codes;
        while (auto const task = queue.Front()) {
            codes.push_back(task->code);
            queue.PopFront();
        }
        EXPECT_EQ(codes, c.expected);
    }
}

// With a keyboard linked, discovery codes 1, 2 and 3 still go to the external runner, one pass
// each, without disabling the window or sleeping.
TEST_F(WorkerPass, DiscoveryWhileLinkedLeavesTheWindowEnabled)
{
    Link(true, true);
    for (int code : { 1, 2, 3 }) {
        queue.QueueTask(code);
        worker.Run();
    }
    EXPECT_EQ(external.Codes(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(window.disables, 0);
    EXPECT_TRUE(clock.Sleeps().empty());
}
