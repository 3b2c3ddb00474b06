// Interface names from every source, and the emulator's event stream.
#include "platform/DeviceMonitor.h"
#include "platform/DeviceMonitorName.h"
#include "platform/DeviceMonitorScan.h"

#include <gtest/gtest.h>
#include <test_support/Collected.h>
#include <test_support/TempDir.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

using namespace Tessera;

// The same identity yields the same name whichever bus it arrived on; only the bus and interface
// number change its shape.
TEST(InterfaceName, BuiltTheSameWayForEveryBus)
{
    struct Case {
        HidInterfaceIdentity identity;
        char const* expected;
    };
    // Hex digits come out upper-case (0x50aa gives PID_50AA) and the interface number two-digit (2
    // gives MI_02). An interface of -1 and the Other bus both drop the MI_ part, even though the
    // Other case carries interface 1.
    Case const cases[] = {
        { { HidBus::Usb, 0x320F, 0x5055, 2, "/dev/hidraw3" }, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw3" },
        { { HidBus::Usb, 0x320f, 0x50aa, 3, "/dev/hidraw4" }, "HID#VID_320F&PID_50AA&MI_03#/dev/hidraw4" },
        { { HidBus::Usb, 0x320F, 0x5055, -1, "x" }, "HID#VID_320F&PID_5055#x" },
        { { HidBus::Bluetooth, 0x320F, 0x5055, 0, "/dev/hidraw5" },
            "HID#{00001812-0000-1000-8000-00805f9b34fb}_DEV_VID&02320F_PID&5055#/dev/hidraw5" },
        { { HidBus::Other, 0x320F, 0x5055, 1, "/dev/hidraw6" }, "HID#VID_320F&PID_5055#/dev/hidraw6" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(BuildHidInterfaceName(c.identity), c.expected);
}

TEST(InterfaceName, ReadFromHidrawDevicePath)
{
    // The 0003:320F:5055 segment gives bus, vendor and product, and the ":1.2" interface segment
    // gives MI_02. The device node is passed separately and ends up after the last '#'.
    auto usb = ParseHidrawDevpath("/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.4/1-2.4:1.2/0003:320F:5055.0007/hidraw/hidraw3", "/dev/hidraw3");
    ASSERT_TRUE(usb);
    EXPECT_EQ(BuildHidInterfaceName(*usb), "HID#VID_320F&PID_5055&MI_02#/dev/hidraw3");

    // Bus 0005 in the HID segment is what makes this Bluetooth, even though the path runs through
    // a virtual uhid folder rather than a USB tree.
    auto bluetooth = ParseHidrawDevpath("/devices/virtual/misc/uhid/0005:320F:5055.0009/hidraw/hidraw5", "/dev/hidraw5");
    ASSERT_TRUE(bluetooth);
    EXPECT_EQ(bluetooth->bus, HidBus::Bluetooth);
    EXPECT_NE(BuildHidInterfaceName(*bluetooth).find("{00001812-0000-1000-8000-00805f9b34fb}"), std::string::npos);

    // A path with no bus:vendor:product segment yields no identity, and so does one whose vendor
    // is not hex.
    EXPECT_FALSE(ParseHidrawDevpath("/devices/virtual/misc/hidraw/hidraw1", "/dev/hidraw1"));
    EXPECT_FALSE(ParseHidrawDevpath("/devices/0003:32G0:5055.0007/hidraw/hidraw3", "/dev/hidraw3"));
}

TEST(EmulatorEventLine, ParsedIntoTheSameInterfaceName)
{
    // Fields are kind, bus, vendor, product, interface and path. The trailing newline is not part
    // of the path.
    auto add = ParseEmulatorEventLine("add usb 320F 5055 2 emu:/cable/2\n");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->kind, DeviceChangeKind::Arrival);
    EXPECT_EQ(add->path, "emu:/cable/2");
    EXPECT_EQ(add->interfaceName, "HID#VID_320F&PID_5055&MI_02#emu:/cable/2");

    auto remove = ParseEmulatorEventLine("remove bluetooth 320F 5055 0 emu:/bt/0");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->kind, DeviceChangeKind::Removal);
    EXPECT_EQ(remove->interfaceName, "HID#{00001812-0000-1000-8000-00805f9b34fb}_DEV_VID&02320F_PID&5055#emu:/bt/0");

    // The path is everything after the interface field, spaces included.
    auto spaced = ParseEmulatorEventLine("add usb 320F 5055 2 /tmp/emu dir/x");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->path, "/tmp/emu dir/x");

    // Each line lacks one thing: any text at all, a path, a known kind, a known bus, a four-digit
    // vendor, a hex product or a numeric interface.
    for (char const* bad : { "", "add usb 320F 5055 2", "plug usb 320F 5055 2 p", "add serial 320F 5055 2 p",
             "add usb 320 5055 2 p", "add usb 320F 50G5 2 p", "add usb 320F 5055 x p" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseEmulatorEventLine(bad));
    }
}

