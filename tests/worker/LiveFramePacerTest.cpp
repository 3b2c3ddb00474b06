// Live frames to a deadline, and the status read in the gaps between them.
#include "WorkerFakes.h"
#include "app/worker/LiveFramePacer.h"
#include "app/worker/TaskWorker.h"

#include <gtest/gtest.h>

using namespace Tessera;
using namespace WorkerTest;

TEST(LiveFramePacer, FramesKeepTheirPeriodWhateverTheWorkBetweenThemTook)
{
    LiveFramePacer pacer;
    // A frame at 0; the work of the pass ends at `end`; the pause asked for
    // is what is left of the period.
    struct Case {
        std::int64_t frameAt;
        std::int64_t end;
        int pause;
    } const cases[] = {
        { 0, 3, 12 },
        { 15, 20, 10 },  // on time
        { 32, 33, 12 },  // 2 ms late: the next one keeps the old grid (45)
        { 45, 60, 0 },   // the pass took the whole period: the next frame at once
        { 60, 61, 14 },
        { 200, 201, 14 }, // far behind: a fresh start, no burst of frames
    };
    for (auto const& c : cases) {
        pacer.FrameDue(c.frameAt);
        EXPECT_EQ(pacer.MsUntilNextFrame(c.end), c.pause) << "frame at " << c.frameAt;
    }
}

TEST(LiveFramePacer, StatusReadTakesOnlyGapsItFitsInButIsNeverStarved)
{
    LiveFramePacer pacer;
    pacer.FrameDue(0);
    EXPECT_TRUE(pacer.TakeStatusTurn(2));   // 13 ms left, the read needs 11
    pacer.FrameDue(15);
    EXPECT_FALSE(pacer.TakeStatusTurn(20)); // 10 ms left
    // Frames that leave no gap: the read still runs every 2 s.
    std::int64_t now = 30;
    int reads = 0;
    for (; now <= 4030; now += 15) {
        pacer.FrameDue(now);
        reads += pacer.TakeStatusTurn(now + 6) ? 1 : 0;
    }
    EXPECT_EQ(reads, 2);
}

namespace {

// A status read that listens 10 ms, as the keyboard's does with no report.
class SlowStatus final : public StatusPoll {
public:
    explicit SlowStatus(DeviceTest::FakeClock& clock)
        : m_clock(clock)
    {
    }
    void QueryBattery() override { }
    void PollStatus() override
    {
        ++polls;
        m_clock.Advance(10);
    }
    int polls { 0 };

private:
    DeviceTest::FakeClock& m_clock;
};

// Keyboard picture colours that take a set time to read.
class TimedColors final : public KeyColorSource {
public:
    explicit TimedColors(DeviceTest::FakeClock& clock)
        : m_clock(clock)
    {
    }
    std::size_t CopyKeyColors(std::span<KeyColor>) override
    {
        m_clock.Advance(costMs);
        return 0;
    }
    int costMs { 0 };

private:
    DeviceTest::FakeClock& m_clock;
};

class StreamingWorker : public ::testing::Test, protected WorkerDoubles {
protected:
    StreamingWorker()
    {
        link.anyDevice = true;
        link.keyboardLinked = true;
        link.connectionMode = 0;
        window.page = kLightingPage;
        window.visible = true;
        window.lightFlags = kLightFlagMusic;
    }
    SlowStatus slowStatus { clock };
    TimedColors frameColors { clock };
    WorkerServices services { queue, window, link, transport, clock, database, external, slowStatus, frameColors };
    TaskWorker worker { services };
};

}

TEST_F(StreamingWorker, PassesFollowTheFrameDeadlineAndTheStatusReadFitsBetween)
{
    // Frame at 0 taking 2 ms, status read until 12: the next frame is due at 15.
    frameColors.costMs = 2;
    std::int64_t const start = clock.NowMs();
    worker.Run();
    EXPECT_EQ(slowStatus.polls, 1);
    EXPECT_EQ(worker.LastStreamingPauseMs(), 3);
    // A frame at 15 that takes 6 ms leaves 9: no room for the read, and the
    // pass asks for exactly the rest of the period.
    clock.Advance(3);
    frameColors.costMs = 6;
    worker.Run();
    EXPECT_EQ(slowStatus.polls, 1);
    EXPECT_EQ(worker.LastStreamingPauseMs(), 9);
    EXPECT_EQ(clock.NowMs() - start, 21);
}

TEST_F(StreamingWorker, LeavingTheLightPageGoesBackToTheInterval)
{
    worker.Run();
    EXPECT_EQ(worker.LastStreamingPauseMs(), 5);
    window.page = 1;
    clock.Advance(5);
    int const framesBefore = static_cast<int>(transport.Calls().size());
    worker.Run();
    // The idle pass only polls.
    EXPECT_EQ(slowStatus.polls, 2);
    EXPECT_EQ(static_cast<int>(transport.Calls().size()), framesBefore);
    // Back on the page after a while, streaming starts afresh.
    window.page = kLightingPage;
    clock.Advance(100);
    worker.Run();
    EXPECT_EQ(slowStatus.polls, 3);
    EXPECT_EQ(worker.LastStreamingPauseMs(), 5);
}

TEST(TaskQueueWaiting, OnlyATaskBehindTheFrontCountsAsWaiting)
{
    TaskQueue queue;
    EXPECT_FALSE(queue.Waiting(kTaskWriteLightMode));
    queue.QueueTask(kTaskWriteLightMode);
    // The front one may be running: a later change needs another write.
    EXPECT_FALSE(queue.Waiting(kTaskWriteLightMode));
    queue.QueueTask(kTaskWriteKeyColors);
    EXPECT_FALSE(queue.Waiting(kTaskWriteLightMode));
    EXPECT_TRUE(queue.Waiting(kTaskWriteKeyColors));
    queue.QueueTask(kTaskWriteLightMode);
    EXPECT_TRUE(queue.Waiting(kTaskWriteLightMode));
}
