/*
 * Turns one music frame's band levels into the key image. MusicFade counts frames and gives each
 * frame's scale f and background rule, ScaleColour dims a colour by f, and PaintMusicImage
 * combines the foreground, the background and the levels into the output. NextFrame has to run
 * before PaintMusicImage in each frame, because the painter reads the counter it has just updated
 * through BackgroundRule.
 */
#include "lighting/engines/MusicPicture.h"

#include <algorithm>
#include <array>

namespace Tessera {

namespace {

constexpr int kWidth = KeyColorImage::kWidth;
constexpr int kHeight = KeyColorImage::kHeight;
// Band 5's level is both the scale returned while no silence is being counted and the length of
// the top row's bar.
constexpr std::size_t kBarBand = 5;
constexpr float kBarOffset = 0.05f;
constexpr int kHalfWidth = kWidth / 2;
// The fade-in lasts 2N frames. The counter is capped at 3N, so f rises from 0 at N to exactly 1 at
// 3N.
constexpr unsigned kFadeInSpan = 2;
constexpr unsigned kSilenceCap = 3;

}

float MusicFade::NextFrame(std::span<float const> levels)
{
    ++m_counter;
    // A span too short to hold band 5 counts as silence.
    float const bar = levels.size() > kBarBand ? levels[kBarBand] : 0.0f;
    if (m_fadeOut) {
        // The counter was reset by StartFadeOut and incremented above, so with N = 4 this gives
        // 0.75, 0.5 and 0.25, and the fourth frame ends the fade.
        if (m_counter < m_length)
            return static_cast<float>(m_length - m_counter) / static_cast<float>(m_length);
        m_ended = true;
        return 0.0f;
    }
    if (m_length == 0)
        return bar;
    // Only every second level is checked. Any level at or above kSoundLevel restarts the silence
    // count, which also blacks out the background again.
    for (std::size_t i = 0; i < levels.size(); i += 2) {
        if (levels[i] >= kSoundLevel) {
            m_counter = 0;
            break;
        }
    }
    if (m_counter < m_length)
        return bar;
    // The cap keeps f from passing 1 and keeps the counter from growing through long silence. With
    // N = 10, counter 10 gives 0, counter 20 gives 0.5, and counter 30 or more gives 1.
    m_counter = std::min(m_counter, kSilenceCap * m_length);
    return static_cast<float>(m_counter - m_length) / static_cast<float>(kFadeInSpan * m_length);
}

MusicFade::Background MusicFade::BackgroundRule() const
{
    if (m_fadeOut)
        return Background::Scaled;
    if (m_length == 0)
        return Background::Plain;
    return m_counter < m_length ? Background::Black : Background::Scaled;
}

std::uint32_t ScaleColour(std::uint32_t colour, float f)
{
    std::uint32_t result = 0;
    // Only the three low bytes are scaled. The result's top byte stays 0, and a product above 255
    // keeps only its low 8 bits.
    for (int shift = 0; shift <= 16; shift += 8) {
        auto const channel = static_cast<float>((colour >> shift) & 0xFF);
        result |= (static_cast<std::uint32_t>(channel * f) & 0xFF) << shift;
    }
    return result;
}

void PaintMusicImage(std::span<float const> levels, KeyColorImage const& foreground, KeyColorImage const& background,
    MusicFade const& fade, float f, KeyColorImage& out)
{
    bool const scaleFore = fade.ScalesForeground();
    auto const rule = fade.BackgroundRule();
    auto const pixel = [&](bool lit, std::size_t index) {
        if (lit)
            return scaleFore ? ScaleColour(foreground.pixels[index], f) : foreground.pixels[index];
        switch (rule) {
        case MusicFade::Background::Plain: return background.pixels[index];
        case MusicFade::Background::Scaled: return ScaleColour(background.pixels[index], f);
        default: return std::uint32_t { 0 };
        }
    };
    std::array<float, kWidth> level {};
    // Levels beyond the image width are ignored, and columns with no level stay at 0, so they are
    // never lit.
    std::copy_n(levels.begin(), std::min<std::size_t>(levels.size(), kWidth), level.begin());
    // Row 0 is kept for the bar. Row i is lit when (kHeight − i)/kHeight is below the column's
    // level, so the lit part grows upwards from the bottom row as the level rises.
    for (int i = 1; i < kHeight; ++i) {
        float const threshold = static_cast<float>(kHeight - i) / kHeight;
        for (int a = 0; a < kWidth; ++a) {
            auto const index = static_cast<std::size_t>(i * kWidth + a);
            out.pixels[index] = pixel(threshold < level[static_cast<std::size_t>(a)], index);
        }
    }
    // The offset keeps a faint band 5 from lighting the middle of the bar.
    float const bar = (levels.size() > kBarBand ? levels[kBarBand] : 0.0f) - kBarOffset;
    for (int a = 0; a < kWidth; ++a) {
        // With h = kHalfWidth, columns h−1 and h both get distance 0. The bar therefore grows
        // symmetrically out from the two middle columns, and column h−1−d lights once bar exceeds
        // d/h.
        int const distance = a < kHalfWidth ? kHalfWidth - 1 - a : a - kHalfWidth;
        bool const lit = bar > static_cast<float>(distance) / kHalfWidth;
        out.pixels[static_cast<std::size_t>(a)] = pixel(lit, static_cast<std::size_t>(a));
    }
}

}
