#pragma once

#include "lighting/KeyGridMap.h"

#include <cstdint>
#include <span>

namespace Tessera {

// How the music image fades after sound and at the end. With a fade
// length of 0 (the default) lit rows show the foreground and the rest the
// background. With a fade length of N frames, the background stays black
// while sound was heard in the last N frames and then fades in over 2N
// frames. In fade-out mode everything fades to black over N frames, after
// which the engine ends.
class MusicFade {
public:
    // A level at least this high counts as sound.
    static constexpr float kSoundLevel = 0.0001f;

    void SetLength(unsigned frames) { m_length = frames; }
    void StartFadeOut()
    {
        m_fadeOut = true;
        m_counter = 0;
    }

    // Counts one frame and returns the scale f of this frame.
    float NextFrame(std::span<float const> levels);
    // The fade-out is over: the engine should end.
    bool Ended() const { return m_ended; }

    enum class Background { Plain, Scaled, Black };
    Background BackgroundRule() const;
    bool ScalesForeground() const { return m_fadeOut; }
    unsigned Counter() const { return m_counter; }

private:
    unsigned m_counter { 0 };
    unsigned m_length { 0 };
    bool m_fadeOut { false };
    bool m_ended { false };
};

// Channels times f, each kept to its low 8 bits.
std::uint32_t ScaleColour(std::uint32_t colour, float f);

// Paints the output image of one frame: column a is lit from row 63 up to
// its level (row i when (64 − i) / 64 < level) with the foreground, the
// rest with the background as `fade` says; row 0 is a level bar of band 5
// from the centre outwards.
void PaintMusicImage(std::span<float const> levels, KeyColorImage const& foreground, KeyColorImage const& background,
    MusicFade const& fade, float f, KeyColorImage& out);

}
