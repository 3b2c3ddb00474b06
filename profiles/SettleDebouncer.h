#pragma once

#include <chrono>
#include <optional>
#include <utility>

namespace Tessera {

// Decides on a value only once it has stayed the same for the settle time:
// alt-tab through five windows gives one decision, for the window where the
// user stopped, and a quick change away and back gives none. The caller
// feeds it the changes and the time, and asks again at Deadline(); nothing
// here sleeps or reads a clock. One thread at a time.
template <class Value>
class SettleDebouncer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SettleDebouncer(Clock::duration settle)
        : m_settle(settle)
    {
    }

    // The value has changed at `now`: the settle time begins again.
    void Change(Value value, Clock::time_point now)
    {
        m_pending = std::move(value);
        m_changedAt = now;
    }

    // The pending value, once it has settled and differs from the last one
    // decided; each is handed out once.
    std::optional<Value> Poll(Clock::time_point now)
    {
        if (!m_pending || now - m_changedAt < m_settle)
            return std::nullopt;
        std::optional<Value> settled = std::move(m_pending);
        m_pending.reset();
        if (m_decided && *m_decided == *settled)
            return std::nullopt;
        m_decided = settled;
        return settled;
    }

    // When Poll may next decide; std::nullopt while nothing is pending.
    std::optional<Clock::time_point> Deadline() const
    {
        if (!m_pending)
            return std::nullopt;
        return m_changedAt + m_settle;
    }

    // Drops the change waiting to settle.
    void Cancel() { m_pending.reset(); }

    // Forgets the last decision (the rules changed: the same window may now
    // call for another profile).
    void ForgetDecision() { m_decided.reset(); }

private:
    Clock::duration m_settle;
    std::optional<Value> m_pending;
    Clock::time_point m_changedAt {};
    std::optional<Value> m_decided;
};

}
