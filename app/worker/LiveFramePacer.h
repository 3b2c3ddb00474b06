#pragma once

#include <cstdint>

namespace Tessera {

// When the worker sends live lighting frames and when it may read the
// keyboard's status in between. Frames go out to a deadline one period
// apart, so the time a frame and the work around it take does not add to
// the period; a worker that fell more than a period behind starts afresh
// instead of sending a burst. The status read waits for a gap before the
// next deadline that is long enough for it, but never longer than
// kStatusMaxGapMs, so status reports are still heard while frames stream.
//
// Plain data, worker thread only; times in the worker clock's milliseconds.
class LiveFramePacer {
public:
    // 66.7 frames per second: above the 60 the engines are made for, with
    // room for the transfer of the six reports.
    static constexpr int kFramePeriodMs = 15;
    // The status read listens up to 10 ms for a report, plus its handling.
    static constexpr int kStatusReadBudgetMs = 11;
    static constexpr int kStatusMaxGapMs = 2000;

    // A frame is about to go out at `now`; sets the next frame's deadline.
    void FrameDue(std::int64_t now)
    {
        if (!m_streaming || now - m_deadline >= kFramePeriodMs)
            m_deadline = now;
        if (!m_streaming)
            m_lastStatus = now;
        m_deadline += kFramePeriodMs;
        m_streaming = true;
    }
    // Milliseconds until the next frame is due (0 when it is due already).
    int MsUntilNextFrame(std::int64_t now) const
    {
        return now >= m_deadline ? 0 : static_cast<int>(m_deadline - now);
    }
    // True when the status read should run now; it is then counted as done.
    bool TakeStatusTurn(std::int64_t now)
    {
        if (MsUntilNextFrame(now) < kStatusReadBudgetMs && now - m_lastStatus < kStatusMaxGapMs)
            return false;
        m_lastStatus = now;
        return true;
    }
    // Frames stopped: the next one starts a new stream.
    void Stop() { m_streaming = false; }
    bool Streaming() const { return m_streaming; }

private:
    bool m_streaming { false };
    std::int64_t m_deadline { 0 };
    std::int64_t m_lastStatus { 0 };
};

}
