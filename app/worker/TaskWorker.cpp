#include "app/worker/TaskWorker.h"

#include "app/worker/TaskCodes.h"
#include "device/DeviceFamilyRules.h"

#include <chrono>
#include <cstdio>

namespace Tessera {

std::size_t DropQueuedTasks(TaskQueue& queue)
{
    queue.Close();
    auto const dropped = queue.TakeAll();
    for (auto const& task : dropped)
        std::fprintf(stderr, "tessera: task %d (value %d) was dropped: it did not run before the program quit\n",
            task.code, task.value);
    return dropped.size();
}

TaskWorker::TaskWorker(WorkerServices const& services)
    : m_services(services)
    , m_runner(services)
{
}

TaskWorker::~TaskWorker()
{
    Stop();
}

void TaskWorker::Run()
{
    if (auto const task = m_services.queue.Front()) {
        // A removal may have cut the keyboard's power even when the pass
        // finds it again at once (a cable plugged straight back): the
        // window hears of the gap.
        if (task->code == kTaskDeviceRemoved)
            ReportLink(false);
        RunTask(*task);
        m_services.queue.PopFront();
    } else if (m_services.link.anyDevice && !m_quitting) {
        IdlePass();
    }
    ReportLink(m_services.link.anyDevice && m_services.link.keyboardLinked);
}

std::size_t TaskWorker::FinishForQuit(int deadlineMs)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    m_quitting = true;
    AllowLiveFrames(false);
    m_services.queue.Close();
    if (m_services.queue.WaitUntilEmpty(deadline))
        return 0;
    // The front task, if the keyboard holds it up, is cut off here with the
    // rest: the process ends without waiting for it.
    return DropQueuedTasks(m_services.queue);
}

void TaskWorker::ReportLink(bool linked)
{
    if (linked == m_reportedLink)
        return;
    m_reportedLink = linked;
    m_services.window.KeyboardLinkChanged(linked);
}

void TaskWorker::RunTask(WorkerTask const& task)
{
    auto& window = m_services.window;
    if (IsAlwaysRunTask(task.code))
        m_services.external.RunTask(task.code);
    // Only keyboard tasks hold the window: a discovery pass leaves it usable.
    if (m_services.link.anyDevice && m_services.link.keyboardLinked && IsKeyboardTask(task.code)) {
        window.EnableMainWindow(false);
        m_runner.Run(task);
        window.CloseWaitDialog();
        m_services.clock.SleepMs(kAfterTaskPauseMs);
        window.EnableMainWindow(true);
        return;
    }
    if (IsKeyboardTask(task.code)) {
        // The page that queued the task shows a wait dialog; with no keyboard
        // to wait for it must not stay up.
        m_runner.Drop(task);
        window.CloseWaitDialog();
    }
}

void TaskWorker::IdlePass()
{
    auto const& rules = FamilyRulesFor(m_services.window.DeviceType());
    if (rules.streamsLiveFrames && LiveFrameWanted()) {
        StreamingPass(rules);
        return;
    }
    m_pacer.Stop();
    // Only the families whose keyboards report their status are listened to
    // and asked; for any other keyboard an unanswered question would force a
    // discovery pass every 5 s.
    if (rules.pollsStatus)
        m_services.status.PollStatus();
}

void TaskWorker::StreamingPass(DeviceFamilyRules const& rules)
{
    auto& clock = m_services.clock;
    m_pacer.FrameDue(clock.NowMs());
    m_runner.SendLiveFrame();
    // The status read takes the gap before the next frame when it fits.
    if (rules.pollsStatus && m_pacer.TakeStatusTurn(clock.NowMs()))
        m_services.status.PollStatus();
    int const pauseMs = m_pacer.MsUntilNextFrame(clock.NowMs());
    m_lastPauseMs = pauseMs;
    SetNextPauseMs(pauseMs);
}

bool TaskWorker::LiveFrameWanted()
{
    auto& window = m_services.window;
    return m_liveFramesAllowed && window.IsMainWindowVisible() && window.CurrentPage() == kLightingPage
        && (window.LightPageFlags() & (kLightFlagMusic | kLightFlagScreen)) != 0;
}

}
