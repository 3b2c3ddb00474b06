// Cost of one music frame (analysis and painting) against its 15 ms period,
// and of one screen sample's reduction.
#include "lighting/engines/ColourPatterns.h"
#include "lighting/engines/MusicAnalysis.h"
#include "lighting/engines/MusicPicture.h"
#include "lighting/engines/ScreenGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Tessera;

namespace {

std::vector<float> Packet()
{
    std::vector<float> floats(720 * 2);
    for (std::size_t i = 0; i < floats.size(); ++i)
        floats[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    return floats;
}

// One frame as the engine runs it: 15 ms of 48 kHz stereo, the analysis,
// two patterns (the moving ones, which are painted every frame) and the
// output image.
void MusicFrame(benchmark::State& state)
{
    MusicAnalysis analysis;
    ColourPatternPainter fore, back;
    KeyColorImage foreground, background, out;
    MusicFade fade;
    auto const packet = Packet();
    double hue = 0;
    int const pattern = static_cast<int>(state.range(0));
    for (auto _ : state) {
        analysis.Decay();
        analysis.AddPacket(packet);
        analysis.Analyse();
        back.Paint(16, 100, hue, background);
        fore.Paint(pattern, 100, hue, foreground);
        float const f = fade.NextFrame(analysis.Levels());
        PaintMusicImage(analysis.Levels(), foreground, background, fade, f, out);
        benchmark::DoNotOptimize(out.pixels.data());
        hue = hue >= 355 ? 0 : hue + 5;
    }
    // Time of one frame as a share of the 15 ms frame period (CPU time).
    state.counters["share_of_15ms"] = benchmark::Counter(0.015, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(MusicFrame)->Arg(15)->Arg(17)->Arg(9)->Unit(benchmark::kMicrosecond);

void ReduceFullHd(benchmark::State& state)
{
    std::vector<std::uint32_t> pixels(1920 * 1080, 0x336699);
    ScreenView const view { reinterpret_cast<std::uint8_t const*>(pixels.data()), 1920, 1080, 1920 * 4 };
    ReducedScreen reduced;
    ScreenColourGrid grid;
    KeyColorImage image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReduceScreen(view, { 0, 0, 1920, 1080 }, reduced));
        grid.Fill(reduced, 6, 21);
        grid.PaintImage(image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(ReduceFullHd)->Unit(benchmark::kMicrosecond);

}
