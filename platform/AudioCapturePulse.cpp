#include "platform/AudioCapture.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Tessera {

namespace {

constexpr char const* kClientName = "Tessera music lighting";
constexpr char const* kStreamName = "Music lighting";
constexpr char const* kMonitorSuffix = ".monitor";
// Packets of about 5 ms keep the delay from sound to light small.
constexpr pa_usec_t kFragmentUsec = 5000;
// A server that is gone is looked for again this often.
constexpr pa_usec_t kReconnectUsec = 1000000;
// At most this much recorded sound waits for the engine (a stalled engine
// must not let the buffer grow without end).
constexpr std::size_t kMaxPendingFloats = static_cast<std::size_t>(AudioCapture::kRate) * AudioCapture::kChannels / 4;

class PulseAudioCapture final : public AudioCapture {
public:
    PulseAudioCapture() = default;
    ~PulseAudioCapture() override { Stop(); }

    void Start() override;
    void Stop() override;
    void Drain(AudioPacketSink& sink) override;
    AudioCaptureState State() const override { return m_state.load(); }
    std::string SourceName() const override
    {
        std::lock_guard lock(m_nameLock);
        return m_source;
    }

private:
    // Everything below runs on the mainloop thread (or with its lock held).
    void Connect();
    void DropContext();
    void ScheduleReconnect();
    void AskDefaultSink();
    void Record(std::string const& sinkName);
    void DropStream();

    static void OnContextState(pa_context* context, void* self);
    static void OnServerInfo(pa_context* context, pa_server_info const* info, void* self);
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnRead(pa_stream* stream, std::size_t bytes, void* self);
    static void OnReconnectTimer(pa_mainloop_api* api, pa_time_event* event, timeval const* when, void* self);

    pa_threaded_mainloop* m_loop { nullptr };
    pa_context* m_context { nullptr };
    pa_stream* m_stream { nullptr };
    pa_time_event* m_retry { nullptr };
    std::string m_sink;
    std::atomic<AudioCaptureState> m_state { AudioCaptureState::Stopped };

    mutable std::mutex m_nameLock;
    std::string m_source;

    std::mutex m_pendingLock;
    std::vector<float> m_pending;
    std::vector<std::size_t> m_packetFrames;
    std::vector<float> m_draining;
    std::vector<std::size_t> m_drainingFrames;
};

void PulseAudioCapture::Start()
{
    if (m_loop)
        return;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    m_state = AudioCaptureState::Connecting;
    pa_threaded_mainloop_lock(m_loop);
    Connect();
    pa_threaded_mainloop_unlock(m_loop);
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        std::fprintf(stderr, "Tessera: music lighting cannot start its sound thread\n");
        pa_threaded_mainloop_lock(m_loop);
        DropContext();
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        m_state = AudioCaptureState::Stopped;
    }
}

void PulseAudioCapture::Stop()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    DropContext();
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    m_state = AudioCaptureState::Stopped;
    std::lock_guard lock(m_pendingLock);
    m_pending.clear();
    m_packetFrames.clear();
}

void PulseAudioCapture::Drain(AudioPacketSink& sink)
{
    {
        std::lock_guard lock(m_pendingLock);
        m_draining.swap(m_pending);
        m_drainingFrames.swap(m_packetFrames);
        m_pending.clear();
        m_packetFrames.clear();
    }
    std::size_t offset = 0;
    for (std::size_t frames : m_drainingFrames) {
        std::size_t const floats = frames * kChannels;
        sink.OnPacket({ m_draining.data() + offset, floats }, frames);
        offset += floats;
    }
}

void PulseAudioCapture::Connect()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), kClientName);
    if (!m_context)
        return ScheduleReconnect();
    pa_context_set_state_callback(m_context, &OnContextState, this);
    // NOFAIL: without a server the context waits for one to appear.
    if (pa_context_connect(m_context, nullptr, static_cast<pa_context_flags_t>(PA_CONTEXT_NOAUTOSPAWN | PA_CONTEXT_NOFAIL), nullptr) < 0) {
        DropContext();
        ScheduleReconnect();
    }
}

