#include "app/worker/ResumeDriver.h"

#include "app/worker/TaskCodes.h"

#include <utility>

namespace Tessera {

ResumeDriver::ResumeDriver(TaskQueue& queue, TaskWorker& worker, std::function<int()> deviceType)
    : m_queue(queue)
    , m_worker(worker)
    , m_deviceType(std::move(deviceType))
{
    // Nothing streams before the keyboard was found.
    m_worker.AllowLiveFrames(m_resume.Streaming());
}

void ResumeDriver::PrepareForSleep(bool sleeping)
{
    Carry(m_resume.PrepareForSleep(sleeping));
}

void ResumeDriver::LinkChanged(bool linked)
{
    Carry(m_resume.LinkChanged(linked));
}

void ResumeDriver::Carry(KeyboardResume::Actions const& actions)
{
    // The writes are queued before frames may stream again, so the worker
    // sends the mode first: it runs queued tasks before any live frame.
    if (actions.restoreLights && !m_queue.Waiting(kTaskWriteLightMode)) {
        m_worker.Flags().Apply();
        for (int task : LightRestoreTasks(ProtocolFamilyFor(m_deviceType())))
            m_queue.QueueTask(task);
    }
    m_worker.AllowLiveFrames(actions.streaming);
}

}
