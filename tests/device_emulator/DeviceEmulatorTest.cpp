// The device link against the keyboard emulator through the real hidapi ABI:
// the emulator's HID library is loaded the way the program loads it, and its
// daemon's device events come through the program's device monitor.
#include "EmulatorLink.h"
#include "RecordingDoubles.h"
#include "config/DescriptionFile.h"
#include "device/DeviceDiagnostics.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceStatus.h"
#include "device/SettingsCommands.h"

#include <gtest/gtest.h>
#include <test_support/Paths.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <chrono>
#include <condition_variable>
#include <optional>
#include <sstream>
#include <thread>

using namespace Tessera;
using namespace DeviceTest;
using DeviceEmulatorTest::EmulatorLink;

namespace {

// The pause between status passes in the polling loops below.
constexpr int kWorkerIdleMs = 16;

// Runs the discovery pass directly, as the worker does for the status poll.
struct CountedDiscovery final : DiscoveryTrigger {
    explicit CountedDiscovery(DeviceDiscovery& discovery)
        : discovery(discovery)
    {
    }
    // Takes the time before the real pass runs, so firstStart marks when the pass began rather
    // than when it ended.
    void RunDiscovery() override
    {
        // The post-increment compares the old count, so only the very first call sets firstStart.
        if (passes++ == 0)
            firstStart = std::chrono::steady_clock::now();
        discovery.RunDiscovery();
    }
    // A reference, so the DeviceDiscovery must outlive this object.
    DeviceDiscovery& discovery;
    int passes { 0 };
    // Left default-constructed until the first pass. It is only meaningful once passes is above
    // zero.
    std::chrono::steady_clock::time_point firstStart;
};

}

class DeviceEmulator : public ::testing::Test, protected EmulatorLink {
protected:
    // discovery stays null until this runs. Every test calls it first, before using discovery or
    // manager.
    void Start(std::vector<std::string> const& daemonOptions)
    {
        ASSERT_TRUE(StartEmulator(daemonOptions));
        discovery = std::make_unique<DeviceDiscovery>(*manager, screen, tasks);
        auto const connections = ShippedConnections();
        ASSERT_FALSE(connections.empty());
        discovery->RegisterConnectionModes(connections);
    }

    // Idle passes of the worker until a discovery pass ran or `limitMs` passed;
    // the time until the first pass began (or the limit).
    std::chrono::milliseconds PollUntilDiscovery(DeviceStatus& status, CountedDiscovery& passes, int limitMs)
    {
        auto const start = std::chrono::steady_clock::now();
        // Measures wall time from the loop's own start, not from the status object's first pass.
        auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start); };
        while (passes.passes == 0 && elapsed().count() < limitMs) {
            status.PollStatus();
            std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerIdleMs));
        }
        if (passes.passes == 0)
            return elapsed();
        // Measured to the start of the first pass, so the time the discovery pass itself takes is
        // not counted.
        return std::chrono::duration_cast<std::chrono::milliseconds>(passes.firstStart - start);
    }

    RecordingScreen screen;
    RecordingTasks tasks;
    RecordingBattery battery;
    // Held by pointer because it can only be built once the emulator has started and manager
    // exists.
    std::unique_ptr<DeviceDiscovery> discovery;
};

TEST_F(DeviceEmulator, CableIsPreferredOverReceiver)
{
    Start({ "--model", "301", "--cable", "--receiver" });
    // Both the cable and the receiver are plugged, and the pass must settle on mode 0.
    discovery->RunDiscovery();

    auto& link = discovery->LinkState();
    EXPECT_TRUE(link.anyDevice);
    EXPECT_TRUE(link.keyboardLinked);
    EXPECT_EQ(link.connectionMode, 0);
    EXPECT_EQ(manager->CurrentDeviceType(), 301);
    // The tasks the first connection queued, in their order.
    EXPECT_EQ(tasks.Tasks(), (std::vector<int> { 15, 16, 5 }));
    EXPECT_TRUE(manager->HasAuxInterface());
    auto const entries = manager->CollectEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (auto const& entry : entries)
        EXPECT_TRUE(entry.online) << entry.interfaceName;

    // A command reaches the keyboard over the cable, not the receiver.
    ASSERT_TRUE(emulator->Control({ "trace", "clear" }));
    EXPECT_TRUE(SetSleepTime(*manager, 2));
    auto const trace = emulator->ControlOutput({ "trace" });
    ASSERT_TRUE(trace);
    std::istringstream lines(*trace);
    int sleepTimeWrites = 0;
    // Every traced write carrying the sleep-time command must name the cable's interface, and
    // exactly one such write is expected.
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" write ") == std::string::npos || line.find("aa55cc330c02") == std::string::npos)
            continue;
        ++sleepTimeWrites;
        EXPECT_NE(line.find("PID_4015&MI_02"), std::string::npos) << line;
    }
    EXPECT_EQ(sleepTimeWrites, 1) << *trace;
    // Uses the discovery itself as trigger. The battery query over the cable must record a level.
    DeviceStatus status(*manager, SystemDeviceClock(), link, battery, *discovery);
    EXPECT_TRUE(status.QueryBattery());
    ASSERT_FALSE(battery.levels.empty());
}

