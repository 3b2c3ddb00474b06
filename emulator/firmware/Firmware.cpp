/*
 * Shared part of the emulated keyboard firmware. for_device_type chooses the family subclass, and
 * the common entry points handle what is the same for all families before handing the rest to the
 * family's on_output, on_set_feature and on_get_feature. output strips the report ID, answers
 * GetStatus and applies the settings commands. live_colors and color_frame fill the colour tables
 * in m_state that the family code uses.
 */
#include "emulator/firmware/Firmware.h"

#include "emulator/firmware/Type1xxFirmware.h"
#include "emulator/firmware/Type2xxFirmware.h"
#include "emulator/firmware/Type3xxFirmware.h"

namespace Tessera::Emulator {

static constexpr std::uint8_t kGetStatus = 0x0E;
// The settings commands are sent in the signed form to every family.
static constexpr std::uint8_t kSetSleepTime = 0x0C;
static constexpr std::uint8_t kSetKeyResponseTime = 0x0D;
static constexpr std::uint8_t kSetFnSwitch = 0x10;
// Output payloads are padded to this length, and status replies are built at this length.
static constexpr std::size_t kReportBytes = 64;

bool has_signature(Bytes const& payload)
{
    return byte_at(payload, 0) == 0xAA && byte_at(payload, 1) == 0x55 && byte_at(payload, 2) == 0xCC
        && byte_at(payload, 3) == 0x33;
}

// Same thresholds as family_name in DeviceHub.cpp: 200 and below, 201-299, then 300 and above.
std::unique_ptr<Firmware> Firmware::for_device_type(int device_type)
{
    if (device_type <= 200)
        return std::make_unique<Type1xxFirmware>();
    if (device_type < 300)
        return std::make_unique<Type2xxFirmware>();
    return std::make_unique<Type3xxFirmware>();
}

// Byte 6 is 3 on the cable, 1 through the receiver and 0 when the keyboard cannot be reached,
// matching the LinkState values.
Bytes Firmware::status_report(Link link) const
{
    Bytes reply(kReportBytes, 0);
    reply[0] = 0xAA;
    reply[1] = 0x55;
    reply[2] = 0xCC;
    reply[3] = 0x33;
    reply[4] = kGetStatus;
    bool linked = reachable(link);
    // A receiver without its keyboard knows no battery level.
    reply[5] = linked ? static_cast<std::uint8_t>(m_state.battery) : 0;
    reply[6] = !linked ? 0 : (link == Link::Cable ? 3 : 1);
    return reply;
}

// Byte 0 of `report` is the report ID and is dropped; the rest is zero-padded to 64 bytes so fixed
// offsets can be read.
std::vector<Bytes> Firmware::output(Link link, Bytes const& report)
{
    Bytes payload(report.begin() + (report.empty() ? 0 : 1), report.end());
    payload.resize(std::max(payload.size(), kReportBytes), 0);
    // GetStatus is answered even when the keyboard is unreachable, so the receiver can still
    // report a link of 0.
    if (has_signature(payload) && payload[kCommandOffset] == kGetStatus)
        return { status_report(link) };
    if (!reachable(link))
        return {};
    // Settings commands are applied here for every family and send no reply.
    if (has_signature(payload) && settings(payload))
        return {};
    return on_output(link, payload);
}

// Returns true when the payload was a colour command and has been handled; family code falls back
// to its own handling on false.
bool Firmware::live_colors(Link link, Bytes const& payload, std::vector<Bytes>& replies)
{
    if (!has_signature(payload))
        return false;
    std::uint8_t const code = payload[kCommandOffset];
    if (code == kBeginKeyColorsCode) {
        m_state.colorsArmed = true;
        // The acknowledgement has the status shape, so a late one read as status does no harm.
        Bytes reply = status_report(link);
        reply[kCommandOffset] = kBeginKeyColorsCode;
        replies.push_back(reply);
        return true;
    }
    // Stream frame codes run from kStreamFrameCode0 up to, but not including, kStreamFrameCode0 +
    // kColorFramesPerTable; code - kStreamFrameCode0 is the frame's index.
    if (code >= kStreamFrameCode0 && code < kStreamFrameCode0 + kColorFramesPerTable) {
        color_frame(false, code - kStreamFrameCode0, payload);
        return true;
    }
    return false;
}

void Firmware::color_frame(bool stored, int frame, Bytes const& payload)
{
    auto& table = stored ? m_state.storedColors : m_state.streamedColors;
    auto source = payload.begin() + kParameterOffset;
    // Frame n fills bytes n*kColorFrameBytes onwards of the table, taken from the payload's
    // parameter bytes. The frame counter counts every frame received.
    std::copy(source, source + kColorFrameBytes, table.begin() + frame * kColorFrameBytes);
    ++(stored ? m_state.storedFrames : m_state.streamedFrames);
}

bool Firmware::settings(Bytes const& payload)
{
    std::uint8_t value = payload[kParameterOffset];
    switch (payload[kCommandOffset]) {
    case kSetSleepTime: m_state.sleepTime = value; return true;
    case kSetKeyResponseTime: m_state.keyResponseTime = value; return true;
    case kSetFnSwitch:
        // The Fn switch takes only 0 or 1; any other value leaves fnSwitch unchanged.
        if (value > 1)
            ignore();
        else
            m_state.fnSwitch = value;
        return true;
    default: return false;
    }
}

// An empty report is refused. An unreachable keyboard still accepts the report, and the family
// code never sees it.
bool Firmware::set_feature(Link link, Bytes const& report)
{
    if (report.empty())
        return false;
    if (!reachable(link))
        return true; // the receiver takes the report but cannot pass it on
    // Padding to at least 8 bytes lets the family code read the first 8 bytes without checking the
    // length.
    Bytes padded = report;
    padded.resize(std::max(padded.size(), std::size_t { 8 }), 0);
    return on_set_feature(link, padded);
}

// A length of 0 gets no reply. Reachability is checked by DeviceHub::get_feature, not here.
std::optional<Bytes> Firmware::get_feature(Link link, std::uint8_t report_id, std::size_t length)
{
    if (length == 0)
        return std::nullopt;
    return on_get_feature(link, report_id, length);
}

}
