#include "device/DeviceDiscovery.h"

#include "device/DeviceFamilyRules.h"

#include <algorithm>
#include <cctype>

namespace Tessera {

namespace {

constexpr int kSelectorConnected = 1;
constexpr int kFirstPageTab = 1;
// Bluetooth LE HID service; interface names of Bluetooth keyboards carry it.
constexpr std::string_view kBluetoothHidService = "00001812-0000-1000-8000-00805F9B34FB";

// Models of no protocol family keep the page shown: there is no page of
// theirs to open.
bool SpeaksToKeyboard(int deviceType)
{
    return FamilyRulesFor(deviceType).family != ProtocolFamily::None;
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// hid_interface texts are ASCII; anything else can never occur in a name.
std::string UpperCaseAscii(std::wstring const& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(std::toupper(static_cast<int>(c))) : '\x7f');
    return narrow;
}

}

SupportedDevice ToSupportedDevice(DeviceModel const& mode)
{
    SupportedDevice row;
    row.vid = mode.vid;
    row.pid = mode.pid;
    row.rev = mode.rev;
    row.productName = mode.name;
    row.deviceType = mode.deviceType;
    row.mode = mode.mode;
    row.hidInterface = mode.hidInterface;
    return row;
}

DeviceDiscovery::DeviceDiscovery(HidDeviceManager& manager, DeviceScreen& screen, DeviceTaskQueue& tasks, DeviceClock& clock)
    : m_manager(manager)
    , m_screen(screen)
    , m_tasks(tasks)
    , m_clock(clock)
{
}

void DeviceDiscovery::RegisterConnectionModes(std::vector<DeviceModel> const& modes)
{
    std::lock_guard lock(m_modesMutex);
    for (auto const& mode : modes) {
        m_modes.push_back(mode);
        m_manager.AddSupportedDevice(ToSupportedDevice(mode));
    }
}

void DeviceDiscovery::AdoptConnectionModes(std::vector<DeviceModel> const& modes)
{
    std::lock_guard lock(m_modesMutex);
    m_modes.insert(m_modes.end(), modes.begin(), modes.end());
}

std::vector<DeviceModel> DeviceDiscovery::ConnectionModes() const
{
    std::lock_guard lock(m_modesMutex);
    return m_modes;
}

void DeviceDiscovery::WaitForQuietDevices()
{
    if (!m_sawEvent)
        return;
    std::int64_t const start = m_clock.NowMs();
    for (;;) {
        std::int64_t const now = m_clock.NowMs();
        std::int64_t const quiet = now - m_lastEventMs;
        std::int64_t const waited = now - start;
        if (quiet >= kDeviceEventSettleMs || waited >= kDeviceEventSettleMaxMs)
            return;
        m_clock.SleepMs(static_cast<int>(std::min(kDeviceEventSettleMs - quiet, kDeviceEventSettleMaxMs - waited)));
    }
}

void DeviceDiscovery::RefreshDevices()
{
    // Events from here on have a pass of their own queued behind this one.
    m_eventsDuringPass = 0;
    WaitForQuietDevices();
    m_link.keyboardLinked = false;
    m_manager.Rediscover();
    ReadLinkFromEntries();
}

void DeviceDiscovery::ReadLinkFromEntries()
{
    // Entries of every type: the pass looks at all attached keyboards.
    m_manager.SetCurrentDeviceType(0);
    auto const entries = m_manager.CollectEntries();
    m_screen.ResetDeviceSelector();

    std::vector<int> foundTypes;
    {
        std::lock_guard lock(m_modesMutex);
        for (auto& mode : m_modes) {
            if (m_manager.FindEntry(mode.vid, mode.pid, mode.name, mode.mode) < 0)
                continue;
            mode.present = true;
            foundTypes.push_back(mode.deviceType);
        }
        m_chosenDeviceType = ChooseDeviceType(foundTypes, entries);
    }
    // The screen is called without the lock, so a window that handles these
    // calls on its own thread cannot wait on a notification holding it.
    for (int deviceType : foundTypes)
        m_screen.SetDeviceSelectorState(deviceType, kSelectorConnected);
    // The last state set makes a tile current: the keyboard in use.
    if (!foundTypes.empty() && foundTypes.back() != m_chosenDeviceType)
        m_screen.SetDeviceSelectorState(m_chosenDeviceType, kSelectorConnected);
    m_link.keyboardLinked = !foundTypes.empty();
    m_link.anyDevice = !entries.empty();
}

int DeviceDiscovery::ChooseDeviceType(std::vector<int> const& foundTypes, std::vector<DeviceEntryInfo> const& entries) const
{
    int const preferred = m_preferredDeviceType;
    auto const found = [&](int type) { return std::find(foundTypes.begin(), foundTypes.end(), type) != foundTypes.end(); };
    if (preferred != 0 && found(preferred))
        return preferred;
    if (!foundTypes.empty())
        return foundTypes.front();
    // Nothing answers as connected: stay with the chosen model when it is
    // attached at all, else the first attached one.
    for (auto const& entry : entries) {
        if (entry.deviceType == preferred && preferred != 0)
            return preferred;
    }
    return entries.empty() ? kDefaultDeviceType : entries.front().deviceType;
}

void DeviceDiscovery::PreferDeviceType(int deviceType)
{
    m_preferredDeviceType = deviceType;
}

void DeviceDiscovery::SwitchDeviceType(int deviceType)
{
    PreferDeviceType(deviceType);
    ReapplyDeviceState();
}

bool DeviceDiscovery::AnyEntryAnswered() const
{
    auto const entries = m_manager.CollectEntries();
    return std::any_of(entries.begin(), entries.end(), [](DeviceEntryInfo const& entry) { return entry.answered; });
}

void DeviceDiscovery::ShowNoKeyboard(bool hideKeyboardArea, bool answered)
{
    m_shownDeviceType = 0;
    m_screen.SetStatusTitle(answered ? kTextNoKeyboard : kTextKeyboardSilent);
    m_screen.ShowHidden(hideKeyboardArea);
    m_screen.Redraw();
}

void DeviceDiscovery::ClosePopupsIfChanged(AppliedLink const& link)
{
    // A pass that finds what the screen already shows (a silent keyboard
    // asked again every few seconds, a storm) leaves the user's dialogs open.
    if (m_applied && *m_applied == link)
        return;
    m_applied = link;
    m_screen.ClosePopups();
}

void DeviceDiscovery::ApplyDeviceState()
{
    if (!m_link.anyDevice) {
        ClosePopupsIfChanged({});
        m_link.connectionMode = kConnectionNone;
        ShowNoKeyboard(false, true);
        return;
    }

    int deviceType = 0;
    {
        std::lock_guard lock(m_modesMutex);
        deviceType = m_chosenDeviceType != 0 ? m_chosenDeviceType : kDefaultDeviceType;
    }
    m_manager.SetCurrentDeviceType(deviceType);
    int const connectionMode = m_manager.GetConnectionMode();
    ClosePopupsIfChanged({ deviceType, connectionMode, m_link.keyboardLinked });
    m_screen.UseModel(deviceType);
    m_link.connectionMode = connectionMode;
    m_screen.SetStatusTitle(kTextConnected);
    m_screen.ApplyPageVisibility(deviceType);
    // The same keyboard found again (a storm of device events, a late
    // answer) keeps the page the user is on, or brings it back.
    int const firstTab = m_shownDeviceType == deviceType ? kKeepTab
        : m_lastConnectedType == deviceType            ? kLastUsedTab
                                                       : kFirstPageTab;

    if (connectionMode == kConnectionCable) {
        m_shownDeviceType = deviceType;
        m_lastConnectedType = deviceType;
        m_screen.SetConnectionIcon(kIconCable);
        m_screen.ShowConnected(kTextDeviceName, kKeyboardPicture, firstTab);
        m_screen.Redraw();
        QueueFollowUp(kTaskCheckFirmware);
        QueueFollowUp(kTaskCheckReceiverFirmware);
        QueueFollowUp(kTaskReloadFromKeyboard);
    } else if (connectionMode == 1 || connectionMode == kConnectionReceiver) {
        m_screen.SetConnectionIcon(kIconReceiver);
        if (m_link.keyboardLinked) {
            m_shownDeviceType = deviceType;
            m_lastConnectedType = deviceType;
            m_screen.ShowConnected(kTextDeviceName, kKeyboardPicture, SpeaksToKeyboard(deviceType) ? firstTab : kKeepTab);
            m_screen.Redraw();
            QueueFollowUp(kTaskReloadFromKeyboard);
        } else {
            ShowNoKeyboard(true, true);
        }
    } else {
        ShowNoKeyboard(false, AnyEntryAnswered());
    }
}

void DeviceDiscovery::QueueFollowUp(int task)
{
    // During a storm of device events each pass would otherwise queue its
    // own reload and checks, each holding the window for its run.
    if (m_eventsDuringPass == 0)
        m_tasks.QueueTask(task);
}

void DeviceDiscovery::RunDiscovery()
{
    RefreshDevices();
    ApplyDeviceState();
}

void DeviceDiscovery::ReapplyDeviceState()
{
    ReadLinkFromEntries();
    ApplyDeviceState();
}

int DeviceDiscovery::OnDeviceChange(DeviceChangeEvent const& event)
{
    // The event source was away: whatever changed meanwhile is looked for.
    if (event.kind == DeviceChangeKind::Reconnected) {
        m_tasks.QueueTask(kTaskDeviceArrived);
        return kTaskDeviceArrived;
    }
    std::string const name = UpperCase(event.interfaceName);
    // Bluetooth notifications are ignored, even for a configured interface.
    if (name.find(kBluetoothHidService) != std::string::npos)
        return 0;

    bool const arrival = event.kind == DeviceChangeKind::Arrival;
    int task = 0;
    {
        std::lock_guard lock(m_modesMutex);
        for (auto& mode : m_modes) {
            if (mode.hidInterface.empty() || (!arrival && !mode.present))
                continue;
            if (name.find(UpperCaseAscii(mode.hidInterface)) == std::string::npos)
                continue;
            if (!arrival)
                mode.present = false;
            task = arrival ? kTaskDeviceArrived : kTaskDeviceRemoved;
            break;
        }
    }
    if (task != 0) {
        m_lastEventMs = m_clock.NowMs();
        m_sawEvent = true;
        ++m_eventsDuringPass;
        m_tasks.QueueTask(task);
    }
    return task;
}

}
