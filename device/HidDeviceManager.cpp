/*
 * Implements the locked transport over a backend that is never null, since a missing one is
 * replaced by an empty backend. Each public transfer takes the mutex, resolves the target through
 * ActiveHandleIfOpen, which caches the first online cable entry of the current device type or else
 * the first online receiver entry, and then writes, pauses and reads with the fixed timings above.
 * CloseAllLocked, SetCurrentDeviceType and Rediscover clear that cache, so it is chosen again
 * after the handles or the type change.
 */
#include "device/HidDeviceManager.h"

#include <algorithm>
#include <cstring>

namespace Tessera {

namespace {

// Pauses of the transport, part of the keyboard's timing.
constexpr int kFeaturePauseMs = 16;
constexpr int kRetryPauseMs = 10;
constexpr int kWriteDataRetryPauseMs = 32;
constexpr int kReplyPauseMs = 100;
constexpr int kReplyTimeoutMs = 500;
constexpr int kStatusTimeoutMs = 10;
constexpr int kExchangePasses = 4;
constexpr std::size_t kExchangeStride = 7;
constexpr std::uint8_t kExchangeHeader[] = { 0x07, 0xFB, 0x01 };
constexpr std::uint8_t kStatusSignature[] = { 0xAA, 0x55, 0xCC, 0x33 };
constexpr std::size_t kLinkStateByte = 6;

}

HidDeviceManager::HidDeviceManager(std::unique_ptr<HidBackend> backend, DeviceClock& clock)
    : m_backend(backend ? std::move(backend) : CreateEmptyHidBackend())
    , m_clock(clock)
{
}

HidDeviceManager::~HidDeviceManager()
{
    std::lock_guard lock(m_mutex);
    CloseAllLocked();
}

void HidDeviceManager::AddSupportedDevice(SupportedDevice const& device)
{
    std::lock_guard lock(m_mutex);
    m_supported.push_back(device);
}

std::vector<SupportedDevice> HidDeviceManager::SupportedDevices() const
{
    std::lock_guard lock(m_mutex);
    return m_supported;
}

void HidDeviceManager::CloseAll()
{
    std::lock_guard lock(m_mutex);
    CloseAllLocked();
}

void HidDeviceManager::CloseAllLocked()
{
    // A closed manager holds no handles; this early return is why Rediscover sets the flag before
    // closing.
    if (!m_isOpen)
        return;
    m_isOpen = false;
    for (auto& entry : m_entries) {
        if (entry->handle != nullptr)
            m_backend->Close(entry->handle);
    }
    m_entries.clear();
    if (m_auxHandle != nullptr) {
        m_backend->Close(m_auxHandle);
        m_auxHandle = nullptr;
    }
    // The cached choice pointed at a closed handle; forget it now rather than
    // keep a dangling pointer until the next pass.
    m_activeHandle = nullptr;
}

bool HidDeviceManager::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_isOpen;
}

std::vector<DeviceEntryInfo> HidDeviceManager::CollectEntries() const
{
    std::lock_guard lock(m_mutex);
    std::vector<DeviceEntryInfo> result;
    for (auto const& entry : m_entries) {
        // Type 0 lets every entry through; FirstEntry, in contrast, matches type 0 literally.
        if (m_currentDeviceType == 0 || entry->info.deviceType == m_currentDeviceType)
            result.push_back(entry->info);
    }
    return result;
}

int HidDeviceManager::FindEntry(int vid, int pid, std::wstring const& productName, int mode) const
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        auto const& info = m_entries[i]->info;
        if (info.vid != vid || info.pid != pid || info.mode != mode || !info.online)
            continue;
        // The search stops at the first entry matching VID, PID, mode and online state: a
        // product-name mismatch there gives -1 without looking at later entries.
        if (!productName.empty() && info.productString != productName)
            return -1;
        return static_cast<int>(i);
    }
    return -1;
}

// Takes no lock; each caller already holds m_mutex. The device type must equal the current one
// exactly, so with type 0 only entries of type 0 qualify.
DeviceEntry const* HidDeviceManager::FirstEntry(int mode, bool needOnline) const
{
    for (auto const& entry : m_entries) {
        if (entry->info.deviceType == m_currentDeviceType && entry->info.mode == mode
            && (!needOnline || entry->info.online))
            return entry.get();
    }
    return nullptr;
}