TEST_F(DeviceEmulator, ReceiverAloneWithKeyboardOffShowsTheHiddenState)
{
    Start({ "--model", "301", "--receiver", "--off" });
    discovery->RunDiscovery();

    auto& link = discovery->LinkState();
    EXPECT_TRUE(link.anyDevice);
    EXPECT_FALSE(link.keyboardLinked);
    EXPECT_EQ(link.connectionMode, -1);
    EXPECT_TRUE(tasks.Tasks().empty());
    auto const calls = screen.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The hidden state shows up as the third- and second-last calls to the screen.
    EXPECT_EQ(calls[calls.size() - 3], "SetStatusTitle 61");
    EXPECT_EQ(calls[calls.size() - 2], "ShowHidden");
}

TEST_F(DeviceEmulator, UnsolicitedLinkZeroTriggersDiscoveryWithoutWaitingForTheQuery)
{
    Start({ "--model", "301", "--receiver" });
    discovery->RunDiscovery();
    ASSERT_EQ(discovery->LinkState().connectionMode, 2);

    CountedDiscovery passes(*discovery);
    DeviceStatus status(*manager, SystemDeviceClock(), discovery->LinkState(), battery, passes);
    // The first poll starts the 5000 ms period. A pass inside 2000 ms therefore came from the
    // unsolicited link-0 report and not from an unanswered question.
    status.PollStatus();
    ASSERT_TRUE(emulator->Control({ "power", "off" }));

    auto const took = PollUntilDiscovery(status, passes, 8000);
    EXPECT_EQ(passes.passes, 1);
    EXPECT_LT(took.count(), 2000);
    EXPECT_FALSE(discovery->LinkState().keyboardLinked);
    EXPECT_EQ(discovery->LinkState().connectionMode, -1);
}

TEST_F(DeviceEmulator, KeyboardThatStopsAnsweringIsFoundWithinAboutSixSeconds)
{
    Start({ "--model", "301", "--cable" });
    discovery->RunDiscovery();
    ASSERT_EQ(discovery->LinkState().connectionMode, 0);

    CountedDiscovery passes(*discovery);
    DeviceStatus status(*manager, SystemDeviceClock(), discovery->LinkState(), battery, passes);
    status.PollStatus();
    ASSERT_TRUE(emulator->Control({ "fault", "drop-replies", "all" }));

    auto const took = PollUntilDiscovery(status, passes, 10000);
    EXPECT_EQ(passes.passes, 1);
    // Replies are dropped right after the first poll, so the pass follows the unanswered question
    // at about 5000 ms. The 4500 ms bound allows for the time before the loop's start.
    EXPECT_GE(took.count(), 4500);
    EXPECT_LE(took.count(), 6500);
}

TEST_F(DeviceEmulator, UnrelatedOrBluetoothArrivalCausesNoPass)
{
    Start({ "--model", "301" });
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
    auto monitor = CreateDeviceMonitor(); // the emulator's, through TESSERA_EMULATOR_SOCKET
    // The callback runs on the monitor's thread. It forwards each event to discovery and records
    // its name under the mutex the waiting test thread uses.
    ASSERT_TRUE(monitor->Start([&](DeviceChangeEvent const& event) {
        discovery->OnDeviceChange(event);
        std::lock_guard lock(mutex);
        names.push_back(event.interfaceName);
        changed.notify_all();
    }));

    ASSERT_TRUE(emulator->Control({ "plug", "unrelated" }));
    ASSERT_TRUE(emulator->Control({ "plug", "bluetooth" }));
    // A configured interface last: once its event is in, the others were handled.
    ASSERT_TRUE(emulator->Control({ "plug", "cable" }));
    {
        std::unique_lock lock(mutex);
        // Waits until the cable's arrival has queued a task. Events come in plug order, so the
        // first two were handled by then.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return !tasks.Tasks().empty(); }));
    }
    // Gives any later events time to arrive before the monitor stops, so a stray task would still
    // be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    monitor->Stop();

    // Only the cable's task was queued. The unrelated and Bluetooth arrivals started nothing.
    EXPECT_EQ(tasks.Tasks(), std::vector<int> { 2 });
    bool sawBluetooth = false;
    for (auto const& name : names)
        sawBluetooth = sawBluetooth || name.find("{00001812-0000-1000-8000-00805f9b34fb}") != std::string::npos;
    EXPECT_TRUE(sawBluetooth);
    EXPECT_GE(names.size(), 3u);
}

