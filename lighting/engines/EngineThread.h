#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Tessera {

// The thread of an engine: it sleeps on a condition variable while the
// engine's mode is off and wakes as soon as the mode is switched on, the
// settings change or the engine stops; while on, it runs one step at a time
// to a deadline one period apart (a step that took long starts the next
// period afresh instead of catching up).
//
// Threads: Start, SetEnabled, Notify and Stop from any thread; the step
// runs on the engine's own thread.
class EngineThread {
public:
    using Clock = std::chrono::steady_clock;

    // `step` runs once a period while enabled; `idle` once each time the
    // engine falls asleep (to release what the step holds). `name` (at most
    // 15 characters) names the thread for ps, top and debuggers.
    EngineThread(std::function<void()> step, std::function<void()> idle, char const* name);
    ~EngineThread() { Stop(); }
    EngineThread(EngineThread const&) = delete;
    EngineThread& operator=(EngineThread const&) = delete;

    void Start();
    void Stop();
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetPeriod(std::chrono::milliseconds period);
    // How many steps ran (for tests and measurements).
    unsigned long Steps() const;

private:
    void Run();

    std::function<void()> m_step;
    std::function<void()> m_idle;
    char const* m_name;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_running { false };
    bool m_enabled { false };
    std::chrono::milliseconds m_period { 15 };
    unsigned long m_steps { 0 };
    std::thread m_thread;
};

}
