/*
 * Runs one engine's step on its own thread once a period while enabled, and sleeps on the
 * condition variable otherwise. Every flag, the period and the step count are guarded by m_lock.
 * Run holds that lock except while calling step or idle, so the setters never wait on a running
 * step.
 */
#include "lighting/engines/EngineThread.h"

#include <pthread.h>

namespace Tessera {

EngineThread::EngineThread(std::function<void()> step, std::function<void()> idle, char const* name)
    : m_step(std::move(step))
    , m_idle(std::move(idle))
    , m_name(name)
{
}

void EngineThread::Start()
{
    std::lock_guard lock(m_lock);
    if (m_running)
        return;
    // m_running is set before the thread starts, so Run does not see it false and exit at once. A
    // second Start is ignored.
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    pthread_setname_np(m_thread.native_handle(), m_name);
}

void EngineThread::Stop()
{
    {
        std::lock_guard lock(m_lock);
        if (!m_running)
            return;
        m_running = false;
    }
    // This wakes Run whether it is sleeping while disabled or waiting for its next deadline.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void EngineThread::SetEnabled(bool enabled)
{
    {
        std::lock_guard lock(m_lock);
        m_enabled = enabled;
    }
    m_wake.notify_all();
}

bool EngineThread::Enabled() const
{
    std::lock_guard lock(m_lock);
    return m_enabled;
}

void EngineThread::SetPeriod(std::chrono::milliseconds period)
{
    std::lock_guard lock(m_lock);
    m_period = period;
}

unsigned long EngineThread::Steps() const
{
    std::lock_guard lock(m_lock);
    return m_steps;
}

void EngineThread::Run()
{
    std::unique_lock lock(m_lock);
    bool wasEnabled = false;
    auto deadline = Clock::now();
    while (m_running) {
        if (!m_enabled) {
            // idle runs once for each change from enabled to disabled, then the loop comes back
            // round to sleep.
            if (wasEnabled) {
                wasEnabled = false;
                lock.unlock();
                m_idle();
                lock.lock();
                continue;
            }
            m_wake.wait(lock, [this] { return !m_running || m_enabled; });
            continue;
        }
        // Waking after a sleep restarts the deadline from now, so time spent asleep is not caught
        // up.
        if (!wasEnabled)
            deadline = Clock::now();
        wasEnabled = true;
        lock.unlock();
        m_step();
        lock.lock();
        ++m_steps;
        auto const now = Clock::now();
        deadline += m_period;
        // With a 15 ms period, if the deadline becomes 100 and now is 130, the deadline moves to
        // 130. The next step then runs at once and the one after aims for 145, instead of several
        // steps running back to back.
        if (now - deadline >= m_period)
            deadline = now;
        m_wake.wait_until(lock, deadline, [this] { return !m_running || !m_enabled; });
    }
    // After Stop, idle runs once more if steps ran since the last idle.
    if (wasEnabled) {
        lock.unlock();
        m_idle();
    }
}

}
