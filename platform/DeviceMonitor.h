#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Tessera {

// Arrival or removal of one HID interface, as the device monitor reports it,
// or Reconnected: the monitor reached its event source after it had been
// unreachable (at start or since), so changes may have been missed and the
// keyboards must be looked for again.
enum class DeviceChangeKind {
    Arrival,
    Removal,
    Reconnected,
};

// `interfaceName` has the form "HID#VID_320F&PID_5055&MI_02#<path>" (see
// DeviceMonitorName.h); `path` is the interface's hidapi path. Both are empty
// for Reconnected.
struct DeviceChangeEvent {
    DeviceChangeKind kind { DeviceChangeKind::Arrival };
    std::string interfaceName;
    std::string path;
};

// Called on the monitor's own thread; the consumer hands the event over to
// its own thread (the main window queues discovery tasks).
using DeviceChangeCallback = std::function<void(DeviceChangeEvent const&)>;

// Watches HID interfaces coming and going. One implementation listens to the
// kernel's device manager (udev, subsystem hidraw), another to the keyboard
// emulator's daemon. Both deliver the same events through one callback type.
class DeviceMonitor {
public:
    virtual ~DeviceMonitor() = default;

    // Starts watching on a thread of the monitor. A source that cannot be
    // reached is tried again with growing pauses (ReconnectBackoff) for as
    // long as the monitor runs, and a Reconnected event follows once it is
    // reached. False only when no thread could be started or one runs.
    virtual bool Start(DeviceChangeCallback callback) = 0;
    // Stops the thread and waits for it; no callback runs after it returns.
    // Also done by the destructor.
    virtual void Stop() = 0;
    // Whether the monitor's thread runs (between Start and Stop).
    virtual bool IsRunning() const = 0;
};

// The udev monitor, or the emulator monitor when the environment variable
// TESSERA_EMULATOR_SOCKET names the emulator daemon's Unix socket.
std::unique_ptr<DeviceMonitor> CreateDeviceMonitor();

// Where the udev monitor looks and how often it scans; tests point it at
// folders of their own.
struct UdevMonitorSetup {
    // Present while the udev daemon runs; without it no event would come.
    std::string udevControl { "/run/udev/control" };
    // The hidraw nodes, scanned while udev is not there.
    std::string hidrawClassFolder { "/sys/class/hidraw" };
    // How often the nodes are scanned, and udev looked for, while it is away.
    std::chrono::milliseconds scanPeriod { 2000 };
};
// Follows udev's hidraw events. Where udev does not run (a container), it
// scans the hidraw nodes every `scanPeriod` instead and reports what came
// and went. Each switch between the two reports Reconnected. Once udev is
// followed the thread sleeps until an event or Stop: only a failing monitor
// socket sends it back to scanning.
std::unique_ptr<DeviceMonitor> CreateUdevDeviceMonitor(UdevMonitorSetup setup = {});

// Connects to `socketPath`, sends "watch\n" and reads lines
// "add|remove <usb|bluetooth> <vid> <pid> <interface> <path>\n".
// Reconnects with growing pauses while the daemon is away.
std::unique_ptr<DeviceMonitor> CreateEmulatorDeviceMonitor(std::string socketPath);

}
