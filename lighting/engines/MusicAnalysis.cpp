/*
 * Turns captured audio floats into per-band light levels. AddPacket sums groups of floats into
 * scaled samples kept in a ring history. Analyse runs that history through a real FFT, tilts it,
 * converts magnitudes to levels, smooths neighbouring bands and eases m_levels toward the result.
 * Decay shrinks the raw bands while LightBands only raises them, so each band holds its peak until
 * decays bring it down. Settings are clamped when set, so the later steps need no range checks.
 */
#include "lighting/engines/MusicAnalysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tessera {

namespace {

constexpr float kSampleScale = 0.25f * 2.0f;
constexpr float kTiltBase = 0.04f;
constexpr float kTiltRise = 0.5f;
constexpr float kLogWeight = 0.5f;
constexpr float kLogScale = 1.1f;
constexpr float kLinearWeight = 0.9f;
constexpr float kMaxLevel = 1.0f;
// This bound keeps 2 × width + 1 within kBands, so the centred windows in SmoothBands always fit.
constexpr int kMaxSmoothingWidth = MusicAnalysis::kBands / 2 - 1;

float Mean(std::span<float const> values)
{
    float sum = 0.0f;
    for (float v : values)
        sum += v;
    return sum / static_cast<float>(values.size());
}

void FillWithMean(std::span<float> values) { std::fill(values.begin(), values.end(), Mean(values)); }

}

// The config is allocated for kFftSize real inputs and freed with the struct. bins holds the
// kFftSize/2 + 1 complex outputs that kiss_fftr writes.
struct MusicAnalysis::Fft {
    kiss_fftr_cfg config { kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr) };
    std::array<kiss_fft_cpx, kFftSize / 2 + 1> bins {};
    ~Fft() { kiss_fftr_free(config); }
};

MusicAnalysis::MusicAnalysis()
    : m_fft(std::make_unique<Fft>())
{
    double const step = 2.0 * std::numbers::pi / kBands;
    for (int i = 0; i < kBands; ++i) {
        auto const u = static_cast<std::size_t>(i);
        // These are the Hann, Hamming and Blackman tables, stored at the window setting minus one.
        // The tilt rises linearly from kTiltBase, so higher bands are weighted more.
        m_windows[0][u] = static_cast<float>(0.5 * (1.0 - std::cos(step * i)));
        m_windows[1][u] = static_cast<float>(0.54 - 0.46 * std::cos(step * i));
        m_windows[2][u] = static_cast<float>(0.42 - 0.5 * std::cos(step * i) + 0.08 * std::cos(2.0 * step * i));
        m_tilt[u] = kTiltBase + kTiltRise * static_cast<float>(i) / kBands;
    }
}

MusicAnalysis::~MusicAnalysis() = default;

void MusicAnalysis::SetSettings(MusicAnalysisSettings const& settings)
{
    m_settings = settings;
    m_settings.smoothingWidth = std::clamp(settings.smoothingWidth, 0, kMaxSmoothingWidth);
    m_settings.decayPercent = std::clamp(settings.decayPercent, 0, 100);
    // Above 1 the levels would overshoot the bands (and 1.0).
    m_settings.levelSmoothing = std::clamp(settings.levelSmoothing, 0.0f, 1.0f);
}

void MusicAnalysis::Decay()
{
    // For example, 80 multiplies each band by 0.8 per call, 100 keeps the bands and 0 clears them.
    float const factor = static_cast<float>(m_settings.decayPercent) / 100.0f;
    for (float& band : m_raw)
        band *= factor;
}

void MusicAnalysis::AddPacket(std::span<float const> packet)
{
    float const scale = kSampleScale * static_cast<float>(m_settings.gain);
    for (float const value : packet) {
        // Non-finite floats are left out of the sum but still count toward the group, so groups
        // stay aligned. The group state persists between calls, so a group can span two packets.
        if (std::isfinite(value))
            m_groupSum += value;
        if (++m_groupFloats < kFloatsPerSample)
            continue;
        AddSample(m_groupSum * scale);
        m_groupSum = 0.0f;
        m_groupFloats = 0;
    }
}

void MusicAnalysis::AddSample(float value)
{
    m_history[m_next] = value;
    // After the write, m_next points at the oldest entry.
    m_next = (m_next + 1) % kHistory;
}

