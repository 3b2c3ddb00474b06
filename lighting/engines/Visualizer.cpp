/*
 * Runs one music frame for each engine-thread step. It copies the look under its lock, starts
 * recording if needed, feeds the packets drained this frame into the analysis and analyses them.
 * It then paints the foreground and background patterns at the current hue and hands the faded
 * spectrum image to the sink. Sleep stops the recording and clears the sound history.
 */
#include "lighting/engines/Visualizer.h"

namespace Tessera {

namespace {

constexpr double kFullCircle = 360.0;

}

Visualizer::Visualizer(std::unique_ptr<AudioCapture> capture, EngineImageSink& sink)
    : m_capture(std::move(capture))
    , m_sink(sink)
    , m_thread([this] { RunFrame(); }, [this] { Sleep(); }, "music light")
{
    m_thread.SetPeriod(std::chrono::milliseconds(kFramePeriodMs));
}

Visualizer::~Visualizer() { m_thread.Stop(); }

void Visualizer::SetLook(MusicLook const& look)
{
    std::lock_guard lock(m_lookLock);
    m_look = look;
}

void Visualizer::SetFadeLength(unsigned frames)
{
    std::lock_guard lock(m_lookLock);
    m_fadeLength = frames;
}

// Counting each packet lets RunFrame detect frames in which nothing was recorded.
void Visualizer::OnPacket(std::span<float const> samples, std::size_t)
{
    m_analysis.AddPacket(samples);
    ++m_packetsThisFrame;
}

void Visualizer::Sleep()
{
    m_capture->Stop();
    m_recording = false;
    m_analysis.ForgetSound(); // the next music mode starts from silence
}

void Visualizer::RunFrame()
{
    MusicLook look;
    {
        std::lock_guard lock(m_lookLock);
        look = m_look;
        // The fade length is copied under the same lock as the look, so a frame never mixes old
        // and new settings.
        m_fade.SetLength(m_fadeLength);
    }
    // Settings are replaced only when the gain differs, and the analysis's other settings are
    // kept.
    if (look.gain != m_analysis.Settings().gain) {
        MusicAnalysisSettings settings = m_analysis.Settings();
        settings.gain = look.gain;
        m_analysis.SetSettings(settings);
    }
    if (!m_recording) {
        m_capture->Start();
        m_recording = true;
    }
    // Decay comes before the drain, so only this frame's packets raise the bands.
    m_analysis.Decay();
    m_packetsThisFrame = 0;
    m_capture->Drain(*this);
    // With kFramesUntilSilence 10, the history is cleared on the tenth frame in a row without a
    // packet and on every such frame after it.
    m_framesWithoutSound = m_packetsThisFrame > 0 ? 0 : m_framesWithoutSound + 1;
    if (m_framesWithoutSound >= kFramesUntilSilence)
        m_analysis.ForgetSound();
    m_analysis.Analyse();

    // The hue advances 5 each frame, so after 72 frames it reaches 360 and wraps to 0.
    if (m_hue >= kFullCircle)
        m_hue = 0.0;
    else if (m_hue < 0.0)
        m_hue = kFullCircle;
    m_backgroundPainter.Paint(look.backgroundPattern, look.backgroundBrightness, m_hue, m_background);
    m_foregroundPainter.Paint(look.foregroundPattern, kForegroundBrightness, m_hue, m_foreground);
    auto const levels = m_analysis.Levels();
    // NextFrame runs before painting because PaintMusicImage reads the fade's updated state.
    float const f = m_fade.NextFrame(levels);
    m_sink.Paint([&](KeyColorImage& image) { PaintMusicImage(levels, m_foreground, m_background, m_fade, f, image); });
    m_hue += kHueStep;
}

}
