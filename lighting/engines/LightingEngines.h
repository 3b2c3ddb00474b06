#pragma once

#include "lighting/engines/ScreenLight.h"
#include "lighting/engines/Visualizer.h"

namespace Tessera {

// The light page flags that switch the engines on.
inline constexpr int kEngineFlagMusic = 0x200;
inline constexpr int kEngineFlagScreen = 0x400;

// The music and screen engines the main window owns, both painting the one
// live image the worker's frames read. Their threads start asleep; the
// light page flags of the mode shown wake at most one of them.
//
// Threads: every member from the window thread (or any one thread at a
// time); the engines run on their own threads.
class LightingEngines {
public:
    LightingEngines(LiveKeyColors& live, std::unique_ptr<AudioCapture> audio, ScreenLight::CaptureFactory screen);
    ~LightingEngines();

    // The production set-up: PulseAudio and the X11 display of DISPLAY.
    static std::unique_ptr<LightingEngines> MakeDefault(LiveKeyColors& live);

    void Start();
    void Stop();
    // 0x200 music, 0x400 screen colours; other bits are ignored, and no
    // engine flag puts both engines to sleep.
    void ApplyLightFlags(int flags);
    // The key grid of the loaded model (rows, columns of the layout).
    void SetKeyGrid(int rows, int columns) { m_screen.SetGrid(rows, columns); }

    Visualizer& Music() { return m_music; }
    ScreenLight& Screen() { return m_screen; }

private:
    EngineImageSink m_sink;
    Visualizer m_music;
    ScreenLight m_screen;
};

}
