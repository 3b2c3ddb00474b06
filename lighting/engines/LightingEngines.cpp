/*
 * Wires the music and screen engines to one shared image sink and switches them on and off from
 * the light page flags.
 */
#include "lighting/engines/LightingEngines.h"

namespace Tessera {

// m_sink is declared before both engines, so it is constructed before either of them receives it.
LightingEngines::LightingEngines(LiveKeyColors& live, std::unique_ptr<AudioCapture> audio, ScreenLight::CaptureFactory screen)
    : m_sink(live)
    , m_music(std::move(audio), m_sink)
    , m_screen(std::move(screen), m_sink)
{
}

LightingEngines::~LightingEngines() { Stop(); }

std::unique_ptr<LightingEngines> LightingEngines::MakeDefault(LiveKeyColors& live)
{
    return std::make_unique<LightingEngines>(live, MakePulseAudioCapture(), [] { return MakeX11ScreenCapture(); });
}

void LightingEngines::Start()
{
    m_music.Start();
    m_screen.Start();
}

void LightingEngines::Stop()
{
    m_music.Stop();
    m_screen.Stop();
}

void LightingEngines::ApplyLightFlags(int flags)
{
    bool const music = (flags & kEngineFlagMusic) != 0;
    // When both flags are set, music wins and screen stays off.
    bool const screen = !music && (flags & kEngineFlagScreen) != 0;
    // Off first, so the one switched on paints alone.
    if (!music)
        m_music.SetEnabled(false);
    if (!screen)
        m_screen.SetEnabled(false);
    // The engines that are off were already switched off above, so these calls only wake the
    // chosen one.
    m_music.SetEnabled(music);
    m_screen.SetEnabled(screen);
}

}
