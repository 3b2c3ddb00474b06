#pragma once

#include "platform/AudioCapture.h"
#include "platform/ScreenCapture.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace Tessera::EngineTest {

// Interleaved stereo floats of a sine whose folded samples (every four
// floats, that is every two stereo frames) complete `cycles` periods in
// 256 samples: the tone of FFT bin `cycles`.
inline std::vector<float> BinTone(int cycles, float amplitude, int samples = 256)
{
    std::vector<float> floats;
    for (int s = 0; s < samples; ++s) {
        float const v = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * s / 256.0));
        floats.insert(floats.end(), 4, v);
    }
    return floats;
}

// Hands out what the test queued, as the PulseAudio capture would.
class FakeAudioCapture final : public AudioCapture {
public:
    void Queue(std::vector<float> floats)
    {
        std::lock_guard lock(m_lock);
        m_packets.push_back(std::move(floats));
    }
    void Start() override { ++starts; m_state = AudioCaptureState::Recording; }
    void Stop() override { ++stops; m_state = AudioCaptureState::Stopped; }
    void Drain(AudioPacketSink& sink) override
    {
        std::vector<std::vector<float>> packets;
        {
            std::lock_guard lock(m_lock);
            packets.swap(m_packets);
        }
        for (auto const& p : packets)
            sink.OnPacket(p, p.size() / kChannels);
        ++drains;
    }
    AudioCaptureState State() const override { return m_state; }
    std::string SourceName() const override { return "fake.monitor"; }

    std::atomic<int> starts { 0 };
    std::atomic<int> stops { 0 };
    std::atomic<int> drains { 0 };

private:
    std::mutex m_lock;
    std::vector<std::vector<float>> m_packets;
    std::atomic<AudioCaptureState> m_state { AudioCaptureState::Stopped };
};

// A screen of `width` × `height` (32-bit, red in bits 16-23) filled by the
// test; Capture hands it out as the X11 capture would.
class FakeScreenCapture final : public ScreenCapture {
public:
    FakeScreenCapture(int width, int height, ScreenCaptureResult result = ScreenCaptureResult::Captured)
        : width(width)
        , height(height)
        , pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        , result(result)
    {
    }
    void FillRect(int x, int y, int w, int h, std::uint32_t xrgb)
    {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col)
                pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)] = xrgb;
    }
    ScreenCaptureResult Capture(ScreenView& view, ScreenArea& area) override
    {
        ++captures;
        if (result != ScreenCaptureResult::Captured)
            return result;
        view.data = reinterpret_cast<std::uint8_t const*>(pixels.data());
        view.width = width;
        view.height = height;
        view.bytesPerLine = width * 4;
        area = { 0, 0, width, height };
        return result;
    }
    std::string Method() const override { return "fake"; }

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    ScreenCaptureResult result;
    std::atomic<int> captures { 0 };
};

}