namespace {

// A stand-in for the emulator daemon's socket: accepts one client, checks
// its "watch" line and sends what the test gives it.
class FakeDaemon {
public:
    // Binds and listens at once, so a monitor started after construction finds the socket already
    // there.
    explicit FakeDaemon(std::string path)
        : m_path(std::move(path))
    {
        m_listen = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the buffer, so the zero-initialised last byte keeps
        // the path terminated.
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        // A socket file still at the path would make bind fail.
        unlink(m_path.c_str()); // left by the daemon before
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // A backlog of one: each test has a single monitor connecting at a time.
        listen(m_listen, 1);
    }
    ~FakeDaemon() { End(); }

    // The first line of the next client; empty when none comes within
    // the bound (which only ends a failing test).
    std::string AcceptAndReadWatch()
    {
        // A monitor that reconnects is a new client, so the old connection is dropped before
        // waiting for it.
        if (m_client >= 0)
            close(m_client);
        m_client = -1;
        // Waits up to ten seconds for a connection before giving up with an empty line.
        pollfd waiting { m_listen, POLLIN, 0 };
        if (poll(&waiting, 1, 10000) != 1)
            return {};
        m_client = accept(m_listen, nullptr, nullptr);
        std::string line;
        char c;
        // Reads one byte at a time so nothing after the newline is taken off the socket.
        while (recv(m_client, &c, 1, 0) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }

    // MSG_NOSIGNAL turns a write to a hung-up monitor into an error return rather than a SIGPIPE
    // that would end the test process.
    void Send(std::string const& text) { send(m_client, text.data(), text.size(), MSG_NOSIGNAL); }

    // The daemon ends: its socket goes away and the watcher is hung up on.
    void End()
    {
        if (m_client >= 0)
            close(m_client);
        close(m_listen);
        // With the file gone, a monitor trying to reconnect finds no daemon until a new FakeDaemon
        // binds the path.
        unlink(m_path.c_str());
        m_client = m_listen = -1;
    }

private:
    std::string m_path;
    int m_listen { -1 };
    int m_client { -1 };
};

// What a monitor reports on its thread.
using Events = TestSupport::Collected<DeviceChangeEvent>;

}

// The callback runs on the monitor's thread, so the test shares the event list under a mutex and
// waits on a condition variable.
TEST(EmulatorDeviceMonitor, DeliversEventLinesThroughTheCallback)
{
    TestSupport::TempDir dir;
    auto const path = (dir / "emulator.sock").string();
    FakeDaemon daemon(path);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<DeviceChangeEvent> events;
    auto monitor = CreateEmulatorDeviceMonitor(path);
    ASSERT_TRUE(monitor->Start([&](DeviceChangeEvent const& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
        changed.notify_all();
    }));
    EXPECT_EQ(daemon.AcceptAndReadWatch(), "watch");
    // Split across writes, with a malformed line in between.
    daemon.Send("add usb 320F 5055 2 emu:/cable/2\nnonsense\nremove usb 32");
    daemon.Send("0F 5088 2 emu:/receiver/2\n");

    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return events.size() == 2; }));
    EXPECT_EQ(events[0].kind, DeviceChangeKind::Arrival);
    EXPECT_EQ(events[0].interfaceName, "HID#VID_320F&PID_5055&MI_02#emu:/cable/2");
    EXPECT_EQ(events[1].kind, DeviceChangeKind::Removal);
    EXPECT_EQ(events[1].interfaceName, "HID#VID_320F&PID_5088&MI_02#emu:/receiver/2");
    // Released before Stop so the monitor's thread can still take the mutex while Stop runs.
    lock.unlock();
    monitor->Stop();
}

// Start after Stop must connect anew: the second "watch" line can only come from a fresh
// connection, and the new callback must receive the event.
TEST(EmulatorDeviceMonitor, FollowsTheDaemonAgainAfterAStop)
{
    TestSupport::TempDir dir;
    auto const path = (dir / "emulator.sock").string();
    FakeDaemon daemon(path);
    auto monitor = CreateEmulatorDeviceMonitor(path);
    ASSERT_TRUE(monitor->Start([](DeviceChangeEvent const&) { }));
    EXPECT_EQ(daemon.AcceptAndReadWatch(), "watch");
    monitor->Stop();

    std::mutex mutex;
    std::condition_variable changed;
    int arrivals = 0;
    ASSERT_TRUE(monitor->Start([&](DeviceChangeEvent const&) {
        std::lock_guard lock(mutex);
        ++arrivals;
        changed.notify_all();
    }));
    EXPECT_EQ(daemon.AcceptAndReadWatch(), "watch");
    daemon.Send("add usb 320F 5055 2 emu:/cable/2\n");
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return arrivals == 1; }));
    lock.unlock();
    monitor->Stop();
}

