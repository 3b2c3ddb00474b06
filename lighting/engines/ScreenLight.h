#pragma once

#include "lighting/engines/EngineImageSink.h"
#include "lighting/engines/EngineThread.h"
#include "lighting/engines/ScreenGrid.h"
#include "platform/ScreenCapture.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Tessera {

// The sample times the light page offers (combo 143), in milliseconds.
inline constexpr int kScreenSampleTimes[] { 33, 66, 99 };
inline constexpr int kDefaultScreenSampleMs = 33;
// A stored or chosen sample time that is none of the offered ones becomes
// the default.
int CheckedScreenSampleTime(int milliseconds);

// The screen engine: while a screen-colour mode is on it samples the
// primary monitor once a sample time, reduces it to the key grid and paints
// the grid onto the image the keys are read from. With no screen mode its
// thread sleeps and the capture (display connection, shared memory) is
// closed.
//
// Threads: the setters, Start and Stop from any thread; samples run on the
// engine's thread, which also creates the capture.
class ScreenLight {
public:
    using CaptureFactory = std::function<std::unique_ptr<ScreenCapture>()>;
    // After a failed display open the engine tries again this often.
    static constexpr int kNoDisplayRetryMs = 2000;

    ScreenLight(CaptureFactory factory, EngineImageSink& sink);
    ~ScreenLight();

    void Start() { m_thread.Start(); }
    void Stop() { m_thread.Stop(); }
    void SetEnabled(bool enabled) { m_thread.SetEnabled(enabled); }
    void SetGrid(int rows, int columns);
    void SetSampleTime(int milliseconds);
    int SampleTime() const { return m_sampleMs.load(); }
    unsigned long Samples() const { return m_thread.Steps(); }

    // One sample (the engine thread's step; tests call it directly).
    void RunSample();

private:
    void Sleep();

    CaptureFactory m_factory;
    EngineImageSink& m_sink;
    std::atomic<int> m_rows { 0 };
    std::atomic<int> m_columns { 0 };
    std::atomic<int> m_sampleMs { kDefaultScreenSampleMs };

    // Engine thread only.
    std::unique_ptr<ScreenCapture> m_capture;
    ReducedScreen m_reduced {};
    ScreenColourGrid m_grid;
    bool m_warned { false };

    EngineThread m_thread; // last: stops before the rest goes
};

}