TEST_F(DeviceEmulator, DiagnosticFollowsPlugAndUnplug)
{
    Start({ "--model", "301", "--cable", "--receiver" });
    auto const connections = ShippedConnections();
    std::ostringstream plugged;
    // Diagnostics read the devices present at call time, so after the cable is unplugged the same
    // call reports the receiver's mode 2.
    PrintDiscoveredDevices(plugged, connections, *manager);
    EXPECT_NE(plugged.str().find("connection mode: 0 (cable)"), std::string::npos) << plugged.str();
    EXPECT_NE(plugged.str().find("keyboard linked: yes"), std::string::npos) << plugged.str();

    ASSERT_TRUE(emulator->Control({ "unplug", "cable" }));
    std::ostringstream receiverOnly;
    PrintDiscoveredDevices(receiverOnly, connections, *manager);
    EXPECT_NE(receiverOnly.str().find("connection mode: 2 (receiver)"), std::string::npos) << receiverOnly.str();
}

// A keyboard that answers late, as one behind a slow wireless link does: the
// first pass finds it, and the status poll then leaves the link alone.
class SlowKeyboard : public DeviceEmulator, public ::testing::WithParamInterface<int> { };

TEST_P(SlowKeyboard, IsFoundWithinFiveSecondsAndNoFurtherPassFollows)
{
    Start({ "--model", "301", "--cable" });
    // Every reply from the emulator is delayed by the test's parameter.
    ASSERT_TRUE(emulator->Control({ "fault", "delay-replies", std::to_string(GetParam()) }));
    CountedDiscovery passes(*discovery);
    DeviceStatus status(*manager, SystemDeviceClock(), discovery->LinkState(), battery, passes);
    auto const& link = discovery->LinkState();
    auto const start = std::chrono::steady_clock::now();
    auto since = [](auto from) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
    };

    // Runs the first pass directly, as the first-connection task would.
    passes.RunDiscovery(); // the first-connection task
    // Polls like the worker until the keyboard is linked over the cable, or 5 s have passed.
    while (!(link.keyboardLinked && link.connectionMode == 0) && since(start) < 5000) {
        status.PollStatus();
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerIdleMs));
    }
    EXPECT_LT(since(start), 5000);
    EXPECT_EQ(link.connectionMode, 0);
    int const passesToConnect = passes.passes;
    EXPECT_EQ(passesToConnect, 1);

    // Idle for longer than one status period: the late answers of the
    // 5-second question start no pass.
    auto const connected = std::chrono::steady_clock::now();
    // Idles past one status period, so at least one question is asked. Its late answers must
    // neither start a pass nor change the link.
    while (since(connected) < kStatusQueryPeriodMs + 1000) {
        status.PollStatus();
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkerIdleMs));
    }
    EXPECT_EQ(passes.passes, passesToConnect);
    EXPECT_TRUE(link.keyboardLinked);
    EXPECT_EQ(link.connectionMode, 0);
    EXPECT_FALSE(battery.levels.empty());
}

// The slow-keyboard test runs once for each delay: 30, 100 and 300.
INSTANTIATE_TEST_SUITE_P(DelayedReplies, SlowKeyboard, ::testing::Values(30, 100, 300));

TEST_F(DeviceEmulator, KeyboardThatNeverAnswersIsReportedAsSilent)
{
    Start({ "--model", "301", "--cable" });
    // Replies are dropped before the first discovery, so the pass finds the device but no
    // answering keyboard.
    ASSERT_TRUE(emulator->Control({ "fault", "drop-replies", "all" }));
    discovery->RunDiscovery();
    EXPECT_TRUE(discovery->LinkState().anyDevice);
    EXPECT_EQ(discovery->LinkState().connectionMode, -1);
    auto const calls = screen.Calls();
    // The silent keyboard gets its own status title, not the one the keyboard-off case shows.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetStatusTitle 570"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "SetStatusTitle 61"), calls.end());
}
