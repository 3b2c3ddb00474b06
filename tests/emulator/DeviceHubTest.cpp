/*
 * Tests that drive a DeviceHub directly: plugging keyboard links, opening interface paths by name,
 * and writing and reading reports through the returned handles. Each test gets a fresh Hub fixture
 * with one type-301 keyboard at id 0 and battery 77, plugged into nothing until a test plugs a
 * link. Watchers collect add and remove lines, which drain reads without waiting. Fault settings,
 * the report trace and the text control commands are checked against the same hub. The last test
 * builds its own hub for each case, so counters such as powerLosses start from zero every time.
 */
#include "EmulatorFixture.h"
#include "emulator/daemon/Control.h"
#include "emulator/daemon/DeviceHub.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tessera::Emulator;
using namespace EmulatorTest;

namespace {

// Interface 2 of the cable (PID 4015) and of the receiver (PID 4016); the tests write and read on
// these paths, and unplugging the link makes opening this path fail again.
constexpr char const* kCableCommand = "HID#VID_3151&PID_4015&MI_02#EMU&0&CABLE&2";
constexpr char const* kReceiverCommand = "HID#VID_3151&PID_4016&MI_02#EMU&0&RECEIVER&2";

// The replies the tests read begin with these same five bytes, so a reply's prefix "aa55cc330e"
// shows which query it answers.
Bytes const kGetStatus = output_report({ 0xAA, 0x55, 0xCC, 0x33, 0x0E });

struct Hub : ::testing::Test {
    DeviceHub hub { ModelCatalog {} };
    int keyboard { -1 };
    std::string error;

