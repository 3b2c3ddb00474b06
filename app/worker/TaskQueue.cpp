#include "app/worker/TaskQueue.h"

#include "app/worker/TaskCodes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Tessera {

bool IsAlwaysRunTask(int code)
{
    // Task 4 switches the link to the chosen model even while that model's
    // keyboard does not answer, so the window follows the choice.
    return (code >= kTaskFirstConnection && code <= kTaskDeviceTypeChanged)
        || (code >= kTaskCheckSoftware && code <= kTaskUpdateReceiverFirmware);
}

bool IsKeyboardTask(int code)
{
    return (code >= kTaskDeviceTypeChanged && code <= kTaskRestoreDefaults) || code == kTaskCommand0A;
}

void TaskQueue::QueueTask(int code)
{
    QueueTask(WorkerTask { code });
}

namespace {

// Tasks whose second copy, queued behind one that has not started, would
// only repeat it: a discovery pass (first connection, arrival and removal
// all look at every interface), the reload after a connection and the two
// firmware checks. 0 for a task that always runs once per request.
int CoalesceGroup(int code)
{
    switch (code) {
    case kTaskFirstConnection:
    case kTaskDeviceArrived:
    case kTaskDeviceRemoved:
        return kTaskFirstConnection;
    case kTaskReloadFromKeyboard:
    case kTaskCheckFirmware:
    case kTaskCheckReceiverFirmware:
        return code;
    default:
        return 0;
    }
}

}

void TaskQueue::QueueTask(WorkerTask const& task)
{
    std::lock_guard lock(m_mutex);
    if (m_closed) {
        std::fprintf(stderr, "tessera: task %d (value %d) was not queued: the program is quitting\n", task.code, task.value);
        return;
    }
    // The front task may be running already, so only a copy behind it
    // stands for the new request: a storm of device events yields at most
    // the pass that runs and one more.
    if (int const group = CoalesceGroup(task.code); group != 0 && m_tasks.size() > 1) {
        bool const waiting = std::any_of(std::next(m_tasks.begin()), m_tasks.end(),
                                         [group](WorkerTask const& queued) { return CoalesceGroup(queued.code) == group; });
        if (waiting)
            return;
    }
    m_tasks.push_back(task);
}

void TaskQueue::QueueSingleKeyWrite(int keyCode, int layer)
{
    QueueTask(WorkerTask { kTaskWriteKeyMap, keyCode, layer });
}

void TaskQueue::QueueMacroDeleted(int macroId)
{
    QueueTask(WorkerTask { kTaskMacroDeleted, macroId });
}

std::optional<WorkerTask> TaskQueue::Front() const
{
    std::lock_guard lock(m_mutex);
    if (m_tasks.empty())
        return std::nullopt;
    return m_tasks.front();
}

void TaskQueue::PopFront()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty())
            return;
        m_tasks.pop_front();
        if (!m_tasks.empty())
            return;
    }
    m_emptied.notify_all();
}

void TaskQueue::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

bool TaskQueue::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

bool TaskQueue::WaitUntilEmpty(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock lock(m_mutex);
    return m_emptied.wait_until(lock, deadline, [this] { return m_tasks.empty(); });
}

std::vector<WorkerTask> TaskQueue::TakeAll()
{
    std::lock_guard lock(m_mutex);
    std::vector<WorkerTask> tasks(m_tasks.begin(), m_tasks.end());
    m_tasks.clear();
    return tasks;
}

bool TaskQueue::Waiting(int code) const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size() > 1
        && std::any_of(std::next(m_tasks.begin()), m_tasks.end(), [code](WorkerTask const& task) { return task.code == code; });
}

bool TaskQueue::Empty() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.empty();
}

std::size_t TaskQueue::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

}