// Start succeeds with no socket at the path, and the monitor keeps trying. Once the daemon appears
// it first reports Reconnected, then the daemon's own Arrival line.
TEST(EmulatorDeviceMonitor, ADaemonAbsentAtStartIsFollowedOnceItComes)
{
    TestSupport::TempDir dir;
    auto const path = (dir / "emulator.sock").string();
    Events events;
    auto monitor = CreateEmulatorDeviceMonitor(path);
    ASSERT_TRUE(monitor->Start(events.Adder()));
    EXPECT_TRUE(monitor->IsRunning());

    FakeDaemon daemon(path);
    EXPECT_EQ(daemon.AcceptAndReadWatch(), "watch");
    daemon.Send("add usb 320F 5055 2 emu:/cable/2\n");
    auto seen = events.WaitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, DeviceChangeKind::Reconnected);
    EXPECT_EQ(seen[1].kind, DeviceChangeKind::Arrival);
    monitor->Stop();
}

// Each time the daemon is torn down and rebound, the monitor reconnects and the event count grows
// by exactly one Reconnected event with an empty interface name.
TEST(EmulatorDeviceMonitor, ADaemonThatWentAwayIsFollowedAgainAndSaysSo)
{
    TestSupport::TempDir dir;
    auto const path = (dir / "emulator.sock").string();
    Events events;
    auto monitor = CreateEmulatorDeviceMonitor(path);
    std::optional<FakeDaemon> daemon;
    daemon.emplace(path);
    ASSERT_TRUE(monitor->Start(events.Adder()));
    EXPECT_EQ(daemon->AcceptAndReadWatch(), "watch");
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        // Destroying the daemon closes both sockets and unlinks the path before the next one binds
        // it.
        daemon.reset();
        daemon.emplace(path);
        EXPECT_EQ(daemon->AcceptAndReadWatch(), "watch");
        auto seen = events.WaitFor(static_cast<size_t>(restart));
        ASSERT_EQ(seen.size(), static_cast<size_t>(restart));
        EXPECT_EQ(seen.back().kind, DeviceChangeKind::Reconnected);
        EXPECT_EQ(seen.back().interfaceName, "");
    }
    monitor->Stop();
}

// A second Start while running is refused. A second Stop is harmless and lets no further events
// through.
TEST(UdevDeviceMonitor, StopsWhetherItFollowsUdevOrScans)
{
    Events events;
    auto monitor = CreateUdevDeviceMonitor();
    // Containers may have no udev; the monitor then scans, and runs either way.
    ASSERT_TRUE(monitor->Start(events.Adder()));
    EXPECT_TRUE(monitor->IsRunning());
    EXPECT_FALSE(monitor->Start(events.Adder()));
    monitor->Stop();
    EXPECT_FALSE(monitor->IsRunning());
    size_t const afterStop = events.Count();
    monitor->Stop();
    EXPECT_FALSE(monitor->IsRunning());
    EXPECT_EQ(events.Count(), afterStop);
}

namespace {

// A sysfs class folder of hidraw links, as the kernel shows it.
struct HidrawFolder {
    TestSupport::TempDir dir;
    // Members are initialised in declaration order, so dir exists before folder is formed from it,
    // and made creates the folder during construction.
    std::filesystem::path folder = dir / "hidraw";
    bool made = std::filesystem::create_directories(folder);

    void Add(char const* node, char const* hidDevice) const
    {
        // A relative link like the kernel's class links; the ":1.2" segment gives each node
        // interface 2.
        std::string target = std::string("../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/") + hidDevice + "/hidraw/" + node;
        std::filesystem::create_symlink(target, folder / node);
    }
    void Remove(char const* node) const { std::filesystem::remove(folder / node); }
};

}