    void SetUp() override
    {
        // The first keyboard added gets id 0; the control test's "--keyboard 4" is refused because
        // no other id exists.
        keyboard = hub.add_keyboard(301, error);
        ASSERT_EQ(keyboard, 0) << error;
        // 77 is 0x4D, the byte seen at offset 5 of every status reply below while the keyboard is
        // powered.
        ASSERT_TRUE(hub.set_battery(keyboard, 77, error));
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from functions
    // that return void; on failure the test goes on with the handle it got, which is -1 when open
    // fails.
    int open_plugged(Link link, char const* path)
    {
        EXPECT_TRUE(hub.plug(keyboard, link, true, error)) << error;
        int handle = hub.open(path, error);
        EXPECT_GT(handle, 0) << error;
        return handle;
    }

    std::vector<std::string> drain(int watcher)
    {
        std::vector<std::string> lines;
        // A zero wait returns the queued lines at once and stops at the first empty result, so
        // drain never blocks on a quiet watcher.
        while (auto line = hub.next_event(watcher, std::chrono::milliseconds(0)))
            lines.push_back(*line);
        return lines;
    }
};

TEST_F(Hub, StatusQueryOnTheCableIsAnsweredOnTheSameHandle)
{
    int handle = open_plugged(Link::Cable, kCableCommand);
    // A write of one report counts 65 bytes and a reply read counts 64.
    EXPECT_EQ(hub.write(handle, kGetStatus).count, 65);
    auto reply = hub.read(handle, 10);
    ASSERT_EQ(reply.count, 64);
    // Byte 5 (0x4D) is the battery set in SetUp and byte 6 is 3 on the cable; the receiver reports
    // 1 there.
    EXPECT_EQ(to_hex(Bytes(reply.bytes.begin(), reply.bytes.begin() + 7)), "aa55cc330e4d03");
    // A read that times out returns 0; -1 is kept for a handle whose device is gone.
    EXPECT_EQ(hub.read(handle, 20).count, 0) << "nothing more to read: a time-out, not an error";
}

TEST_F(Hub, UnplugEndsOpenHandlesAndAnnouncesEveryInterface)
{
    // The watcher is added before the plug, so it records the five add lines as well as the five
    // removes.
    int watcher = hub.add_watcher();
    int handle = open_plugged(Link::Cable, kCableCommand);
    // Unplugging ends the open handle: writes fail with "device disconnected", reads return -1 and
    // the path can no longer be opened.
    ASSERT_TRUE(hub.plug(keyboard, Link::Cable, false, error));

    auto write = hub.write(handle, kGetStatus);
    EXPECT_EQ(write.count, -1);
    EXPECT_EQ(write.error, "device disconnected");
    EXPECT_EQ(hub.read(handle, 0).count, -1);
    EXPECT_EQ(hub.open(kCableCommand, error), -1);

    std::vector<std::string> const expected {
        "add usb 3151 4015 0 HID#VID_3151&PID_4015&MI_00#EMU&0&CABLE&0",
        "add usb 3151 4015 1 HID#VID_3151&PID_4015&MI_01#EMU&0&CABLE&1",
        "add usb 3151 4015 2 HID#VID_3151&PID_4015&MI_02#EMU&0&CABLE&2",
        "add usb 3151 4015 3 HID#VID_3151&PID_4015&MI_03#EMU&0&CABLE&3",
        "add usb 3151 4015 4 HID#VID_3151&PID_4015&MI_04#EMU&0&CABLE&4",
        "remove usb 3151 4015 0 HID#VID_3151&PID_4015&MI_00#EMU&0&CABLE&0",
        "remove usb 3151 4015 1 HID#VID_3151&PID_4015&MI_01#EMU&0&CABLE&1",
        "remove usb 3151 4015 2 HID#VID_3151&PID_4015&MI_02#EMU&0&CABLE&2",
        "remove usb 3151 4015 3 HID#VID_3151&PID_4015&MI_03#EMU&0&CABLE&3",
        "remove usb 3151 4015 4 HID#VID_3151&PID_4015&MI_04#EMU&0&CABLE&4",
    };
    EXPECT_EQ(drain(watcher), expected);
}

TEST_F(Hub, UnrelatedDeviceAndBluetoothInterfaceAreAnnouncedWithTheirBus)
{
    int watcher = hub.add_watcher();
    // Neither call is checked; the cable is never plugged here, so enumerate lists just these two
    // devices.
    hub.plug_unrelated(true);
    hub.plug_bluetooth(keyboard, true, error);
    auto lines = drain(watcher);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "add usb 1d57 0042 0 HID#VID_1D57&PID_0042&MI_00#EMU&MOUSE&0");
    // rfind from position 0 only matches at the start, so this checks the prefix and ignores the
    // rest of the Bluetooth path.
    EXPECT_EQ(lines[1].rfind("add bluetooth 3151 4015 0 HID#{00001812-0000-1000-8000-00805F9B34FB}", 0), 0u) << lines[1];
    EXPECT_EQ(hub.enumerate().size(), 2u);
}

TEST_F(Hub, BlockingReadEndsWhenTheDeviceIsUnplugged)
{
    int handle = open_plugged(Link::Receiver, kReceiverCommand);
    TransferResult result;
    // A wait of -1 blocks until a report arrives or the handle ends; with nothing written, only
    // the unplug can end it.
    std::thread reader([&] { result = hub.read(handle, -1); });
    // Gives the reader time to be waiting inside read before the unplug, so the test covers waking
    // a blocked read rather than a read on an already dead handle.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(hub.plug(keyboard, Link::Receiver, false, error));
    reader.join();
    EXPECT_EQ(result.count, -1);
}

TEST_F(Hub, SwitchingTheKeyboardOffMakesTheReceiverReportLinkStateZero)
{
    int handle = open_plugged(Link::Receiver, kReceiverCommand);
    // Switching off sends an unsolicited report to the open receiver handle with battery and link
    // bytes both zero; switching back on sends 4d01, link state 1 on the receiver.
    ASSERT_TRUE(hub.set_powered(keyboard, false, error));
    auto report = hub.read(handle, 10);
    ASSERT_EQ(report.count, 64);
    EXPECT_EQ(to_hex(Bytes(report.bytes.begin(), report.bytes.begin() + 7)), "aa55cc330e0000");
    ASSERT_TRUE(hub.set_powered(keyboard, true, error));
    report = hub.read(handle, 10);
    EXPECT_EQ(to_hex(Bytes(report.bytes.begin(), report.bytes.begin() + 7)), "aa55cc330e4d01");
}

TEST_F(Hub, UnsolicitedStatusReportGoesToEveryPluggedLink)
{
    int cable = open_plugged(Link::Cable, kCableCommand);
    int receiver = open_plugged(Link::Receiver, kReceiverCommand);
    // With no report given, a status report is queued on every plugged link, each with its own
    // link byte: 3 on the cable, 1 on the receiver.
    ASSERT_TRUE(hub.send_status(keyboard, std::nullopt, error));
    EXPECT_EQ(hub.read(cable, 10).bytes[6], 3);
    EXPECT_EQ(hub.read(receiver, 10).bytes[6], 1);
}

TEST_F(Hub, FailedWritesAreCountedDownAndReachNoFirmware)
{
    int handle = open_plugged(Link::Cable, kCableCommand);
    // failWrites 2: the next two writes fail whether they are output or feature reports, neither
    // gets a reply, and the third write goes through normally.
    hub.set_faults({ 2, 0, 0 });
    EXPECT_EQ(hub.write(handle, kGetStatus).count, -1);
    EXPECT_EQ(hub.set_feature(handle, feature_report({ 0x07, 0xFB })).count, -1);
    EXPECT_EQ(hub.read(handle, 0).count, 0) << "a failed write is not answered";
    EXPECT_EQ(hub.write(handle, kGetStatus).count, 65);
    EXPECT_EQ(hub.read(handle, 10).count, 64);
}

TEST_F(Hub, DroppedAndDelayedReplies)
{
    int handle = open_plugged(Link::Cable, kCableCommand);
    // dropReplies 1 loses exactly one reply; a reply dropped this way reads as a time-out, count
    // 0.
    hub.set_faults({ 0, 1, 0 });
    hub.write(handle, kGetStatus);
    EXPECT_EQ(hub.read(handle, 10).count, 0);
    hub.write(handle, kGetStatus);
    EXPECT_EQ(hub.read(handle, 10).count, 64) << "only one reply was to be lost";

    // A 150 ms delay: a 10 ms read times out and a 1000 ms read gets the reply.
    hub.set_faults({ 0, 0, 150 });
    hub.write(handle, kGetStatus);
    EXPECT_EQ(hub.read(handle, 10).count, 0) << "the reply is not there yet";
    EXPECT_EQ(hub.read(handle, 1000).count, 64);

    // dropReplies -1 drops every reply, the same value the control command "drop-replies all"
    // stores.
    hub.set_faults({ 0, -1, 0 });
    for (int i = 0; i < 3; ++i) {
        hub.write(handle, kGetStatus);
        EXPECT_EQ(hub.read(handle, 5).count, 0);
    }
}

TEST_F(Hub, ControlCommandsParseTheirArguments)
{
    // The stop callback fails the test, since none of these commands should ask the daemon to
    // stop.
    ControlContext context { hub, {}, [] { FAIL() << "no stop expected"; } };
    struct Case {
        std::vector<std::string> words;
        bool ok;
    };
    // Rejected cases include an unknown link name, a negative or non-numeric count, a keyboard id
    // that does not exist, a relative image path and an unknown command.
    Case const cases[] = {
        { { "plug", "cable" }, true },
        { { "plug", "usb" }, false },
        { { "fault", "fail-writes", "3" }, true },
        { { "fault", "fail-writes", "-3" }, false },
        { { "fault", "drop-replies", "all" }, true },
        { { "fault", "delay-replies", "x" }, false },
        { { "battery", "50", "--keyboard", "0" }, true },
        { { "battery", "50", "--keyboard", "4" }, false },
        { { "power", "sideways" }, false },
        { { "render", "relative.png" }, false },
        { { "frobnicate" }, false },
    };
    for (auto const& c : cases) {
        auto result = run_control(context, c.words);
        EXPECT_EQ(result.ok, c.ok) << c.words[0] << " " << (c.words.size() > 1 ? c.words[1] : "") << ": " << result.error;
    }
    // Only accepted commands change the hub: the rejected "-3" leaves failWrites at 3, "all"
    // leaves dropReplies at -1 and battery ends at 50.
    auto faults = hub.faults();
    EXPECT_EQ(faults.failWrites, 3);
    EXPECT_EQ(faults.dropReplies, -1);
    EXPECT_EQ(hub.keyboard_state(0)->battery, 50);
}

}

