#pragma once

#include "lighting/engines/ColourPatterns.h"
#include "lighting/engines/EngineImageSink.h"
#include "lighting/engines/EngineThread.h"
#include "lighting/engines/MusicAnalysis.h"
#include "lighting/engines/MusicPicture.h"
#include "platform/AudioCapture.h"

#include <memory>
#include <mutex>

namespace Tessera {

// What the user chooses for music lighting (the music layer).
struct MusicLook {
    int foregroundPattern { 15 };
    int backgroundPattern { 0 };
    int backgroundBrightness { 100 };
    int gain { 270 };
};

// The music engine: while a music mode is on it records what the computer
// plays and, every 15 ms, analyses the sound and paints the spectrum image
// the keys are read from. With no music mode its thread sleeps and the
// recording is closed.
//
// Threads: SetLook, SetEnabled, Start and Stop from any thread; the frames
// run on the engine's thread.
class Visualizer final : private AudioPacketSink {
public:
    static constexpr int kFramePeriodMs = 15;
    static constexpr double kHueStep = 500.0 / 100;
    static constexpr int kForegroundBrightness = 100;
    // Frames in a row without a recorded packet after which the sound heard
    // last is forgotten (a sound server that went away, a source that
    // stalled): the lights fade instead of holding it. Fewer such frames
    // are only the recording's jitter.
    static constexpr unsigned kFramesUntilSilence = 10;

    Visualizer(std::unique_ptr<AudioCapture> capture, EngineImageSink& sink);
    ~Visualizer() override;

    void Start() { m_thread.Start(); }
    void Stop() { m_thread.Stop(); }
    void SetEnabled(bool enabled) { m_thread.SetEnabled(enabled); }
    bool Enabled() const { return m_thread.Enabled(); }
    // Taken over at the start of the next frame.
    void SetLook(MusicLook const& look);
    void SetFadeLength(unsigned frames);
    unsigned long Frames() const { return m_thread.Steps(); }
    AudioCapture& Capture() { return *m_capture; }

    // One frame (the engine thread's step; tests call it directly).
    void RunFrame();

private:
    void OnPacket(std::span<float const> samples, std::size_t frames) override;
    void Sleep();

    std::unique_ptr<AudioCapture> m_capture;
    EngineImageSink& m_sink;

    std::mutex m_lookLock;
    MusicLook m_look;
    unsigned m_fadeLength { 0 };

    // Engine thread only.
    MusicAnalysis m_analysis;
    ColourPatternPainter m_backgroundPainter;
    ColourPatternPainter m_foregroundPainter;
    KeyColorImage m_background;
    KeyColorImage m_foreground;
    MusicFade m_fade;
    double m_hue { 0.0 };
    bool m_recording { false };
    unsigned m_packetsThisFrame { 0 };
    unsigned m_framesWithoutSound { 0 };

    EngineThread m_thread; // last: stops before the rest goes
};

}
