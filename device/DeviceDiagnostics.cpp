/*
 * Prints a plain-text report of the keyboard interfaces that one discovery pass finds, with no
 * window involved. A DeviceDiscovery is built over a screen that draws nothing and a task queue
 * that drops every task, and then runs a single pass. The report lists the manager's entries, the
 * configured modes found, the link state, and the firmware and receiver versions. The second
 * overload uses the global manager and also reports whether the HID library loaded.
 */
#include "device/DeviceDiagnostics.h"

#include "device/DeviceDiscovery.h"
#include "device/DeviceVersions.h"

#include <cstdio>
#include <string>

namespace Tessera {

namespace {

// Discovery without a window: nothing to show, tasks dropped.
class SilentScreen final : public DeviceScreen {
public:
    void ClosePopups() override { }
    void ResetDeviceSelector() override { }
    void SetDeviceSelectorState(int, int) override { }
    void SetStatusTitle(int) override { }
    void UseModel(int) override { }
    void ApplyPageVisibility(int) override { }
    void ShowConnected(int, std::string const&, int) override { }
    void ShowHidden(bool) override { }
    void SetConnectionIcon(std::string const&) override { }
    void Redraw() override { }
};

class IgnoredTasks final : public DeviceTaskQueue {
public:
    void QueueTask(int) override { }
};

std::string Narrow(std::wstring const& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

std::string Hex4(int value)
{
    char text[8];
    // Masked to 16 bits, so -1 prints "FFFF" and 0x1A prints "001A"; four digits and the
    // terminator fit the 8-byte buffer.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return text;
}

char const* ModeName(int mode)
{
    switch (mode) {
    case 0:
        return "cable";
    case 1:
        return "mode 1";
    case 2:
        return "receiver";
    default:
        return "none";
    }
}

}

int PrintDiscoveredDevices(std::ostream& out, std::vector<DeviceModel> const& connections, HidDeviceManager& manager)
{
    SilentScreen screen;
    IgnoredTasks tasks;
    DeviceDiscovery discovery(manager, screen, tasks);
    // Registering adds one table row per mode, so it is used only when the table is empty; a
    // filled table would otherwise gain a second copy of each row.
    if (manager.SupportedDevices().empty())
        discovery.RegisterConnectionModes(connections);
    else
        discovery.AdoptConnectionModes(connections); // the transport already holds the table
    discovery.RunDiscovery();

    // Type 0 makes CollectEntries list entries of every type; the type the pass chose is restored
    // afterwards and printed below.
    int const deviceType = manager.CurrentDeviceType();
    manager.SetCurrentDeviceType(0);
    auto const entries = manager.CollectEntries();
    manager.SetCurrentDeviceType(deviceType);
    out << "interfaces: " << entries.size() << "\n";
    for (auto const& entry : entries) {
        out << "  " << Hex4(entry.vid) << ":" << Hex4(entry.pid) << " " << ModeName(entry.mode) << " type "
            << entry.deviceType << " release " << Hex4(entry.releaseNumber) << (entry.online ? " online" : " offline")
            << " \"" << Narrow(entry.productString) << "\" " << entry.interfaceName << "\n";
    }
    out << "connected modes:";
    bool any = false;
    for (auto const& mode : connections) {
        // A negative index means no opened interface matches the mode.
        if (manager.FindEntry(mode.vid, mode.pid, mode.name, mode.mode) >= 0) {
            out << " \"" << Narrow(mode.name) << "\" (" << ModeName(mode.mode) << ")";
            any = true;
        }
    }
    // The line ends in " none" when no configured mode matched.
    out << (any ? "\n" : " none\n");

    auto& link = discovery.LinkState();
    out << "device type: " << deviceType << "\n";
    // load() prints the raw number; ModeName maps only 0, 1 and 2, and any other value prints
    // "none".
    out << "connection mode: " << link.connectionMode.load() << " (" << ModeName(link.connectionMode) << ")\n";
    out << "keyboard linked: " << (link.keyboardLinked ? "yes" : "no") << "\n";
    out << "firmware version: " << GetFirmwareVersionNumber(manager) << "\n";
    out << "receiver version: " << GetDongleVersionNumber(manager) << "\n";
    return 0;
}

int PrintDiscoveredDevices(std::ostream& out, std::vector<DeviceModel> const& connections)
{
    auto& manager = GetHidDeviceManager();
    std::string const error = HidLibraryLoadError();
    if (!error.empty())
        out << "HID library not loaded: " << error << "\n";
    PrintDiscoveredDevices(out, connections, manager);
    // The report is printed even when the library failed to load; only the exit status of 1 marks
    // that failure.
    return error.empty() ? 0 : 1;
}

}
