#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace Tessera {

// Parameters of the sound analysis, with the values the engine starts with.
struct MusicAnalysisSettings {
    enum Window { kNoWindow = 0, kHann = 1, kHamming = 2, kBlackman = 3 };
    enum Smoothing { kBlockAverage = 0, kMovingAverage = 1 };

    int gain { 270 };
    int smoothing { kMovingAverage };
    int smoothingWidth { 8 };
    int window { kHann };
    int decayPercent { 80 };
    float levelSmoothing { 1.0f };
};

// Turns the sound captured between two frames into 256 band levels in
// 0 … 1: the raw bands decay, every group of four captured floats becomes
// one sample of a 256-value history, a 512-point real FFT of the history
// gives 64 bins, each bin lights four bands, the bands are smoothed across
// and the levels follow them.
//
// Threads: one thread (the music engine's) uses an instance.
class MusicAnalysis {
public:
    static constexpr int kBands = 256;
    static constexpr int kHistory = 256;
    static constexpr int kFftSize = 512;
    static constexpr int kBins = 64;
    static constexpr int kBandsPerBin = 4;
    static constexpr int kFloatsPerSample = 4;

    MusicAnalysis();
    ~MusicAnalysis();
    MusicAnalysis(MusicAnalysis const&) = delete;
    MusicAnalysis& operator=(MusicAnalysis const&) = delete;

    void SetSettings(MusicAnalysisSettings const& settings);
    MusicAnalysisSettings const& Settings() const { return m_settings; }

    // Start of a frame: the raw bands fade by the decay percentage.
    void Decay();
    // One captured packet of interleaved floats. The packets form one
    // stream, read in groups of four floats: each group gives a sample, the
    // mean of its group × 2 × gain. A short last group waits for the next
    // packet (a sound server cuts its packets at any frame; a group filled
    // with silence at every odd cut would click in every band). Values that
    // are not finite count as silence.
    void AddPacket(std::span<float const> packet);
    // End of a frame: spectrum, bands, smoothing and levels.
    void Analyse();
    // The sample history becomes silence: with nothing recorded any more the
    // bands decay instead of showing the last sound for ever.
    void ForgetSound()
    {
        m_history.fill(0.0f);
        m_groupSum = 0.0f;
        m_groupFloats = 0;
    }

    std::span<float const, kBands> Levels() const { return m_levels; }
    std::span<float const, kBands> RawBands() const { return m_raw; }

    // Steps of Analyse, open for tests.
    // The 512 floats the FFT transforms: each history value twice, the
    // first half windowed.
    void BuildSpectrumInput(std::array<float, kFftSize>& out) const;
    // Smooths `bands` in place as the settings say.
    void SmoothBands(std::array<float, kBands>& bands) const;

private:
    void AddSample(float value);
    void Spectrum(std::array<float, kBands>& firstFloats);
    void LightBands(std::array<float, kBands> const& spectrum);

    struct Fft;
    MusicAnalysisSettings m_settings;
    std::array<float, kHistory> m_history {}; // ring, m_next is the oldest
    std::size_t m_next { 0 };
    float m_groupSum { 0.0f }; // the floats of a group not yet complete
    std::size_t m_groupFloats { 0 };
    std::array<float, kBands> m_raw {};
    std::array<float, kBands> m_levels {};
    std::array<float, kBands> m_tilt {};
    std::array<std::array<float, kBands>, 3> m_windows {};
    std::unique_ptr<Fft> m_fft;
};

}
