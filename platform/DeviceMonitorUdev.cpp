#include "platform/DeviceMonitor.h"
#include "platform/DeviceMonitorName.h"
#include "platform/DeviceMonitorScan.h"
#include "platform/DeviceMonitorThread.h"

#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace Tessera {

namespace {

// Listens to udev's netlink broadcasts for hidraw nodes. The interface name
// is built from the event's device path, which a removal still carries
// although the device's sysfs attributes are already gone. While udev does
// not run, the hidraw nodes are scanned instead.
//
// While udev is followed the thread sleeps in poll() on the monitor's socket
// and the stop pipe, without a time-out: an idle program is not woken. Only
// the scan wakes every `scanPeriod`, and looks then whether udev has come.
class UdevDeviceMonitor final : public DeviceMonitor {
public:
    explicit UdevDeviceMonitor(UdevMonitorSetup setup)
        : m_setup(std::move(setup))
        , m_scan(m_setup.hidrawClassFolder)
    {
    }

    ~UdevDeviceMonitor() override { Stop(); }

    bool Start(DeviceChangeCallback callback) override
    {
        if (m_thread.IsRunning() || !m_thread.IsValid())
            return false;
        m_callback = std::move(callback);
        // What is there now is no change: stock is taken before Start returns.
        bool const following = SetUp();
        if (!following)
            TakeStock();
        if (m_thread.Start([this, following] { Run(following); }))
            return true;
        TearDown();
        return false;
    }

    // The netlink socket goes with the thread; a later Start makes a new one.
    void Stop() override
    {
        m_thread.Stop();
        TearDown();
    }
    bool IsRunning() const override { return m_thread.IsRunning(); }

private:
    // Follows udev while it runs and scans while it does not; every switch
    // may have missed changes and says so.
    void Run(bool following)
    {
        while (true) {
            if (following ? Follow() : ScanUntilUdevRuns())
                return;
            if (following) {
                TearDown();
                TakeStock();
            }
            following = !following;
            m_callback(DeviceChangeEvent { DeviceChangeKind::Reconnected, {}, {} });
        }
    }

    void TakeStock()
    {
        m_scan.Forget();
        [[maybe_unused]] auto stock = m_scan.Changes();
    }

    bool UdevRuns() const { return access(m_setup.udevControl.c_str(), F_OK) == 0; }

    bool SetUp()
    {
        TearDown();
        if (!UdevRuns())
            return false;
        m_udev = udev_new();
        if (m_udev != nullptr)
            m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
            || udev_monitor_enable_receiving(m_monitor) < 0) {
            TearDown();
            return false;
        }
        return true;
    }

    void TearDown()
    {
        if (m_monitor != nullptr)
            udev_monitor_unref(m_monitor);
        if (m_udev != nullptr)
            udev_unref(m_udev);
        m_monitor = nullptr;
        m_udev = nullptr;
    }

    // Reports udev's events until Stop() (true) or until the monitor's socket
    // fails (false).
    bool Follow()
    {
        pollfd fds[2] = { { udev_monitor_get_fd(m_monitor), POLLIN, 0 }, { m_thread.WakeFd(), POLLIN, 0 } };
        while (true) {
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return true;
            if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return false;
            if ((fds[0].revents & POLLIN) != 0)
                Receive();
        }
    }

    // Scans until Stop() (true) or until udev can be followed (false).
    bool ScanUntilUdevRuns()
    {
        while (true) {
            if (m_thread.WaitForStop(m_setup.scanPeriod))
                return true;
            if (SetUp())
                return false;
            for (auto const& event : m_scan.Changes())
                m_callback(event);
        }
    }

    void Receive()
    {
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (device == nullptr)
            return;
        char const* action = udev_device_get_action(device);
        char const* devpath = udev_device_get_devpath(device);
        char const* devnode = udev_device_get_devnode(device);
        if (action != nullptr && devpath != nullptr) {
            bool const arrival = std::strcmp(action, "add") == 0;
            bool const removal = std::strcmp(action, "remove") == 0;
            auto identity = ParseHidrawDevpath(devpath, devnode != nullptr ? devnode : "");
            if ((arrival || removal) && identity) {
                DeviceChangeEvent event;
                event.kind = arrival ? DeviceChangeKind::Arrival : DeviceChangeKind::Removal;
                event.interfaceName = BuildHidInterfaceName(*identity);
                event.path = identity->path;
                m_callback(event);
            }
        }
        udev_device_unref(device);
    }

    UdevMonitorSetup m_setup;
    HidrawScan m_scan;
    udev* m_udev { nullptr };
    udev_monitor* m_monitor { nullptr };
    DeviceChangeCallback m_callback;
    DeviceMonitorThread m_thread;
};

}

std::unique_ptr<DeviceMonitor> CreateUdevDeviceMonitor(UdevMonitorSetup setup)
{
    return std::make_unique<UdevDeviceMonitor>(std::move(setup));
}

}
