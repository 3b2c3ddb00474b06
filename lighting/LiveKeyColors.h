#pragma once

#include "lighting/KeyColorSource.h"
#include "lighting/KeyGridMap.h"
#include "lighting/NewestSlot.h"

#include <mutex>

namespace Tessera {

// The path of live frames: a music or screen engine paints images on its
// own thread and publishes each one; the worker takes the newest image on
// each frame and reads every key's colour at its grid position. The key
// grid changes with each model load (window thread) and reaches the worker
// the same way. The writers never wait; the readers (the worker and the
// light page's picture) take turns on one lock, so the newest image is only
// ever taken by one of them at a time. After construction nothing is
// allocated.
//
// Threads: one engine thread (EngineImage, PublishImage), one thread that
// loads models (SetGrid), any reading thread (CopyKeyColors).
class LiveKeyColors final : public KeyColorSource {
public:
    // The image the engine paints next; publish it when complete.
    KeyColorImage& EngineImage() { return m_images.Back(); }
    void PublishImage() { m_images.Publish(); }

    void SetGrid(KeyboardModelState const& model)
    {
        m_grids.Back() = KeyGridMap(model);
        m_grids.Publish();
    }

    std::size_t CopyKeyColors(std::span<KeyColor> out) override
    {
        std::lock_guard lock(m_reading);
        return m_grids.Newest().Sample(m_images.Newest(), out);
    }

private:
    std::mutex m_reading; // one reader at a time takes the newest buffers
    NewestSlot<KeyColorImage> m_images;
    NewestSlot<KeyGridMap> m_grids;
};

}
