#pragma once

#include "app/worker/CThreadBasic.h"
#include "app/worker/LiveFramePacer.h"
#include "app/worker/TaskRunner.h"

#include <atomic>
#include <cstddef>

namespace Tessera {

// The main window's worker: every 16 ms one pass over the task queue.
//
// A pass with a task at the front: device and update tasks (1-3, 14-19) run
// at once; then, while a keyboard is linked (anyDevice and keyboardLinked),
// the window is disabled, a keyboard task (4-12) runs, the wait dialog is
// closed, 100 ms pass and the window is enabled again. A keyboard task that
// finds no keyboard is dropped, and its wait dialog is closed all the same.
// Every task leaves the queue after its pass.
//
// A pass with an empty queue and a device present: one live lighting frame
// when the window shows the light page with a music or screen-colour mode,
// then the status poll, each where the model's family has it
// (DeviceFamilyRules). While frames stream, the passes follow the frames'
// deadlines instead of the 16 ms interval, and the status poll runs only in
// a gap before the next deadline that holds it (LiveFramePacer).
//
// After every pass that changed whether the keyboard is linked, the window
// hears of it (KeyboardLinkChanged), so it can bring a keyboard that came
// back in line; a removal pass counts as a gap even when it finds the
// keyboard again.
//
// Nothing here touches toolkit controls: the window's state is read and its
// effects requested through WorkerWindow, whose implementation posts them to
// the window thread.
//
// On the program's quit (FinishForQuit) the passes stop streaming and
// polling; they only run what is left in the queue.
class TaskWorker final : public CThreadBasic {
public:
    static constexpr int kAfterTaskPauseMs = 100;
    // The longest a quit waits for the task running and those queued: a
    // keyboard that stopped answering must not hold the program up.
    static constexpr int kQuitDeadlineMs = 3000;

    explicit TaskWorker(WorkerServices const& services);
    ~TaskWorker() override;

    // One pass; called by the thread, or directly by tests.
    void Run() override;

    // The colour-upload arming and Type1xx parameter flags (window thread:
    // LightFlags::Apply on the light page's apply action).
    LightFlags& Flags() { return m_runner.Flags(); }
    // Whether live frames may go out at all (the computer about to sleep,
    // the keyboard away); any thread.
    void AllowLiveFrames(bool allowed) { m_liveFramesAllowed = allowed; }
    // The program's quit, from any thread but the worker's: live frames and
    // status polls stop, the queue takes no new task, and the task running
    // now and those queued run to their end until `deadlineMs` has passed.
    // The tasks still queued then are removed and logged, one line each.
    // Returns how many were dropped (0: every task ran). The thread is left
    // as it is: one held up by the keyboard would hold up a join.
    [[nodiscard]] std::size_t FinishForQuit(int deadlineMs = kQuitDeadlineMs);
    // The pause the last streaming pass asked for (tests).
    int LastStreamingPauseMs() const { return m_lastPauseMs; }

private:
    void RunTask(WorkerTask const& task);
    void IdlePass();
    void StreamingPass(DeviceFamilyRules const& rules);
    bool LiveFrameWanted();
    void ReportLink(bool linked);

    WorkerServices m_services;
    TaskRunner m_runner;
    LiveFramePacer m_pacer;
    int m_lastPauseMs { -1 };
    std::atomic<bool> m_liveFramesAllowed { true };
    std::atomic<bool> m_quitting { false };
    // The link as last told to the window.
    bool m_reportedLink { false };
};

// Closes the queue and removes every task in it, each logged as dropped by
// the quit (the quit of a window whose worker never started); returns how
// many there were.
[[nodiscard]] std::size_t DropQueuedTasks(TaskQueue& queue);

}
