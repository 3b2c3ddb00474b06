// The music engine's frames, run one by one over a test double of the
// recording.
#include "lighting/engines/Visualizer.h"

#include "MusicTestSupport.h"

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// One key at the foot of the first bands, which a tone of bin 1 lights.
struct OneKey {
    LiveKeyColors live;
    EngineImageSink sink { live };
    EngineTest::FakeAudioCapture* audio { nullptr };
    std::unique_ptr<Visualizer> music;

    OneKey()
    {
        auto capture = std::make_unique<EngineTest::FakeAudioCapture>();
        audio = capture.get();
        music = std::make_unique<Visualizer>(std::move(capture), sink);
        MusicLook look;
        look.foregroundPattern = 2; // red
        look.backgroundPattern = 0; // black
        look.gain = 300;
        music->SetLook(look);
        KeyboardModelState model;
        model.rowCount = 1;
        model.columnCount = 1;
        model.matrix[0][0] = 0x04;
        live.SetGrid(model);
    }

    bool Lit()
    {
        std::vector<KeyColor> keys(1);
        return live.CopyKeyColors(keys) == 1 && keys[0].color != 0;
    }
};

}

// While the sound goes on the recording hands over packets every frame or
// so; a few frames without one are its jitter and keep the last sound. A
// longer stretch without any (the sound server went away, the source
// stalled) fades the keys instead of holding that sound for ever.
TEST(MusicEngine, KeysFadeOnceNothingIsRecordedAnyMore)
{
    struct Case {
        unsigned framesWithoutPackets;
        bool lit;
    };
    for (Case const c : { Case { Visualizer::kFramesUntilSilence - 1, true }, Case { Visualizer::kFramesUntilSilence + 40, false } }) {
        OneKey key;
        key.audio->Queue(EngineTest::BinTone(1, 1.0f));
        key.music->RunFrame();
        ASSERT_TRUE(key.Lit()) << "the tone lights the key";
        for (unsigned frame = 0; frame < c.framesWithoutPackets; ++frame)
            key.music->RunFrame();
        EXPECT_EQ(key.Lit(), c.lit) << c.framesWithoutPackets << " frames without a packet";
    }
}
