/*
 * Tests PaintMusicImage together with MusicFade. Each column of the image is lit from the bottom
 * up to its band's level with the foreground, and row 0 is drawn as a centred bar. The other
 * pixels take the background as the fade decides. Each test calls NextFrame first and passes its
 * factor to the painter, because the fade handed to the painter carries the background rule
 * NextFrame chose.
 */
#include "lighting/engines/MusicPicture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tessera;

namespace {

constexpr std::uint32_t kFore = 0x00FF00;
constexpr std::uint32_t kBack = 0x400000;

struct Images {
    KeyColorImage foreground;
    KeyColorImage background;
    KeyColorImage out;
    Images()
    {
        foreground.pixels.fill(kFore);
        background.pixels.fill(kBack);
    }
};

}

TEST(MusicPicture, ColumnsLightFromTheBottomUpToTheirLevel)
{
    struct Case {
        float level;
        int firstLitRow; // 64: none
    } const cases[] = {
        { 1.0f, 1 },
        { 0.5f, 33 },
        { 1.0f / 64.0f, 64 },          // dark at 1/64
        { 1.0f / 64.0f + 1e-4f, 63 },  // the bottom row just above it
        { 0.0f, 64 },
    };
    for (auto const& c : cases) {
        Images images;
        std::vector<float> levels(256, 0.0f);
        // Only band 100 is set, so column 99 beside it must keep the background.
        levels[100] = c.level;
        MusicFade fade;
        PaintMusicImage(levels, images.foreground, images.background, fade, fade.NextFrame(levels), images.out);
        // The expected rows fit a row being lit when 64 − row is below 64 × level: 0.5 lights rows
        // 33 to 63, and 1/64 lights none.
        for (int row = 1; row < 64; ++row)
            EXPECT_EQ(images.out.At(100, row), row >= c.firstLitRow ? kFore : kBack) << c.level << " row " << row;
        EXPECT_EQ(images.out.At(99, 63), kBack);
    }
}

TEST(MusicPicture, RowZeroIsALevelBarOfBandFiveFromTheCentre)
{
    Images images;
    std::vector<float> levels(256, 0.0f);
    levels[5] = 0.55f; // the bar reaches 0.5: 64 columns each way
    MusicFade fade;
    PaintMusicImage(levels, images.foreground, images.background, fade, fade.NextFrame(levels), images.out);
    for (auto [column, lit] : { std::pair { 63, false }, { 64, true }, { 127, true }, { 128, true }, { 191, true }, { 192, false } })
        EXPECT_EQ(images.out.At(column, 0), lit ? kFore : kBack) << column;
}

TEST(MusicPicture, BackgroundStaysBlackAfterSoundAndFadesInAfterSilence)
{
    MusicFade fade;
    fade.SetLength(4);
    std::vector<float> sound(256, 0.0f);
    sound[10] = 0.5f;
    std::vector<float> const silence(256, 0.0f);

    Images images;
    float f = fade.NextFrame(sound);
    EXPECT_EQ(fade.BackgroundRule(), MusicFade::Background::Black);
    PaintMusicImage(sound, images.foreground, images.background, fade, f, images.out);
    // Column 200 has no level, yet it is black rather than background while band 10 sounds.
    EXPECT_EQ(images.out.At(200, 10), 0u);
    EXPECT_EQ(images.out.At(10, 63), kFore);

    // Counters 1 … 3 after the sound: black; from 4 the background fades in
    // over 8 frames.
    std::vector<float> fs;
    for (int i = 0; i < 6; ++i) {
        fs.push_back(fade.NextFrame(silence));
        EXPECT_EQ(fade.BackgroundRule(), i < 3 ? MusicFade::Background::Black : MusicFade::Background::Scaled) << i;
    }
    // Once the counter reaches 4, the factor is (counter − 4) / 8. So it is still 0 on the fourth
    // silent frame, and 0.25 on the sixth.
    EXPECT_EQ(fs, (std::vector<float> { 0.0f, 0.0f, 0.0f, 0.0f, 0.125f, 0.25f }));
    for (int i = 0; i < 20; ++i)
        f = fade.NextFrame(silence);
    EXPECT_FLOAT_EQ(f, 1.0f);
    // The counter stops at 12, the 4 frames of the length plus the 8 of the fade-in, and the
    // factor stays at 1.
    EXPECT_EQ(fade.Counter(), 12u);
    PaintMusicImage(silence, images.foreground, images.background, fade, f, images.out);
    EXPECT_EQ(images.out.At(200, 10), kBack);
    // Sound again: black background at once.
    fade.NextFrame(sound);
    EXPECT_EQ(fade.BackgroundRule(), MusicFade::Background::Black);
}

TEST(MusicPicture, FadeOutDimsToBlackAndThenEnds)
{
    MusicFade fade;
    fade.SetLength(4);
    fade.StartFadeOut();
    std::vector<float> const levels(256, 1.0f);
    std::vector<float> fs;
    for (int i = 0; i < 4; ++i)
        fs.push_back(fade.NextFrame(levels));
    // Fading out steps down by 1 / length each frame: with length 4, that gives 0.75, 0.5, 0.25
    // and 0.
    EXPECT_EQ(fs, (std::vector<float> { 0.75f, 0.5f, 0.25f, 0.0f }));
    EXPECT_TRUE(fade.Ended());
    Images images;
    PaintMusicImage(levels, images.foreground, images.background, fade, 0.5f, images.out);
    // Half of 0xFF is 127.5, kept as 0x7F. Every level is 1, so the key at (3, 40) takes the
    // foreground.
    EXPECT_EQ(images.out.At(3, 40), 0x007F00u);
}

TEST(MusicPicture, ScalingKeepsTheLowEightBitsOfEachChannel)
{
    EXPECT_EQ(ScaleColour(0x80FF40, 0.5f), 0x407F20u);
    // 0xC8 × 1.5 is 300, which is not clamped to 0xFF but keeps its low byte, 44.
    EXPECT_EQ(ScaleColour(0x0000C8, 1.5f), 0x00002Cu); // 300 & 0xFF
    EXPECT_EQ(ScaleColour(0xFFFFFF, 0.0f), 0u);
}