void MusicAnalysis::BuildSpectrumInput(std::array<float, kFftSize>& out) const
{
    // The history holds each value as real and imaginary part alike.
    for (std::size_t i = 0; i < kHistory; ++i) {
        // Reading from m_next puts the oldest sample first.
        float const value = m_history[(m_next + i) % kHistory];
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
    int const window = m_settings.window;
    // A window setting outside Hann…Blackman leaves the input unwindowed. Only the first kBands
    // entries are windowed.
    if (window >= MusicAnalysisSettings::kHann && window <= MusicAnalysisSettings::kBlackman) {
        auto const& table = m_windows[static_cast<std::size_t>(window - 1)];
        for (std::size_t i = 0; i < kBands; ++i)
            out[i] *= table[i];
    }
}

void MusicAnalysis::Spectrum(std::array<float, kBands>& firstFloats)
{
    std::array<float, kFftSize> input;
    BuildSpectrumInput(input);
    kiss_fftr(m_fft->config, input.data(), m_fft->bins.data());
    // The first kBands/2 complex bins are packed as interleaved real and imaginary floats.
    for (std::size_t k = 0; k < kBands / 2; ++k) {
        firstFloats[2 * k] = m_fft->bins[k].r;
        firstFloats[2 * k + 1] = m_fft->bins[k].i;
    }
    // The constant part says nothing about the music.
    firstFloats[0] = firstFloats[2];
    for (std::size_t i = 0; i < kBands; ++i)
        firstFloats[i] *= m_tilt[i];
}

void MusicAnalysis::LightBands(std::array<float, kBands> const& spectrum)
{
    for (std::size_t k = 0; k < kBins; ++k) {
        float const re = spectrum[2 * k];
        float const im = spectrum[2 * k + 1];
        float const m = std::sqrt(re * re + im * im);
        // For example, a magnitude of 1 gives 0.5 × log10(1.1) + 0.9 ≈ 0.92. A magnitude of 0
        // gives −infinity, which never raises the band.
        float g = kLogWeight * std::log10(kLogScale * m) + kLinearWeight * m;
        if (!std::isfinite(g) && g > 0.0f)
            g = kMaxLevel;
        g = std::min(g, kMaxLevel);
        float& band = m_raw[kBandsPerBin * k];
        if (g > band)
            band = g;
        // The negated test also catches NaN, not only negative values.
        if (!(band >= 0.0f))
            band = 0.0f;
        // The first band of each group carries the level, and the rest of the group copy it.
        for (std::size_t j = 1; j < kBandsPerBin; ++j)
            m_raw[kBandsPerBin * k + j] = band;
    }
}

void MusicAnalysis::SmoothBands(std::array<float, kBands>& bands) const
{
    int const w = m_settings.smoothingWidth;
    if (w <= 0)
        return;
    auto const width = static_cast<std::size_t>(w);
    // Each block of width bands is set to its mean: the first and last blocks, then blocks
    // stepping from the start. A later block can overlap the end block and overwrite part of it.
    if (m_settings.smoothing == MusicAnalysisSettings::kBlockAverage) {
        FillWithMean({ bands.data(), width });
        FillWithMean({ bands.data() + kBands - width, width });
        for (std::size_t start = 0; start < kBands - width; start += width)
            FillWithMean({ bands.data() + start, width });
        return;
    }
    // The moving average reads from this copy, so values already averaged are not averaged again.
    // Near the ends the windows are one-sided: with width 2, band 0 averages in[0…2] and band 1
    // averages in[0…3].
    std::array<float, kBands> const in = bands;
    for (std::size_t i = 0; i < width; ++i) {
        std::size_t const count = i + width + 1;
        bands[i] = Mean({ in.data(), count });
        bands[kBands - 1 - i] = Mean({ in.data() + kBands - count, count });
    }
    for (std::size_t i = width; i + width < kBands; ++i)
        bands[i] = Mean({ in.data() + i - width, 2 * width + 1 });
}

void MusicAnalysis::Analyse()
{
    std::array<float, kBands> spectrum;
    Spectrum(spectrum);
    LightBands(spectrum);
    SmoothBands(m_raw);
    // The levels close a fraction of the gap each call. With 0.25, a level of 0 moving toward a
    // raw value of 0.8 becomes 0.2; with 1, the levels jump straight to the raw values.
    float const factor = m_settings.levelSmoothing;
    for (std::size_t i = 0; i < kBands; ++i)
        m_levels[i] += (m_raw[i] - m_levels[i]) * factor;
}

}
