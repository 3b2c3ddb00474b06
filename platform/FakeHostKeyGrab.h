#pragma once

#include "platform/HostKeyGrab.h"

#include <algorithm>
#include <mutex>

namespace Tessera {

// Test double of the host-key grab: records the listened keys and lets a
// test press one of them as the display server would.
class FakeHostKeyGrab final : public HostKeyGrab {
public:
    explicit FakeHostKeyGrab(bool display = true) : m_display(display) { }

    StartResult Start(std::function<void(int usage)> pressed) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_display)
            return StartResult::NoDisplay;
        m_pressed = std::move(pressed);
        m_started = true;
        return StartResult::Listening;
    }
    void SetKeys(std::vector<int> usages) override
    {
        std::lock_guard lock(m_mutex);
        m_keys = std::move(usages);
        ++m_updates;
    }
    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        m_started = false;
        m_pressed = {};
    }

    std::vector<int> Keys() const
    {
        std::lock_guard lock(m_mutex);
        return m_started ? m_keys : std::vector<int> {};
    }
    int Updates() const
    {
        std::lock_guard lock(m_mutex);
        return m_updates;
    }
    // A press of `usage`; reaches the program only while that key is listened for.
    void Press(int usage)
    {
        std::function<void(int)> pressed;
        {
            std::lock_guard lock(m_mutex);
            if (!m_started || std::find(m_keys.begin(), m_keys.end(), usage) == m_keys.end())
                return;
            pressed = m_pressed;
        }
        pressed(usage);
    }

private:
    bool const m_display;
    mutable std::mutex m_mutex;
    std::function<void(int)> m_pressed;
    std::vector<int> m_keys;
    int m_updates { 0 };
    bool m_started { false };
};

}
