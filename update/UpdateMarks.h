#pragma once

#include "update/UpdateKind.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace Tessera {

// The upgrade marks of the update buttons: set when a version check found
// something newer, kept for the run. The settings page reads them to draw
// its buttons (197 software, 198 keyboard firmware) and to decide what a
// click does; the receiver's mark shows on the firmware button as well.
//
// Threads: Mark runs the listener on the calling thread, so the window marks
// on the window thread; IsMarked may be read from any thread.
class UpdateMarks {
public:
    // Called after a mark was set, with the kind that was marked.
    using Listener = std::function<void(UpdateKind)>;

    bool IsMarked(UpdateKind kind) const { return m_marks[Index(kind)].load(); }
    // The firmware button's mark: keyboard or receiver firmware is newer.
    bool IsFirmwareMarked() const { return IsMarked(UpdateKind::Firmware) || IsMarked(UpdateKind::Receiver); }

    void Mark(UpdateKind kind)
    {
        m_marks[Index(kind)] = true;
        Listener listener;
        {
            std::lock_guard lock(m_mutex);
            listener = m_listener;
        }
        if (listener)
            listener(kind);
    }

    // One listener (the settings page); null removes it.
    void SetListener(Listener listener)
    {
        std::lock_guard lock(m_mutex);
        m_listener = std::move(listener);
    }

private:
    static std::size_t Index(UpdateKind kind) { return static_cast<std::size_t>(kind); }

    std::array<std::atomic<bool>, kUpdateKindCount> m_marks {};
    mutable std::mutex m_mutex;
    Listener m_listener;
};

}
