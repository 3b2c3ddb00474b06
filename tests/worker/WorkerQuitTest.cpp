// The worker on the program's quit: the task running when the quit begins
// and the tasks queued behind it reach the keyboard whole; a keyboard that
// stopped answering holds the quit no longer than its deadline, and what
// did not run is logged.
#include "FakeClock.h"
#include "WorkerFakes.h"
#include "app/worker/TaskCodes.h"
#include "app/worker/TaskRunner.h"
#include "app/worker/TaskWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Tessera;
using namespace WorkerTest;

namespace {

// A keyboard that takes its time over every report, or never answers at all
// until the test lets it go; what reaches it is recorded.
class SlowTransport final : public HidTransport {
public:
    enum class Pace { Slow, Silent };

    explicit SlowTransport(Pace pace)
        : m_pace(pace)
    {
    }

    bool SendFeatureReport(HidReport const& report) override { return Wait() && calls.SendFeatureReport(report); }
    bool WriteReport(HidReport const& report) override { return Wait() && calls.WriteReport(report); }
    bool WriteData(HidData const& data) override { return Wait() && calls.WriteData(data); }
    bool SendCommand(HidData& data, bool waitReply) override { return Wait() && calls.SendCommand(data, waitReply); }
    bool QueryStatus(HidData& data) override { return Wait() && calls.QueryStatus(data); }
    bool ExchangeFeature8(Feature8Buffer& buffer) override { return Wait() && calls.ExchangeFeature8(buffer); }
    bool PollInput(HidReport& report) override { return Wait() && calls.PollInput(report); }

    // Blocks until the first report was begun.
    bool WaitForFirst()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_begun > 0; });
    }
    // A silent keyboard answers again (the end of the test).
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

    RecordingTransport calls;

private:
    static constexpr auto kReportTime = std::chrono::milliseconds(2);

    bool Wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_begun;
        m_changed.notify_all();
        if (m_pace == Pace::Silent)
            m_changed.wait(lock, [this] { return m_released; });
        else
            m_changed.wait_for(lock, kReportTime, [] { return false; });
        return true;
    }

    Pace const m_pace;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_begun { 0 };
    bool m_released { false };
};

class WorkerQuit : public ::testing::Test, protected WorkerDoubles {
protected:
    static constexpr int kFirstMappedKey = 0x04;
    static constexpr int kMappedKeys = 24;
    static constexpr int kKeyToKey = 2;

    explicit WorkerQuit(SlowTransport::Pace pace = SlowTransport::Pace::Slow)
        : slow(pace)
    {
        database.OpenDatabase(dir.path().wstring(), L"TK301");
        StoreShownLightMode(database, window, 3, 4, 2);
        ProfileData profile;
        profile.name = L"one";
        window.profile = database.AddProfile(profile);
        // Keys mapped to the next key: a key map of many reports.
        for (int keyCode = kFirstMappedKey; keyCode < kFirstMappedKey + kMappedKeys; ++keyCode)
            EXPECT_GT(StoreKey(database, window.profile, 0, keyCode, kKeyToKey, keyCode + 1), 0);
        link.anyDevice = true;
        link.keyboardLinked = true;
        link.connectionMode = 0;
    }

    ~WorkerQuit() override
    {
        slow.Release();
        worker.Stop();
    }

    // The reports `task` sends when nothing interrupts it.
    std::vector<RecordingTransport::Call> UninterruptedCalls(WorkerTask const& task)
    {
        RecordingTransport alone;
        WorkerServices services = Services();
        WorkerServices separate { services.queue, services.window, services.link, alone, services.clock,
            services.database, services.external, services.status, services.liveColors };
        TaskRunner(separate).Run(task);
        return alone.Calls();
    }

    WorkerServices SlowServices()
    {
        WorkerServices services = Services();
        return { services.queue, services.window, services.link, slow, services.clock, services.database,
            services.external, services.status, services.liveColors };
    }

    SlowTransport slow;
    TaskWorker worker { SlowServices() };
};

bool operator==(RecordingTransport::Call const& a, RecordingTransport::Call const& b)
{
    return a.op == b.op && a.bytes == b.bytes;
}

WorkerTask const kWholeKeyMap { kTaskWriteKeyMap, 0, 0 };
WorkerTask const kLightMode { kTaskWriteLightMode };

}

TEST_F(WorkerQuit, RunningKeyMapWriteFinishesWholeAndTheQueuedLightChangeFollows)
{
    auto expected = UninterruptedCalls(kWholeKeyMap);
    ASSERT_GT(expected.size(), 10u) << "a key map is many reports";
    auto const light = UninterruptedCalls(kLightMode);
    ASSERT_EQ(light.size(), 1u);
    expected.push_back(light.front());

    ASSERT_TRUE(worker.Start());
    queue.QueueTask(kWholeKeyMap);
    ASSERT_TRUE(slow.WaitForFirst());
    queue.QueueTask(kLightMode);

    EXPECT_EQ(worker.FinishForQuit(), 0u);

    EXPECT_TRUE(queue.Empty());
    auto const sent = slow.calls.Calls();
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(sent[i] == expected[i]) << "report " << i << " " << sent[i].op;
}

TEST_F(WorkerQuit, QuitStopsIdlePassesAndRefusesNewTasksWithALoggedLine)
{
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.FinishForQuit(), 0u);
    int const pollsAtQuit = status.polls;

    testing::internal::CaptureStderr();
    queue.QueueTask(kLightMode);
    std::string const log = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(queue.Empty());
    EXPECT_NE(log.find("task 9 (value 0) was not queued"), std::string::npos) << log;
    // Several pass intervals later the worker has neither polled nor sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * CThreadBasic::kDefaultIntervalMs));
    EXPECT_EQ(status.polls, pollsAtQuit);
    EXPECT_TRUE(slow.calls.Calls().empty());
}

namespace {

class SilentKeyboardQuit : public WorkerQuit {
protected:
    SilentKeyboardQuit()
        : WorkerQuit(SlowTransport::Pace::Silent)
    {
    }
};

}

TEST_F(SilentKeyboardQuit, EndsAtTheDeadlineAndLogsEveryTaskThatDidNotRun)
{
    constexpr int kDeadlineMs = 300;
    ASSERT_TRUE(worker.Start());
    queue.QueueTask(kLightMode);
    ASSERT_TRUE(slow.WaitForFirst());
    queue.QueueSingleKeyWrite(0x04, 1);

    testing::internal::CaptureStderr();
    auto const begun = std::chrono::steady_clock::now();
    std::size_t const dropped = worker.FinishForQuit(kDeadlineMs);
    auto const waited = std::chrono::steady_clock::now() - begun;
    std::string const log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(dropped, 2u);
    EXPECT_GE(waited, std::chrono::milliseconds(kDeadlineMs));
    // Not a speed goal: only that the quit does not wait for the keyboard.
    EXPECT_LT(waited, std::chrono::milliseconds(kDeadlineMs) + std::chrono::seconds(5));
    EXPECT_TRUE(queue.Empty());
    EXPECT_NE(log.find("task 9 (value 0) was dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("task 6 (value 4) was dropped"), std::string::npos) << log;

    // The keyboard answering late lets the cut-off write end, and nothing
    // dropped goes out after the quit.
    slow.Release();
    worker.Stop();
    EXPECT_EQ(slow.calls.Calls().size(), 1u);
}
