#pragma once

#include "platform/SleepWatcher.h"

#include <mutex>

namespace Tessera {

// Test double of the sleep watcher: a test plays the login manager.
class FakeSleepWatcher final : public SleepWatcher {
public:
    explicit FakeSleepWatcher(bool busPresent = true) : m_busPresent(busPresent) { }

    bool Start(Handler handler) override
    {
        std::lock_guard lock(m_mutex);
        if (m_busPresent)
            m_handler = std::move(handler);
        return m_busPresent;
    }
    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        m_handler = {};
    }
    // The signal, delivered on the calling thread as the real watcher
    // delivers it on its own; false when nobody listens.
    bool PrepareForSleep(bool sleeping)
    {
        std::lock_guard lock(m_mutex);
        if (!m_handler)
            return false;
        m_handler(sleeping);
        return true;
    }

private:
    bool const m_busPresent;
    std::mutex m_mutex;
    Handler m_handler;
};

}
