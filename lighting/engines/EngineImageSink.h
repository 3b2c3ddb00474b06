#pragma once

#include "lighting/LiveKeyColors.h"

#include <mutex>

namespace Tessera {

// The one way the music and screen engines reach the live key colours.
// LiveKeyColors takes images from one painting thread at a time; the two
// engines each have a thread, and while one mode hands over to the other
// both may paint, so they take turns here. The worker's reads stay
// lock-free.
//
// Threads: Paint from any engine thread.
class EngineImageSink {
public:
    explicit EngineImageSink(LiveKeyColors& live)
        : m_live(live)
    {
    }

    // Calls paint(image) on the image painted next and publishes it.
    template<typename Painter>
    void Paint(Painter&& paint)
    {
        std::lock_guard lock(m_turn);
        paint(m_live.EngineImage());
        m_live.PublishImage();
    }

private:
    LiveKeyColors& m_live;
    std::mutex m_turn;
};

}