int HidDeviceManager::GetConnectionMode() const
{
    std::lock_guard lock(m_mutex);
    // Cable (mode 0) wins over receiver (mode 2) when both are online; mode 1 is never reported
    // here.
    if (FirstEntry(0, true) != nullptr)
        return 0;
    if (FirstEntry(2, true) != nullptr)
        return 2;
    return -1;
}

void HidDeviceManager::SetCurrentDeviceType(int deviceType)
{
    std::lock_guard lock(m_mutex);
    m_currentDeviceType = deviceType;
    m_activeHandle = nullptr;
}

int HidDeviceManager::CurrentDeviceType() const
{
    std::lock_guard lock(m_mutex);
    return m_currentDeviceType;
}

bool HidDeviceManager::HasAuxInterface() const
{
    std::lock_guard lock(m_mutex);
    return m_auxHandle != nullptr;
}

bool HidDeviceManager::GetFirmwareVersion(int& version) const
{
    std::lock_guard lock(m_mutex);
    // Online or not, modes are tried in the order 0, 1, 2; the first entry found supplies the
    // release number.
    for (int mode : { 0, 1, 2 }) {
        if (auto const* entry = FirstEntry(mode, false)) {
            version = entry->info.releaseNumber;
            return true;
        }
    }
    return false;
}

bool HidDeviceManager::GetDongleVersion(int& version) const
{
    std::lock_guard lock(m_mutex);
    if (auto const* entry = FirstEntry(2, false)) {
        version = entry->info.releaseNumber;
        return true;
    }
    return false;
}

hid_device* HidDeviceManager::GetActiveHandle()
{
    // Called with the mutex held. A cached handle is returned unchecked; when nothing is online
    // the cache stays empty and the search runs again on the next call.
    if (m_activeHandle != nullptr)
        return m_activeHandle;
    auto const* chosen = FirstEntry(0, true);
    if (chosen == nullptr)
        chosen = FirstEntry(2, true);
    if (chosen != nullptr)
        m_activeHandle = chosen->handle;
    return m_activeHandle;
}

hid_device* HidDeviceManager::ActiveHandleIfOpen()
{
    return m_isOpen ? GetActiveHandle() : nullptr;
}

bool HidDeviceManager::ReadReply(hid_device* handle, HidData& data, int timeoutMs)
{
    HidReport reply {};
    int const read = m_backend->ReadTimeout(handle, reply.data(), reply.size(), timeoutMs);
    if (read <= 0)
        return false;
    // Only the bytes read are copied, capped at the size of data; a short reply leaves the rest of
    // data as it was, in SendCommand and QueryStatus the request bytes.
    std::copy_n(reply.begin(), std::min<std::size_t>(static_cast<std::size_t>(read), data.size()), data.begin());
    return true;
}

int HidDeviceManager::WriteWithReportId0(hid_device* handle, HidData const& data)
{
    HidReport report {};
    // The zeroed first byte is report ID 0, so the payload starts at byte 1.
    std::copy(data.begin(), data.end(), report.begin() + 1);
    return m_backend->Write(handle, report.data(), report.size());
}

bool HidDeviceManager::WriteDataWithRetry(hid_device* handle, HidData const& data, int retryPauseMs)
{
    if (WriteWithReportId0(handle, data) > 0)
        return true;
    m_clock.SleepMs(retryPauseMs);
    return WriteWithReportId0(handle, data) > 0;
}

bool HidDeviceManager::SendFeatureReport(HidReport const& report)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    m_clock.SleepMs(kFeaturePauseMs);
    return m_backend->SendFeatureReport(handle, report.data(), report.size()) > 0;
}

bool HidDeviceManager::WriteReport(HidReport const& report)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    // The report is written as given, without the leading zero WriteWithReportId0 adds, and
    // retried once after 10 ms.
    if (m_backend->Write(handle, report.data(), report.size()) > 0)
        return true;
    m_clock.SleepMs(kRetryPauseMs);
    return m_backend->Write(handle, report.data(), report.size()) > 0;
}

bool HidDeviceManager::WriteData(HidData const& data)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    return WriteDataWithRetry(handle, data, kWriteDataRetryPauseMs);
}

