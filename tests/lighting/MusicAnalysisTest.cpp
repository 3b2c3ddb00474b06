#include "lighting/engines/MusicAnalysis.h"

#include "MusicTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Tessera;
using EngineTest::BinTone;

namespace {

MusicAnalysisSettings Plain()
{
    MusicAnalysisSettings settings;
    settings.window = MusicAnalysisSettings::kNoWindow;
    settings.smoothingWidth = 0;
    return settings;
}

void Feed(MusicAnalysis& analysis, std::vector<float> const& floats)
{
    analysis.AddPacket(floats);
}

}

TEST(MusicAnalysis, FullScaleToneInOneBinLightsFourAdjacentColumnsToTheTop)
{
    for (int bin : { 1, 10, 63 }) {
        MusicAnalysis analysis;
        analysis.SetSettings(Plain());
        Feed(analysis, BinTone(bin, 1.0f));
        analysis.Decay();
        analysis.Analyse();
        auto const levels = analysis.Levels();
        for (int band = 0; band < MusicAnalysis::kBands; ++band) {
            // Bin 0 takes bin 1's real part, so a tone in bin 1 lights it too.
            bool const toneBand = band / 4 == bin || (bin == 1 && band < 4);
            EXPECT_FLOAT_EQ(levels[static_cast<std::size_t>(band)], toneBand ? 1.0f : 0.0f) << "bin " << bin << " band " << band;
        }
    }
}

TEST(MusicAnalysis, LevelsNeverExceedOne)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int smoothing : { 0, 1 }) {
        for (int window : { 0, 1, 2, 3 }) {
            MusicAnalysis analysis;
            MusicAnalysisSettings settings;
            settings.smoothing = smoothing;
            settings.window = window;
            settings.gain = 5000;
            settings.levelSmoothing = 7.0f; // clamped: an overshoot would pass 1.0
            analysis.SetSettings(settings);
            for (int frame = 0; frame < 20; ++frame) {
                std::vector<float> floats(1440);
                for (float& f : floats)
                    f = noise(random);
                analysis.Decay();
                Feed(analysis, floats);
                analysis.Analyse();
                for (float level : analysis.Levels()) {
                    ASSERT_LE(level, 1.0f);
                    ASSERT_GE(level, 0.0f);
                }
            }
        }
    }
}

TEST(MusicAnalysis, BandsDecayByTheDecayPercentAfterTheSoundStops)
{
    MusicAnalysis analysis;
    analysis.SetSettings(Plain());
    Feed(analysis, BinTone(10, 1.0f));
    analysis.Decay();
    analysis.Analyse();
    Feed(analysis, std::vector<float>(1024, 0.0f)); // 256 silent samples fill the history
    float expected = 1.0f;
    for (int frame = 0; frame < 3; ++frame) {
        expected *= 0.8f;
        analysis.Decay();
        analysis.Analyse();
        EXPECT_FLOAT_EQ(analysis.Levels()[40], expected) << frame;
        EXPECT_FLOAT_EQ(analysis.Levels()[43], expected) << frame;
    }
}

TEST(MusicAnalysis, PacketsFoldInGroupsOfFourFloatsAcrossTheirEnds)
{
    struct Case {
        std::vector<std::vector<float>> packets;
        std::vector<float> newest; // the newest history values, oldest first
    } const cases[] = {
        // Every float of the packet, four to a sample: 16 floats give 4.
        { { { 1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 2, 2, 2, 2, 0, 0, 4, 4 } }, { 1.0f, 0.5f, 2.0f, 2.0f } },
        // A short last group waits for the rest of its floats in the next packet.
        { { { 1, 1 } }, {} },
        { { { 1, 1, 1, 1, 1 } }, { 1.0f } },
        { { { 1, 1, 1, 1, 1 }, { 1 }, { 1, 3, 3, 3, 3, 3 } }, { 1.0f, 1.5f, 3.0f } },
        // Values that are not numbers are silence.
        { { { NAN, 1, INFINITY, 1 } }, { 0.5f } },
    };
    for (auto const& c : cases) {
        MusicAnalysis analysis;
        auto settings = Plain();
        settings.gain = 1; // v = sum × 0.25 × 2 × gain
        analysis.SetSettings(settings);
        for (auto const& packet : c.packets)
            analysis.AddPacket(packet);
        std::array<float, MusicAnalysis::kFftSize> input;
        analysis.BuildSpectrumInput(input);
        std::size_t const first = MusicAnalysis::kFftSize - 2 * c.newest.size();
        for (std::size_t i = 0; i < c.newest.size(); ++i) {
            EXPECT_FLOAT_EQ(input[first + 2 * i], c.newest[i] * 2.0f) << i;
            EXPECT_FLOAT_EQ(input[first + 2 * i + 1], c.newest[i] * 2.0f) << i;
        }
        EXPECT_EQ(input[first - 1], 0.0f);
    }
}

