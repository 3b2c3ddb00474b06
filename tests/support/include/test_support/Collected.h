#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace TestSupport {

// How long a test waits for something another thread hands in; the bound
// only ends a failing test.
inline constexpr std::chrono::seconds kWaitBound { 10 };

// Collects what other threads hand in (a device monitor's events, delivered
// messages) for the test to wait for and read.
template<typename T>
class Collected {
public:
    // A callback that collects what it is called with.
    std::function<void(T const&)> Adder()
    {
        return [this](T const& value) {
            std::lock_guard lock(m_mutex);
            m_values.push_back(value);
            m_changed.notify_all();
        };
    }

    // What is in once `count` values are (or the bound passed).
    std::vector<T> WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kWaitBound, [&] { return m_values.size() >= count; });
        return m_values;
    }
    // Whether a value for which `matches` holds came within the bound.
    template<typename Predicate>
    bool WaitForOne(Predicate matches)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kWaitBound, [&] { return std::any_of(m_values.begin(), m_values.end(), matches); });
    }
    // Like WaitFor, and removes what it returns.
    std::vector<T> Take(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kWaitBound, [&] { return m_values.size() >= count; });
        return std::exchange(m_values, {});
    }
    size_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_values.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<T> m_values;
};

}