namespace {

TEST_F(Hub, TraceRecordsWritesRepliesAndFailuresInOrder)
{
    int handle = open_plugged(Link::Cable, kCableCommand);
    // The first write fails and is traced with ok false; the second succeeds and is followed by
    // its reply, three entries in all since the failed write has no reply.
    hub.set_faults({ 1, 0, 0 });
    hub.write(handle, kGetStatus);
    hub.write(handle, kGetStatus);
    auto trace = hub.trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].direction, "write");
    EXPECT_FALSE(trace[0].ok);
    EXPECT_EQ(trace[1].direction, "write");
    EXPECT_TRUE(trace[1].ok);
    EXPECT_EQ(trace[2].direction, "reply");
    EXPECT_EQ(trace[2].path, kCableCommand);
    EXPECT_LE(trace[0].milliseconds, trace[2].milliseconds);
    // The text after the first space is the direction, path and hex of all 64 reply bytes: 7 given
    // bytes are 14 hex digits plus 114 zeros, 128 digits in total.
    EXPECT_EQ(ReportTrace::format(trace[2]).substr(ReportTrace::format(trace[2]).find(' ')),
        std::string(" reply ") + kCableCommand + " aa55cc330e4d03" + std::string(114, '0'));
}

}

TEST_F(Hub, AKeyboardWithoutSupplyForgetsItsLightsAndKeepsItsKeys)
{
    enum Step { CableOut, CableIn, SwitchOff, SwitchOn, ReceiverOut };
    struct Case {
        char const* name;
        std::vector<Step> steps;
        bool forgets;
    };
    // Lights are forgotten only when the keyboard is both switched off and off the cable at once,
    // in either order; losing one supply, or the receiver, keeps them.
    std::vector<Case> const cases {
        { "cable out, battery on", { CableOut, CableIn }, false },
        { "switched off on the cable", { SwitchOff, SwitchOn }, false },
        { "switched off, then the cable out", { SwitchOff, CableOut, CableIn, SwitchOn }, true },
        { "cable out, then switched off", { CableOut, SwitchOff, SwitchOn, CableIn }, true },
        { "receiver out", { ReceiverOut }, false },
    };
    for (auto const& c : cases) {
        // A hub of its own per case, so powerLosses counts from zero and the link states of
        // earlier cases do not carry over.
        DeviceHub board { ModelCatalog {} };
        int const id = board.add_keyboard(301, error);
        ASSERT_TRUE(board.plug(id, Link::Cable, true, error)) << error;
        ASSERT_TRUE(board.plug(id, Link::Receiver, true, error)) << error;
        int const handle = board.open(kCableCommand, error);
        ASSERT_GT(handle, 0) << error;
        // A light mode and a key, as the host writes them.
        ASSERT_EQ(board.write(handle, output_report({ 0xAA, 0x55, 0xCC, 0x33, 0x07, 0x17, 0x03, 0x01, 0x02, 0x06 })).count, 65);
        ASSERT_EQ(board.write(handle, output_report({ 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x01, 0x1E, 0x05 })).count, 65);
        // A copy taken before any step, so the later comparison sees the state as written, not as
        // changed.
        auto const before = *board.keyboard_state(id);
        for (Step step : c.steps) {
            switch (step) {
            case CableOut: ASSERT_TRUE(board.plug(id, Link::Cable, false, error)); break;
            case CableIn: ASSERT_TRUE(board.plug(id, Link::Cable, true, error)); break;
            case SwitchOff: ASSERT_TRUE(board.set_powered(id, false, error)); break;
            case SwitchOn: ASSERT_TRUE(board.set_powered(id, true, error)); break;
            case ReceiverOut: ASSERT_TRUE(board.plug(id, Link::Receiver, false, error)); break;
            }
        }
        auto const after = *board.keyboard_state(id);
        // Forgetting means going back to a default LightState, not keeping the last values.
        EXPECT_EQ(after.light.mode, c.forgets ? LightState {}.mode : before.light.mode) << c.name;
        EXPECT_EQ(after.light.brightness, c.forgets ? LightState {}.brightness : before.light.brightness) << c.name;
        EXPECT_EQ(after.powerLosses, c.forgets ? 1 : 0) << c.name;
        EXPECT_EQ(after.keyValues, before.keyValues) << c.name;
        // Makes sure the key write stored something, so the unchanged keyValues comparison above
        // cannot pass on two empty maps.
        EXPECT_FALSE(before.keyValues.empty());
    }
}
