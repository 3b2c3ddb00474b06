#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace Tessera {

// Receives captured sound: interleaved 32-bit floats, `frames` frames of
// AudioCapture::kChannels channels.
class AudioPacketSink {
public:
    virtual ~AudioPacketSink() = default;
    virtual void OnPacket(std::span<float const> samples, std::size_t frames) = 0;
};

enum class AudioCaptureState {
    Stopped,
    Connecting,  // waiting for a sound server
    Recording,   // recording the monitor of the default output
};

// Records what the computer plays: the monitor of the default output,
// following a change of the default output without a restart and a sound
// server that goes away and comes back.
//
// Threads: Start, Stop and Drain from one controlling thread each call at
// a time (the music engine); the recording itself runs on the backend's
// own thread and is handed over under a lock.
class AudioCapture {
public:
    static constexpr int kChannels = 2;
    static constexpr int kRate = 48000;

    virtual ~AudioCapture() = default;
    // Starts recording (connecting in the background); idempotent.
    virtual void Start() = 0;
    // Stops recording and drops what was not drained.
    virtual void Stop() = 0;
    // Hands every packet recorded since the last call to `sink`, oldest
    // first, on the calling thread.
    virtual void Drain(AudioPacketSink& sink) = 0;
    virtual AudioCaptureState State() const = 0;
    // The source being recorded (empty when none).
    virtual std::string SourceName() const = 0;
};

// The PulseAudio backend (PipeWire serves it through pipewire-pulse).
std::unique_ptr<AudioCapture> MakePulseAudioCapture();

}
