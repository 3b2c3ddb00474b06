#pragma once

#include "config/DeviceModel.h"
#include "device/DeviceClock.h"
#include "device/DeviceLinkState.h"
#include "device/DeviceScreen.h"
#include "device/DeviceTaskQueue.h"
#include "device/HidDeviceManager.h"
#include "platform/DeviceMonitor.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace Tessera {

// The device type the program was made for; chosen when discovery finds an
// interface but no configured mode connected.
inline constexpr int kDefaultDeviceType = 301;

// How long device events must have been quiet before a pass looks at the
// interfaces, and the longest a pass waits for that.
inline constexpr int kDeviceEventSettleMs = 200;
inline constexpr int kDeviceEventSettleMaxMs = 1000;

// A supported-device table row for one connection-mode record.
SupportedDevice ToSupportedDevice(DeviceModel const& mode);

// Decides which keyboard interfaces the program talks to and keeps that
// picture current as devices arrive and leave.
//
// Threads: RefreshDevices and ApplyDeviceState run on the worker;
// OnDeviceChange on whichever thread delivers device events (it only queues
// tasks). The mode records are guarded by a lock of their own.
class DeviceDiscovery final : public DiscoveryTrigger {
public:
    // All must outlive the object; the clock times the settling of device
    // events.
    DeviceDiscovery(HidDeviceManager& manager, DeviceScreen& screen, DeviceTaskQueue& tasks,
        DeviceClock& clock = SystemDeviceClock());

    // The connection-mode records of the description file, in file order
    // (one per `mode` element, carrying its keyboard's device type). Each also
    // becomes a row of the manager's supported-device table.
    void RegisterConnectionModes(std::vector<DeviceModel> const& modes);
    // Keeps the records only, for a transport whose table is already filled.
    void AdoptConnectionModes(std::vector<DeviceModel> const& modes);
    std::vector<DeviceModel> ConnectionModes() const;

    // A full pass: reopen the interfaces and mark the modes found connected.
    // Right after a device event it first waits until the events have been
    // quiet for kDeviceEventSettleMs (at most kDeviceEventSettleMaxMs), so a
    // cable that is still bouncing is looked at once.
    void RefreshDevices();
    // Connection mode, screen state and follow-up tasks from the last pass.
    void ApplyDeviceState();
    // RefreshDevices, then ApplyDeviceState.
    void RunDiscovery() override;
    // The link states the opened interfaces reported since the last pass
    // (a late answer, a keyboard waking behind its receiver), applied
    // without reopening anything.
    void ReapplyDeviceState() override;

    // The model the user chose in the device selector: while one of its
    // interfaces answers as connected, it is the keyboard in use. 0: none
    // chosen, the first attached model of the description file is used.
    void PreferDeviceType(int deviceType);
    // The user chose another model: the choice is kept, the keyboard in use
    // is chosen again from the interfaces already open and its model is
    // loaded; nothing is sent to the keyboard.
    void SwitchDeviceType(int deviceType);

    // Queues task 2 for an arrival or 3 for a removal of a configured mode's
    // interface, and task 2 when the device monitor reconnected to its
    // source; returns the task queued, or 0.
    int OnDeviceChange(DeviceChangeEvent const& event);

    DeviceLinkState& LinkState() { return m_link; }

private:
    // Link flags, selector states and the keyboard in use from the entries
    // of the last pass.
    void ReadLinkFromEntries();
    int ChooseDeviceType(std::vector<int> const& foundTypes, std::vector<DeviceEntryInfo> const& entries) const;
    // The "no keyboard" screen; `answered` false says the keyboard is there
    // but silent.
    void ShowNoKeyboard(bool hideKeyboardArea, bool answered);
    void QueueFollowUp(int task);
    // What a pass put on the screen: the model in use (0: no interface),
    // the connection mode and whether the keyboard is linked.
    struct AppliedLink {
        int deviceType { 0 };
        int connectionMode { -1 };
        bool linked { false };
        bool operator==(AppliedLink const&) const = default;
    };
    void ClosePopupsIfChanged(AppliedLink const& link);
    void WaitForQuietDevices();
    bool AnyEntryAnswered() const;

    HidDeviceManager& m_manager;
    DeviceScreen& m_screen;
    DeviceTaskQueue& m_tasks;
    DeviceClock& m_clock;
    DeviceLinkState m_link;
    mutable std::mutex m_modesMutex;
    std::vector<DeviceModel> m_modes;
    int m_chosenDeviceType { 0 };
    std::atomic<int> m_preferredDeviceType { 0 };
    // The model the screen shows as connected (0: the hidden state), so a
    // pass that finds the same keyboard again keeps the user's page.
    int m_shownDeviceType { 0 };
    std::optional<AppliedLink> m_applied;
    // The model last shown as connected; when it comes back after a gap
    // the user's page is shown again.
    int m_lastConnectedType { 0 };
    // Device events queued since the last pass began: a newer pass will
    // follow, so this one leaves the follow-up tasks to it.
    std::atomic<int> m_eventsDuringPass { 0 };
    std::atomic<bool> m_sawEvent { false };
    std::atomic<std::int64_t> m_lastEventMs { 0 };
};

}
