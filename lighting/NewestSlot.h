#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Tessera {

// A one-slot mailbox between one writing and one reading thread where the
// newest value wins: the writer fills its own buffer and publishes it; the
// reader takes the newest published buffer and keeps reading it until a
// newer one is published. Three buffers, so neither side ever waits for or
// touches the buffer the other one is using; nothing allocates after
// construction.
//
// Threads: Back and Publish on the writing thread only, Newest on the
// reading thread only.
template<typename T>
class NewestSlot {
public:
    // The buffer the writer fills next.
    T& Back() { return m_buffers[m_back]; }
    // Hands the back buffer to the reader; the writer gets a free one.
    void Publish() { m_back = m_middle.exchange(static_cast<std::uint8_t>(m_back | kFresh), std::memory_order_acq_rel) & kIndex; }
    // The newest published buffer (a value-initialised T before the first).
    T const& Newest()
    {
        if (m_middle.load(std::memory_order_relaxed) & kFresh)
            m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & kIndex;
        return m_buffers[m_front];
    }

private:
    static constexpr std::uint8_t kIndex = 0x3;
    static constexpr std::uint8_t kFresh = 0x4;

    std::array<T, 3> m_buffers {};
    std::uint8_t m_back { 0 };  // writer only
    std::uint8_t m_front { 2 }; // reader only
    std::atomic<std::uint8_t> m_middle { 1 };
};

}
