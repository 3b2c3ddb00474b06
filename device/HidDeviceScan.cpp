/*
 * Builds the entry list the transport works on. ScanLocked walks the enumerated interfaces, keeps
 * those matching a supported row whose usage is one of the two command collections, and opens each
 * path once. An interface whose name holds the interface-3 marker becomes the auxiliary handle;
 * every other one becomes an entry, takes type and mode from the first table row for its VID and
 * PID, and is probed for its link state.
 */
#include "device/HidDeviceManager.h"
#include "device/StatusReport.h"
#include "platform/DeviceMonitorName.h"

#include <algorithm>
#include <cwctype>

namespace Tessera {

namespace {

constexpr int kProbePauseMs = 10;
// A keyboard behind a wireless receiver can take a few hundred milliseconds
// to answer; the probe waits this long for the reply to its own question and
// asks once more before it counts the interface as silent.
constexpr int kProbeReplyWindowMs = 500;
constexpr int kProbeAttempts = 2;
// The keyboard's interface 3 is held open but never carries commands.
constexpr std::string_view kAuxInterfaceMarker = "&MI_03";

bool IsCommandCollection(HidInterfaceInfo const& info)
{
    return (info.usagePage == kCommandUsagePage2 && info.usage == kCommandUsage2)
        || (info.usagePage == kCommandUsagePage1 && info.usage == kCommandUsage1);
}

HidBus BusOf(hid_bus_type type)
{
    switch (type) {
    case HID_API_BUS_USB:
        return HidBus::Usb;
    case HID_API_BUS_BLUETOOTH:
        return HidBus::Bluetooth;
    default:
        return HidBus::Other;
    }
}

std::string InterfaceNameOf(HidInterfaceInfo const& info)
{
    HidInterfaceIdentity identity;
    identity.bus = BusOf(info.busType);
    identity.vid = info.vid;
    identity.pid = info.pid;
    identity.interfaceNumber = info.interfaceNumber;
    identity.path = info.path;
    return BuildHidInterfaceName(identity);
}

std::string UpperCase(std::string text)
{
    // The cast to unsigned char keeps std::toupper defined for bytes above 127; upper-casing makes
    // the marker search case-insensitive.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}

SupportedDevice const* HidDeviceManager::MatchSupported(HidInterfaceInfo const& info) const
{
    for (auto const& row : m_supported) {
        // An empty product name in a row acts as a wildcard for any product string.
        if (row.vid == info.vid && row.pid == info.pid
            && (row.productName.empty() || row.productName == info.productString))
            return &row;
    }
    return nullptr;
}

// Ignores the product name, so the first row for the VID and PID decides type and mode even when
// MatchSupported accepted the interface through a later row.
SupportedDevice const* HidDeviceManager::FirstRowFor(int vid, int pid) const
{
    for (auto const& row : m_supported) {
        if (row.vid == vid && row.pid == pid)
            return &row;
    }
    return nullptr;
}

HidDeviceManager::ProbeResult HidDeviceManager::ProbeLink(hid_device* handle)
{
    HidReport request {};
    HidData const status = BuildStatusRequest();
    std::copy(status.begin(), status.end(), request.begin() + 1);
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        // A write of one byte or less counts as failed; the next attempt follows at once, without
        // the pause.
        if (m_backend->Write(handle, request.data(), request.size()) <= 1)
            continue;
        m_clock.SleepMs(kProbePauseMs);
        // A silent interface costs two rounds of 10 ms plus a 500 ms window, about 1 s, all with
        // the mutex held.
        if (auto const reply = ReadStatusReply(handle, kProbeReplyWindowMs))
            return { true, reply->linkState != kLinkNone };
    }
    return {};
}

std::optional<StatusReport> HidDeviceManager::ReadStatusReply(hid_device* handle, int windowMs)
{
    std::int64_t const deadline = m_clock.NowMs() + windowMs;
    // left is recomputed from the deadline after each read: with a 500 ms window and a key report
    // arriving at 120 ms, the next read waits at most 380 ms.
    for (std::int64_t left = windowMs; left > 0; left = deadline - m_clock.NowMs()) {
        HidReport reply {};
        int const read = m_backend->ReadTimeout(handle, reply.data(), reply.size(), static_cast<int>(left));
        // A read error ends the wait at once; a time-out returns 0 and the loop ends when the
        // deadline has passed.
        if (read < 0)
            return std::nullopt;
        // Key and other reports of the same interface are not the answer.
        if (auto const report = ParseStatusReport(std::span(reply.data(), static_cast<std::size_t>(read))))
            return report;
    }
    return std::nullopt;
}

void HidDeviceManager::ScanLocked()
{
    std::vector<std::string> openedPaths;
    for (auto const& info : m_backend->Enumerate()) {
        if (MatchSupported(info) == nullptr || !IsCommandCollection(info))
            continue;
        // hidraw lists an interface once per top-level collection; open it once.
        if (std::find(openedPaths.begin(), openedPaths.end(), info.path) != openedPaths.end())
            continue;
        hid_device* handle = m_backend->OpenPath(info.path);
        if (handle == nullptr)
            continue;
        // The path is recorded only after a successful open, so a later listing of the same path
        // can still try again.
        openedPaths.push_back(info.path);

        std::string const interfaceName = InterfaceNameOf(info);
        if (UpperCase(interfaceName).find(kAuxInterfaceMarker) != std::string::npos) {
            // A second auxiliary interface replaces the first, which is closed; the auxiliary one
            // is neither probed nor added to m_entries.
            if (m_auxHandle != nullptr)
                m_backend->Close(m_auxHandle);
            m_auxHandle = handle;
            continue;
        }

        auto entry = std::make_unique<DeviceEntry>();
        entry->handle = handle;
        auto& e = entry->info;
        e.index = static_cast<int>(m_entries.size());
        e.vid = info.vid;
        e.pid = info.pid;
        e.path = info.path;
        e.interfaceName = interfaceName;
        e.productString = info.productString;
        e.releaseNumber = info.releaseNumber;
        if (auto const* row = FirstRowFor(info.vid, info.pid)) {
            e.deviceType = row->deviceType;
            e.mode = row->mode;
        }
        auto const probe = ProbeLink(handle);
        e.answered = probe.answered;
        e.online = probe.online;
        m_entries.push_back(std::move(entry));
    }
}

void HidDeviceManager::Rediscover()
{
    std::lock_guard lock(m_mutex);
    // CloseAll only acts on an open transport; a first pass has nothing open.
    m_isOpen = true;
    CloseAllLocked();
    ScanLocked();
    // CloseAllLocked cleared the flag, so it is set again; the manager counts as open even when no
    // entry was found, and transfers then fail for lack of an active handle.
    m_isOpen = true;
    m_currentDeviceType = 0;
    m_activeHandle = nullptr;
}

}