// A sound server hands over packets of any number of frames, odd ones
// too; where it cuts them must not change what lights up. A quiet tone of
// bin 10 cut into packets of 239, 1 and 3 stereo frames lights the same
// bands as the tone in one piece: no click at the cuts lights the rest.
TEST(MusicAnalysis, WhereThePacketsAreCutChangesNoLevel)
{
    std::vector<float> const tone = BinTone(10, 0.002f, 1024);
    MusicAnalysis whole;
    whole.AddPacket(tone);
    whole.Analyse();
    MusicAnalysis cut;
    std::size_t const cuts[] = { 239, 1, 3 };
    for (std::size_t at = 0, i = 0; at < tone.size(); ++i) {
        std::size_t const floats = std::min(cuts[i % 3] * AudioCapture::kChannels, tone.size() - at);
        cut.AddPacket({ tone.data() + at, floats });
        at += floats;
    }
    cut.Analyse();
    for (int band = 0; band < MusicAnalysis::kBands; ++band)
        EXPECT_FLOAT_EQ(cut.Levels()[static_cast<std::size_t>(band)], whole.Levels()[static_cast<std::size_t>(band)]) << "band " << band;
}

TEST(MusicAnalysis, WindowTablesShapeTheFirstHalfOnly)
{
    struct Case {
        int window;
        float atStart, atQuarter, atMiddle;
    } const cases[] = {
        { MusicAnalysisSettings::kHann, 0.0f, 0.5f, 1.0f },
        { MusicAnalysisSettings::kHamming, 0.08f, 0.54f, 1.0f },
        { MusicAnalysisSettings::kBlackman, 0.0f, 0.34f, 1.0f },
        { MusicAnalysisSettings::kNoWindow, 1.0f, 1.0f, 1.0f },
        { 9, 1.0f, 1.0f, 1.0f },
    };
    for (auto const& c : cases) {
        MusicAnalysis analysis;
        auto settings = Plain();
        settings.gain = 1;
        settings.window = c.window;
        analysis.SetSettings(settings);
        analysis.AddPacket(std::vector<float>(1024, 0.5f)); // 256 samples of 1.0
        std::array<float, MusicAnalysis::kFftSize> input;
        analysis.BuildSpectrumInput(input);
        EXPECT_NEAR(input[0], c.atStart, 1e-5f) << c.window;
        EXPECT_NEAR(input[64], c.atQuarter, 1e-5f) << c.window;
        EXPECT_NEAR(input[128], c.atMiddle, 1e-5f) << c.window;
        EXPECT_FLOAT_EQ(input[300], 1.0f) << c.window;
    }
}

TEST(MusicAnalysis, BothSmoothingModesAtTheEdges)
{
    struct Case {
        int mode;
        int width;
        std::vector<std::pair<int, float>> expected; // band, value
    } const cases[] = {
        // Moving average: the edges take one-sided means that grow inwards.
        { MusicAnalysisSettings::kMovingAverage, 2,
            { { 0, 1.0f }, { 1, 1.5f }, { 2, 2.0f }, { 100, 100.0f }, { 253, 253.0f }, { 254, 253.5f }, { 255, 254.0f } } },
        // Block average: blocks of w from 0 while the start is below 256 − w;
        // the last w bands keep their own mean.
        { MusicAnalysisSettings::kBlockAverage, 2,
            { { 0, 0.5f }, { 1, 0.5f }, { 2, 2.5f }, { 3, 2.5f }, { 252, 252.5f }, { 253, 252.5f }, { 254, 254.5f }, { 255, 254.5f } } },
        { MusicAnalysisSettings::kBlockAverage, 8, { { 0, 3.5f }, { 7, 3.5f }, { 240, 243.5f }, { 247, 243.5f }, { 248, 251.5f }, { 255, 251.5f } } },
        // Width 0 leaves the bands alone.
        { MusicAnalysisSettings::kMovingAverage, 0, { { 0, 0.0f }, { 255, 255.0f } } },
    };
    for (auto const& c : cases) {
        MusicAnalysis analysis;
        MusicAnalysisSettings settings;
        settings.smoothing = c.mode;
        settings.smoothingWidth = c.width;
        analysis.SetSettings(settings);
        std::array<float, MusicAnalysis::kBands> bands;
        for (int i = 0; i < MusicAnalysis::kBands; ++i)
            bands[static_cast<std::size_t>(i)] = static_cast<float>(i);
        analysis.SmoothBands(bands);
        for (auto const& [band, value] : c.expected)
            EXPECT_FLOAT_EQ(bands[static_cast<std::size_t>(band)], value) << "mode " << c.mode << " width " << c.width << " band " << band;
    }
}

TEST(MusicAnalysis, LevelSmoothingMovesLevelsPartWayToTheBands)
{
    MusicAnalysis analysis;
    auto settings = Plain();
    settings.levelSmoothing = 0.25f;
    analysis.SetSettings(settings);
    Feed(analysis, BinTone(10, 1.0f));
    analysis.Decay();
    analysis.Analyse();
    EXPECT_FLOAT_EQ(analysis.Levels()[40], 0.25f);
    analysis.Decay(); // the band falls to 0.8, the tone lifts it back to 1.0
    analysis.Analyse();
    EXPECT_FLOAT_EQ(analysis.Levels()[40], 0.25f + 0.75f * 0.25f);
}
