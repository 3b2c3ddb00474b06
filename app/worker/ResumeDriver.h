#pragma once

#include "app/worker/KeyboardResume.h"
#include "app/worker/TaskQueue.h"
#include "app/worker/TaskWorker.h"

#include <functional>

namespace Tessera {

// Carries out what KeyboardResume decides: the live-frame gate of the worker
// and the light writes of a keyboard that came back. The writes take the
// light page's own path (the armed flags, then task 9), without its wait
// dialog, and are not queued while a light write already waits: that one
// reads the same database when it runs, and a change the user is making
// goes out with it.
//
// One thread (the window thread) calls it; the queue, the worker and the
// device-type source must outlive it.
class ResumeDriver {
public:
    ResumeDriver(TaskQueue& queue, TaskWorker& worker, std::function<int()> deviceType);

    void PrepareForSleep(bool sleeping);
    void LinkChanged(bool linked);

    KeyboardResume const& State() const { return m_resume; }

private:
    void Carry(KeyboardResume::Actions const& actions);

    TaskQueue& m_queue;
    TaskWorker& m_worker;
    std::function<int()> m_deviceType;
    KeyboardResume m_resume;
};

}