// The first call to Changes records what is present without reporting it. A link whose target has
// no HID segment, like hidraw9, is never reported.
TEST(HidrawScanTest, TellsWhatCameAndWentSinceTheLastLook)
{
    HidrawFolder hidraw;
    hidraw.Add("hidraw3", "0003:320F:5055.0007");
    hidraw.Add("hidraw9", "not-a-hid-device");
    HidrawScan scan(hidraw.folder.string());
    EXPECT_TRUE(scan.Changes().empty()); // takes stock

    hidraw.Add("hidraw4", "0003:320F:5088.0008");
    hidraw.Remove("hidraw3");
    auto changes = scan.Changes();
    ASSERT_EQ(changes.size(), 2u);
    // The removal is listed before the arrival. The path is /dev/ plus the node name.
    EXPECT_EQ(changes[0].kind, DeviceChangeKind::Removal);
    EXPECT_EQ(changes[0].interfaceName, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw3");
    EXPECT_EQ(changes[1].kind, DeviceChangeKind::Arrival);
    EXPECT_EQ(changes[1].interfaceName, "HID#VID_320F&PID_5088&MI_02#/dev/hidraw4");
    EXPECT_EQ(changes[1].path, "/dev/hidraw4");
    // Nothing changed since the last call, so nothing is reported.
    EXPECT_TRUE(scan.Changes().empty());

    // Forget drops the recorded stock, so the next call records afresh and the removal of hidraw4
    // goes unreported.
    scan.Forget();
    hidraw.Remove("hidraw4");
    EXPECT_TRUE(scan.Changes().empty()); // stock taken anew
}

TEST(UdevDeviceMonitor, WithoutUdevScansTheHidrawNodes)
{
    HidrawFolder hidraw;
    hidraw.Add("hidraw3", "0003:320F:5055.0007");
    Events events;
    // The control path does not exist, which sends the monitor to scanning the folder every 20 ms.
    UdevMonitorSetup setup { (hidraw.dir / "no-udev-control").string(), hidraw.folder.string(), std::chrono::milliseconds(20) };
    auto monitor = CreateUdevDeviceMonitor(setup);
    ASSERT_TRUE(monitor->Start(events.Adder())); // takes stock: hidraw3 is no arrival
    hidraw.Add("hidraw4", "0003:320F:5088.0008");
    auto seen = events.WaitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DeviceChangeKind::Arrival);
    EXPECT_EQ(seen[0].interfaceName, "HID#VID_320F&PID_5088&MI_02#/dev/hidraw4");
    hidraw.Remove("hidraw4");
    seen = events.WaitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, DeviceChangeKind::Removal);
    monitor->Stop();
}

namespace {

// The iterator's own descriptor is counted each time, so two counts taken this way compare fairly.
size_t OpenDescriptors()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// A udev control file of the test's own: the monitor follows udev's netlink
// broadcasts, which need no udev daemon to be opened.
struct FollowedUdev {
    HidrawFolder hidraw;
    std::filesystem::path control = hidraw.dir / "control";
    // Writes an empty control file during construction, so setup points at an existing file and
    // the monitor follows udev rather than scanning.
    bool made = !hidraw.dir.write("control", "").empty();
    UdevMonitorSetup setup { control.string(), hidraw.folder.string(), std::chrono::milliseconds(20) };
};

}

TEST(UdevDeviceMonitor, EachStopClosesTheMonitorSocketOfItsStart)
{
    FollowedUdev udev;
    auto monitor = CreateUdevDeviceMonitor(udev.setup);
    size_t const before = OpenDescriptors();
    ASSERT_TRUE(monitor->Start([](DeviceChangeEvent const&) { }));
    // No new descriptor after Start means no netlink socket could be opened here, so there is
    // nothing to count.
    if (OpenDescriptors() == before) {
        monitor->Stop();
        GTEST_SKIP() << "no netlink socket for udev events here";
    }
    monitor->Stop();
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(monitor->Start([](DeviceChangeEvent const&) { }));
        monitor->Stop();
    }
    // Five more Start and Stop rounds leave the count where it began, so each Stop closed what its
    // Start opened.
    EXPECT_EQ(OpenDescriptors(), before);
}

// While udev is followed nothing but its events wakes the thread: the control
// file going away is not looked at, so no switch to scanning is reported.
TEST(UdevDeviceMonitor, WhileFollowingUdevItDoesNotLookForItAgain)
{
    FollowedUdev udev;
    Events events;
    auto monitor = CreateUdevDeviceMonitor(udev.setup);
    size_t const before = OpenDescriptors();
    ASSERT_TRUE(monitor->Start(events.Adder()));
    if (OpenDescriptors() == before) {
        monitor->Stop();
        GTEST_SKIP() << "no netlink socket for udev events here";
    }
    // Removes the control file and adds a node that a scan would report.
    std::filesystem::remove(udev.control);
    udev.hidraw.Add("hidraw4", "0003:320F:5088.0008");
    // Ten scan periods, 200 ms here, give any scanning ten chances to report the new node. None
    // may happen while udev is followed.
    std::this_thread::sleep_for(udev.setup.scanPeriod * 10);
    monitor->Stop();
    EXPECT_EQ(events.Count(), 0u);
}