bool HidDeviceManager::SendCommand(HidData& data, bool waitReply)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    if (!WriteDataWithRetry(handle, data, kRetryPauseMs))
        return false;
    if (!waitReply)
        return true;
    // The reply overwrites the request in data: a 100 ms pause, then up to 500 ms for one input
    // report.
    m_clock.SleepMs(kReplyPauseMs);
    return ReadReply(handle, data, kReplyTimeoutMs);
}

bool HidDeviceManager::QueryStatus(HidData& data)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    // The second write's result is ignored; the 10 ms read runs either way.
    if (WriteWithReportId0(handle, data) <= 0) {
        m_clock.SleepMs(kRetryPauseMs);
        // A status report may come even when the request did not go out.
        WriteWithReportId0(handle, data);
    }
    return ReadReply(handle, data, kStatusTimeoutMs);
}

bool HidDeviceManager::ExchangeFeature8(Feature8Buffer& buffer)
{
    std::lock_guard lock(m_mutex);
    hid_device* handle = ActiveHandleIfOpen();
    if (handle == nullptr)
        return false;
    std::array<std::uint8_t, kFeature8Size> transfer {};
    std::copy_n(buffer.begin(), kFeature8Size, transfer.begin());
    // A refused request is not fatal: the keyboard still answers the reads.
    m_backend->SendFeatureReport(handle, transfer.data(), transfer.size());
    // Each pass restores the three header bytes, reads a feature report and copies its bytes 1 to
    // 7 into slice pass × 7 of the buffer: pass 0 fills 0 to 6, pass 3 fills 21 to 27. A failed
    // read leaves its slice as it was, and the result is true whenever a handle existed.
    for (int pass = 0; pass < kExchangePasses; ++pass) {
        m_clock.SleepMs(kFeaturePauseMs);
        std::copy(std::begin(kExchangeHeader), std::end(kExchangeHeader), transfer.begin());
        if (m_backend->GetFeatureReport(handle, transfer.data(), transfer.size()) > 0)
            std::copy_n(transfer.begin() + 1, kExchangeStride, buffer.begin() + kExchangeStride * pass);
    }
    return true;
}

bool HidDeviceManager::PollInput(HidReport& report)
{
    std::lock_guard lock(m_mutex);
    if (!m_isOpen)
        return false;
    // PollInput never fills the cache itself, so it listens on every interface until a transfer
    // has chosen one; after that only the chosen one is read.
    if (m_activeHandle != nullptr)
        return m_backend->ReadTimeout(m_activeHandle, report.data(), report.size(), kStatusTimeoutMs) > 0;
    // No interface chosen yet: listen on every one, so a keyboard that wakes up
    // behind its receiver is noticed.
    for (auto& entry : m_entries) {
        if (entry->handle == nullptr)
            continue;
        // Interfaces are read in turn for up to 10 ms each, so three silent ones cost about 30 ms;
        // the first report that arrives ends the loop, whatever its content.
        if (m_backend->ReadTimeout(entry->handle, report.data(), report.size(), kStatusTimeoutMs) <= 0)
            continue;
        if (std::memcmp(report.data(), kStatusSignature, sizeof kStatusSignature) == 0) {
            // Also a late answer to the probe: the interface does answer.
            entry->info.answered = true;
            // Byte 6 is the link state; any non-zero value marks the entry online.
            entry->info.online = report[kLinkStateByte] != 0;
        }
        return true;
    }
    return false;
}

namespace {

// loadError is declared first, so it already exists when the manager's initialiser passes its
// address to LoadHidBackend.
struct ProcessHidState {
    std::string loadError;
    HidDeviceManager manager;

    ProcessHidState()
        : manager(LoadHidBackend(&loadError), SystemDeviceClock())
    {
    }
};

ProcessHidState& ProcessHid()
{
    // A function-local static is built once, on the first call, and C++ makes that construction
    // safe against concurrent first calls.
    static ProcessHidState state;
    return state;
}

}

HidDeviceManager& GetHidDeviceManager()
{
    return ProcessHid().manager;
}

std::string HidLibraryLoadError()
{
    // Returns a copy of the message recorded when the process-wide manager was built, building it
    // first if needed.
    return ProcessHid().loadError;
}

}