void PulseAudioCapture::DropStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    std::lock_guard lock(m_nameLock);
    m_source.clear();
}

void PulseAudioCapture::DropContext()
{
    DropStream();
    if (m_retry) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_retry);
        m_retry = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_sink.clear();
}

void PulseAudioCapture::ScheduleReconnect()
{
    if (m_retry)
        return;
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), kReconnectUsec);
    m_retry = pa_threaded_mainloop_get_api(m_loop)->time_new(pa_threaded_mainloop_get_api(m_loop), &when, &OnReconnectTimer, this);
}

void PulseAudioCapture::OnReconnectTimer(pa_mainloop_api* api, pa_time_event* event, timeval const*, void* self)
{
    auto* capture = static_cast<PulseAudioCapture*>(self);
    api->time_free(event);
    capture->m_retry = nullptr;
    capture->DropContext();
    capture->Connect();
}

void PulseAudioCapture::OnContextState(pa_context* context, void* self)
{
    auto* capture = static_cast<PulseAudioCapture*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(context, &OnEvent, self);
        if (pa_operation* op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(op);
        capture->AskDefaultSink();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server went away: keep looking for it.
        capture->m_state = AudioCaptureState::Connecting;
        capture->DropStream();
        capture->ScheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseAudioCapture::AskDefaultSink()
{
    if (pa_operation* op = pa_context_get_server_info(m_context, &OnServerInfo, this))
        pa_operation_unref(op);
}

void PulseAudioCapture::OnEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* self)
{
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
        static_cast<PulseAudioCapture*>(self)->AskDefaultSink();
}

void PulseAudioCapture::OnServerInfo(pa_context*, pa_server_info const* info, void* self)
{
    auto* capture = static_cast<PulseAudioCapture*>(self);
    if (!info || !info->default_sink_name)
        return;
    std::string const sink = info->default_sink_name;
    if (sink != capture->m_sink || !capture->m_stream)
        capture->Record(sink);
}

void PulseAudioCapture::Record(std::string const& sinkName)
{
    DropStream();
    m_sink = sinkName;
    pa_sample_spec const spec { PA_SAMPLE_FLOAT32NE, kRate, kChannels };
    m_stream = pa_stream_new(m_context, kStreamName, &spec, nullptr);
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, &OnStreamState, this);
    pa_stream_set_read_callback(m_stream, &OnRead, this);
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUsec, &spec));
    std::string const source = sinkName + kMonitorSuffix;
    auto const flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, source.c_str(), &attr, flags) < 0) {
        DropStream();
        return;
    }
    std::lock_guard lock(m_nameLock);
    m_source = source;
}

void PulseAudioCapture::OnStreamState(pa_stream* stream, void* self)
{
    auto* capture = static_cast<PulseAudioCapture*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        capture->m_state = AudioCaptureState::Recording;
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // The sink went away: record whatever is the default now.
        capture->m_state = AudioCaptureState::Connecting;
        capture->DropStream();
        capture->m_sink.clear();
        if (capture->m_context && pa_context_get_state(capture->m_context) == PA_CONTEXT_READY)
            capture->AskDefaultSink();
        break;
    default:
        break;
    }
}

void PulseAudioCapture::OnRead(pa_stream* stream, std::size_t, void* self)
{
    auto* capture = static_cast<PulseAudioCapture*>(self);
    void const* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        std::size_t const frames = bytes / (sizeof(float) * kChannels);
        {
            std::lock_guard lock(capture->m_pendingLock);
            if (capture->m_pending.size() + frames * kChannels <= kMaxPendingFloats && frames > 0) {
                auto const* floats = static_cast<float const*>(data);
                if (floats)
                    capture->m_pending.insert(capture->m_pending.end(), floats, floats + frames * kChannels);
                else // a hole in the recording: silence
                    capture->m_pending.resize(capture->m_pending.size() + frames * kChannels, 0.0f);
                capture->m_packetFrames.push_back(frames);
            }
        }
        pa_stream_drop(stream);
    }
}

}

std::unique_ptr<AudioCapture> MakePulseAudioCapture() { return std::make_unique<PulseAudioCapture>(); }

}
