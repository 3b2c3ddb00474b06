// Discovery over the scripted HID library: which interfaces are opened, how
// cable and receiver are told apart, what the screen shows, and which
// device-change notifications start a pass.
#include "RecordingDoubles.h"
#include "TransportFixture.h"
#include "device/DeviceDiscovery.h"

using namespace Tessera;
using namespace DeviceTest;

namespace {

// Builds a mode record under kVid. deviceInfo is always K1 and deviceType defaults to 301, so
// every mode belongs to one model unless a test passes another type.
DeviceModel Mode(std::wstring name, int mode, int pid, std::wstring hidInterface, int deviceType = 301)
{
    DeviceModel record;
    record.name = std::move(name);
    record.deviceType = deviceType;
    record.deviceInfo = L"K1";
    record.mode = mode;
    record.vid = kVid;
    record.pid = pid;
    record.hidInterface = std::move(hidInterface);
    return record;
}

// A cable mode (0) and a receiver mode (2), each matched by its hidInterface text. Names start
// empty, and tests set one to check product-name matching.
std::vector<DeviceModel> ShippedModes()
{
    return {
        Mode(L"", 0, kCablePid, L"VID_320F&PID_5055&MI_02"),
        Mode(L"", 2, kReceiverPid, L"VID_320F&PID_5088&MI_02"),
    };
}

}

class Discovery : public TransportFixture {
protected:
    // screen and tasks are declared before discovery, so they are already constructed when its
    // constructor receives them.
    Discovery()
        : discovery(*manager, screen, tasks, clock)
    {
    }

    RecordingScreen screen;
    RecordingTasks tasks;
    DeviceDiscovery discovery;
};

TEST_F(Discovery, RegisteredModesBecomeSupportedDeviceRows)
{
    auto modes = ShippedModes();
    modes[1].name = L"Tessera Receiver";
    modes[1].rev = 0x0102;
    // Registering modes fills the manager's supported-device rows in order, carrying rev, name,
    // type, mode and interface text across unchanged.
    discovery.RegisterConnectionModes(modes);
    auto const rows = manager->SupportedDevices();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].vid, kVid);
    EXPECT_EQ(rows[1].pid, kReceiverPid);
    EXPECT_EQ(rows[1].rev, 0x0102);
    EXPECT_EQ(rows[1].productName, L"Tessera Receiver");
    EXPECT_EQ(rows[1].deviceType, 301);
    EXPECT_EQ(rows[1].mode, 2);
    EXPECT_EQ(rows[1].hidInterface, L"VID_320F&PID_5088&MI_02");
}

TEST_F(Discovery, OpensOnlyVendorCollectionsOfSupportedKeyboards)
{
    auto modes = ShippedModes();
    modes[1].name = L"Tessera Receiver";
    discovery.RegisterConnectionModes(modes);

    AddCable();
    auto sameInterfaceOtherCollection = KeyboardInterface(kVid, kCablePid, 2, "/dev/hidraw2");
    sameInterfaceOtherCollection.usagePage = 0xFF01;
    sameInterfaceOtherCollection.usage = 1;
    fake->Add(sameInterfaceOtherCollection);
    auto aux = KeyboardInterface(kVid, kCablePid, 3, "/dev/hidraw3");
    aux.usagePage = 0xFF01;
    aux.usage = 1;
    int const auxId = fake->Add(aux);
    auto keys = KeyboardInterface(kVid, kCablePid, 0, "/dev/hidraw0");
    keys.usagePage = 0x0001;
    keys.usage = 6;
    int const keysId = fake->Add(keys);
    int const mouseId = fake->Add(KeyboardInterface(0x046D, 0xC52B, 2, "/dev/hidraw7"));
    int const otherProduct = fake->Add(KeyboardInterface(kVid, kReceiverPid, 2, "/dev/hidraw8", 0x0100, L"Other Receiver"));
    int const broken = fake->Add(KeyboardInterface(kVid, kCablePid, 2, "/dev/hidraw9"));
    fake->At(broken).openable = false;

    // Afterwards only the cable entry at /dev/hidraw2 and the interface-3 vendor collection hold
    // handles, two in all. The interface-0 keys, the foreign vendor's device and the receiver with
    // another product name are not opened, and the unopenable duplicate adds no entry.
    discovery.RefreshDevices();

    auto const entries = manager->CollectEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "/dev/hidraw2");
    // The interface name joins HID, the hidInterface text and the device path with '#'.
    EXPECT_EQ(entries[0].interfaceName, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw2");
    EXPECT_EQ(entries[0].deviceType, 301);
    EXPECT_TRUE(entries[0].online);
    EXPECT_EQ(fake->At(0).opens, 1);
    EXPECT_TRUE(manager->HasAuxInterface());
    EXPECT_EQ(fake->At(auxId).openHandles, 1);
    EXPECT_EQ(fake->At(keysId).opens, 0);
    EXPECT_EQ(fake->At(mouseId).opens, 0);
    EXPECT_EQ(fake->At(otherProduct).opens, 0);
    EXPECT_EQ(fake->OpenHandleCount(), 2);
}

TEST_F(Discovery, ProbeAsksEachEntryForItsLinkState)
{
    discovery.RegisterConnectionModes(ShippedModes());
    int const cable = AddCable();
    int const receiver = AddReceiver(false);
    // Both cable writes fail, so the cable is neither online nor answered. The receiver answers
    // with its keyboard off, so it is answered but offline.
    fake->At(cable).writeResults = { -1, -1 };
    discovery.RefreshDevices();

    auto const transfers = fake->Transfers();
    // Cable: two failed requests, no read. Receiver: request, 10 ms, then a
    // read that may wait the whole reply window.
    ASSERT_EQ(transfers.size(), 4u);
    EXPECT_EQ(transfers[0].device, cable);
    EXPECT_EQ(transfers[0].bytes, Hex("00 AA 55 CC 33 0E", 65));
    EXPECT_EQ(transfers[1].device, cable);
    EXPECT_EQ(transfers[1].kind, Transfer::Write);
    EXPECT_EQ(transfers[2].device, receiver);
    EXPECT_EQ(transfers[3].kind, Transfer::Read);
    EXPECT_EQ(transfers[3].timeoutMs, 500);
    EXPECT_EQ(transfers[3].atMs - transfers[2].atMs, 10);
    auto const entries = manager->CollectEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].online);
    EXPECT_FALSE(entries[0].answered);
    EXPECT_FALSE(entries[1].online);
    EXPECT_TRUE(entries[1].answered);
}

TEST_F(Discovery, ProbeSkipsOtherReportsUntilTheStatusReplyComes)
{
    discovery.RegisterConnectionModes(ShippedModes());
    int const cable = AddCable();
    fake->At(cable).statusReply.clear();
    // Key and media reports come first.
    fake->At(cable).replies = { Hex("01 00 04 00", 64), Hex("03 E9 00", 64), StatusReply(70, 3) };
    // One write is enough: the key and media reports are read past within the same listening
    // window, and the status reply then gives mode 0 with a linked keyboard.
    discovery.RunDiscovery();
    EXPECT_EQ(discovery.LinkState().connectionMode, 0);
    EXPECT_TRUE(discovery.LinkState().keyboardLinked);
    EXPECT_EQ(fake->TransfersOf(Transfer::Write).size(), 1u);
}

TEST_F(Discovery, SilentKeyboardIsAskedTwiceAndShownAsAttachedButSilent)
{
    discovery.RegisterConnectionModes(ShippedModes());
    int const cable = AddCable();
    fake->At(cable).statusReply.clear();
    discovery.RunDiscovery();

    // Two questions, each followed by 500 ms of listening.
    auto const writes = fake->TransfersOf(Transfer::Write);
    ASSERT_EQ(writes.size(), 2u);
    // 510 ms is the 10 ms pause before the read plus the 500 ms read window of the first try.
    EXPECT_EQ(writes[1].atMs - writes[0].atMs, 510);
    EXPECT_TRUE(discovery.LinkState().anyDevice);
    EXPECT_EQ(discovery.LinkState().connectionMode, -1);
    auto const calls = screen.Calls();
    ASSERT_GE(calls.size(), 3u);
    // A keyboard that never answers still counts as a device, but mode stays -1. The screen ends
    // with status title 570 and the hidden state, and no task is queued.
    EXPECT_EQ(calls[calls.size() - 3], "SetStatusTitle 570");
    EXPECT_EQ(calls[calls.size() - 2], "ShowHidden");
    EXPECT_TRUE(tasks.Tasks().empty());
}

TEST_F(Discovery, LateReplyIsTakenUpWithoutReopeningAnything)
{
    discovery.RegisterConnectionModes(ShippedModes());
    int const cable = AddCable();
    fake->At(cable).statusReply.clear();
    discovery.RunDiscovery();
    ASSERT_EQ(discovery.LinkState().connectionMode, -1);

    // The answer to the probe arrives after it gave up.
    fake->At(cable).replies = { StatusReply(90, 3) };
    HidReport report {};
    // PollInput takes up the late status reply. ReapplyDeviceState then works from that kept
    // state, and the cable is opened only once.
    ASSERT_TRUE(manager->PollInput(report));
    screen.Clear();
    discovery.ReapplyDeviceState();
    EXPECT_EQ(fake->At(cable).opens, 1);
    EXPECT_EQ(discovery.LinkState().connectionMode, 0);
    EXPECT_TRUE(discovery.LinkState().keyboardLinked);
    auto const calls = screen.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowConnected 51 icon\\icon_keyboard.png 1"), calls.end());
}

TEST_F(Discovery, CableIsPreferredOverReceiver)
{
    discovery.RegisterConnectionModes(ShippedModes());
    AddReceiver();
    AddCable();
    discovery.RunDiscovery();

    auto& link = discovery.LinkState();
    EXPECT_TRUE(link.anyDevice);
    EXPECT_TRUE(link.keyboardLinked);
    EXPECT_EQ(link.connectionMode, 0);
    EXPECT_EQ(manager->CurrentDeviceType(), 301);
    // With both attached, the cable wins. Tasks and screen calls are checked in exact order,
    // including the selector state being set twice.
    EXPECT_EQ(tasks.Tasks(), (std::vector<int> { 15, 16, 5 }));
    EXPECT_EQ(screen.Calls(), (std::vector<std::string> {
                                  "ResetDeviceSelector",
                                  "SetDeviceSelectorState 301 1",
                                  "SetDeviceSelectorState 301 1",
                                  "ClosePopups",
                                  "UseModel 301",
                                  "SetStatusTitle 60",
                                  "ApplyPageVisibility 301",
                                  "SetConnectionIcon icon\\mode_usb.png",
                                  "ShowConnected 51 icon\\icon_keyboard.png 1",
                                  "Redraw",
                              }));
    // Every registered mode is marked present, the receiver's too, though only the cable is used.
    for (auto const& mode : discovery.ConnectionModes())
        EXPECT_TRUE(mode.present);
}

TEST_F(Discovery, ReceiverAloneWithKeyboardOffShowsTheHiddenState)
{
    discovery.RegisterConnectionModes(ShippedModes());
    AddReceiver(false);
    discovery.RunDiscovery();

    auto& link = discovery.LinkState();
    EXPECT_TRUE(link.anyDevice);
    EXPECT_FALSE(link.keyboardLinked);
    // A receiver with its keyboard off gives a device but no link. The model is applied, then
    // status title 61 and the hidden state follow, and no task is queued.
    EXPECT_EQ(link.connectionMode, -1);
    EXPECT_TRUE(tasks.Tasks().empty());
    EXPECT_EQ(screen.Calls(), (std::vector<std::string> {
                                  "ResetDeviceSelector",
                                  "ClosePopups",
                                  "UseModel 301",
                                  "SetStatusTitle 60",
                                  "ApplyPageVisibility 301",
                                  "SetStatusTitle 61",
                                  "ShowHidden",
                                  "Redraw",
                              }));
}

TEST_F(Discovery, ReceiverWithKeyboardOnGoesToTheReceiver)
{
    discovery.RegisterConnectionModes(ShippedModes());
    AddReceiver(true);
    discovery.RunDiscovery();
    // With its keyboard on, the receiver gives mode 2 and queues only task 5.
    EXPECT_EQ(discovery.LinkState().connectionMode, 2);
    EXPECT_EQ(tasks.Tasks(), std::vector<int> { 5 });
    auto const calls = screen.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetConnectionIcon icon\\mode_24g.png"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowConnected 51 icon\\icon_keyboard.png 1"), calls.end());
}

TEST_F(Discovery, NothingAttachedHidesThePages)
{
    discovery.RegisterConnectionModes(ShippedModes());
    discovery.RunDiscovery();
    EXPECT_FALSE(discovery.LinkState().anyDevice);
    EXPECT_EQ(discovery.LinkState().connectionMode, -1);
    EXPECT_TRUE(tasks.Tasks().empty());
    // With nothing attached no model is applied: the screen only resets the selector, closes
    // popups and shows the hidden state under title 61.
    EXPECT_EQ(screen.Calls(), (std::vector<std::string> { "ResetDeviceSelector", "ClosePopups", "SetStatusTitle 61", "ShowHidden", "Redraw" }));
}

TEST_F(Discovery, ProductNameThatDiffersNeverMatchesItsMode)
{
    auto modes = ShippedModes();
    // A mode name that differs from the product's name stops the match, so the cable is neither
    // linked nor marked present.
    modes[0].name = L"Another Keyboard";
    discovery.RegisterConnectionModes(modes);
    AddCable();
    discovery.RefreshDevices();
    EXPECT_FALSE(discovery.LinkState().keyboardLinked);
    EXPECT_FALSE(discovery.ConnectionModes()[0].present);
}

TEST_F(Discovery, OtherFamilyKeyboardBecomesTheCurrentDeviceType)
{
    auto modes = ShippedModes();
    modes[0].deviceType = 250;
    // Only a type 250 mode is registered, so once the cable matches it, 250 becomes the current
    // type.
    discovery.RegisterConnectionModes({ modes[0] });
    AddCable();
    discovery.RunDiscovery();
    EXPECT_EQ(manager->CurrentDeviceType(), 250);
    EXPECT_EQ(discovery.LinkState().connectionMode, 0);
}

TEST(DiscoveryWithoutLibrary, FailedLoadFindsNothing)
{
    std::string error;
    FakeClock clock;
    // A backend that fails to load leaves an error text. The manager then finds no device and
    // refuses to send. This DeviceDiscovery is built without a clock.
    HidDeviceManager manager(LoadHidBackendFrom("/nonexistent/libhidapi-none.so.0", &error), clock);
    EXPECT_FALSE(error.empty());
    RecordingScreen screen;
    RecordingTasks tasks;
    DeviceDiscovery discovery(manager, screen, tasks);
    discovery.RegisterConnectionModes(ShippedModes());
    discovery.RunDiscovery();
    EXPECT_FALSE(discovery.LinkState().anyDevice);
    HidData data {};
    EXPECT_FALSE(manager.SendCommand(data, false));
}

TEST_F(Discovery, DeviceChangesQueueArrivalAndRemovalOfConfiguredInterfaces)
{
    discovery.RegisterConnectionModes(ShippedModes());
    AddCable();
    struct Case {
        char const* name;
        DeviceChangeKind kind;
        std::string interfaceName;
        int expectedTask;
    };
    // OnDeviceChange returns the task it queued, or 0. Arrival of a configured interface queues 2,
    // with names compared case-insensitively, and so does a reconnected monitor. A foreign name, a
    // Bluetooth-style name, or removal of a mode not yet present queues nothing.
    std::vector<Case> const cases = {
        { "arrival of the cable", DeviceChangeKind::Arrival, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw2", 2 },
        { "names compare upper-cased", DeviceChangeKind::Arrival, "hid#vid_320f&pid_5088&mi_02#/dev/hidraw4", 2 },
        { "unrelated device", DeviceChangeKind::Arrival, "HID#VID_046D&PID_C52B&MI_02#/dev/hidraw7", 0 },
        { "Bluetooth is ignored even with a configured text",
            DeviceChangeKind::Arrival, "HID#{00001812-0000-1000-8000-00805f9b34fb}_VID_320F&PID_5055&MI_02#/dev/hidraw5", 0 },
        { "removal of a mode never seen", DeviceChangeKind::Removal, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw2", 0 },
        { "the monitor reached its source again", DeviceChangeKind::Reconnected, "", 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        tasks.Clear();
        EXPECT_EQ(discovery.OnDeviceChange({ c.kind, c.interfaceName, "" }), c.expectedTask);
        EXPECT_EQ(tasks.Tasks().size(), c.expectedTask != 0 ? 1u : 0u);
    }

    // After a pass marks the cable present, its removal queues 3 and clears present. A second
    // identical removal finds nothing present and queues nothing, so task 3 is queued once.
    discovery.RefreshDevices();
    tasks.Clear();
    DeviceChangeEvent const removal { DeviceChangeKind::Removal, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw2", "/dev/hidraw2" };
    EXPECT_EQ(discovery.OnDeviceChange(removal), 3);
    EXPECT_FALSE(discovery.ConnectionModes()[0].present);
    EXPECT_EQ(discovery.OnDeviceChange(removal), 0);
    EXPECT_EQ(tasks.Tasks(), std::vector<int> { 3 });
}

// Two models attached at once: the first of the description file, or the
// one the user chose, is the keyboard in use.
class TwoModels : public Discovery {
protected:
    static constexpr std::uint16_t kOtherPid = 0x6001;

    TwoModels()
    {
        // Adds a type 202 mode on its own product id, then attaches the cable and that second
        // keyboard, which answers the status request.
        auto modes = ShippedModes();
        modes.push_back(Mode(L"", 0, kOtherPid, L"VID_320F&PID_6001&MI_02", 202));
        discovery.RegisterConnectionModes(modes);
        first = AddCable();
        second = fake->Add(KeyboardInterface(kVid, kOtherPid, 2, "/dev/hidraw6"));
        fake->At(second).statusReply = StatusReply(50, 3);
    }

    std::string LastSelectorCall()
    {
        // Returns the last screen call that starts with SetDeviceSelectorState, or empty if there
        // is none. rfind at position 0 tests only the prefix.
        std::string last;
        for (auto const& call : screen.Calls())
            if (call.rfind("SetDeviceSelectorState", 0) == 0)
                last = call;
        return last;
    }

    // The interface a command goes to now.
    int CommandTarget()
    {
        fake->ClearTransfers();
        HidData data {};
        // Sends an empty command and reports which fake device took the first write, or -1 when
        // nothing was written.
        EXPECT_TRUE(manager->SendCommand(data, false));
        auto const writes = fake->TransfersOf(Transfer::Write);
        return writes.empty() ? -1 : writes.front().device;
    }

    int first { 0 };
    int second { 0 };
};

TEST_F(TwoModels, FirstModelOfTheFileIsUsedAndHighlighted)
{
    // Type 301 is registered before 202, so the cable is chosen, highlighted and addressed by
    // commands.
    discovery.RunDiscovery();
    EXPECT_EQ(manager->CurrentDeviceType(), 301);
    EXPECT_EQ(LastSelectorCall(), "SetDeviceSelectorState 301 1");
    auto const calls = screen.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UseModel 301"), calls.end());
    EXPECT_EQ(CommandTarget(), first);
}

TEST_F(TwoModels, ChoosingTheOtherModelSwitchesTheLinkWithoutTraffic)
{
    discovery.RunDiscovery();
    ASSERT_EQ(CommandTarget(), first);
    screen.Clear();
    tasks.Clear();
    fake->ClearTransfers();

    // Switching to 202 reuses the handle opened during the pass. There is no traffic and only one
    // open of the second keyboard, and the task sequence is the same as for a fresh connection.
    discovery.SwitchDeviceType(202);
    EXPECT_TRUE(fake->Transfers().empty());
    EXPECT_EQ(fake->At(second).opens, 1);
    EXPECT_EQ(manager->CurrentDeviceType(), 202);
    EXPECT_EQ(LastSelectorCall(), "SetDeviceSelectorState 202 1");
    auto const calls = screen.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UseModel 202"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ApplyPageVisibility 202"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowConnected 51 icon\\icon_keyboard.png 1"), calls.end());
    EXPECT_EQ(tasks.Tasks(), (std::vector<int> { 15, 16, 5 }));
    EXPECT_EQ(CommandTarget(), second);

    // The choice holds for the next pass, until that keyboard is unplugged.
    discovery.RunDiscovery();
    EXPECT_EQ(manager->CurrentDeviceType(), 202);
    fake->At(second).present = false;
    discovery.RunDiscovery();
    // Once 202 is gone, the next pass returns to the first model of the file.
    EXPECT_EQ(manager->CurrentDeviceType(), 301);
    EXPECT_EQ(LastSelectorCall(), "SetDeviceSelectorState 301 1");
    EXPECT_EQ(CommandTarget(), first);
}

TEST_F(TwoModels, ChoosingAModelThatIsNotAttachedKeepsTheKeyboardInUse)
{
    fake->At(second).present = false;
    discovery.RunDiscovery();
    // Choosing 202 while it is absent leaves 301 current and highlighted.
    discovery.SwitchDeviceType(202);
    EXPECT_EQ(manager->CurrentDeviceType(), 301);
    EXPECT_EQ(LastSelectorCall(), "SetDeviceSelectorState 301 1");
}

TEST_F(Discovery, SameKeyboardFoundAgainKeepsOrBringsBackTheUsersPage)
{
    discovery.RegisterConnectionModes(ShippedModes());
    int const cable = AddCable();
    // Reads the calls so far and then clears them, so each check sees only the pass before it. The
    // last ShowConnected argument is 1 on first connection, -1 when the same keyboard is found
    // again unchanged, and -2 when it returns after being absent.
    auto shownWith = [&](std::string const& tab) {
        auto const calls = screen.Calls();
        screen.Clear();
        return std::find(calls.begin(), calls.end(), "ShowConnected 51 icon\\icon_keyboard.png " + tab) != calls.end();
    };
    discovery.RunDiscovery();
    EXPECT_TRUE(shownWith("1"));
    discovery.RunDiscovery();
    auto const again = screen.Calls();
    // Nothing changed: the user's dialogs stay open.
    EXPECT_EQ(std::find(again.begin(), again.end(), "ClosePopups"), again.end());
    EXPECT_TRUE(shownWith("-1"));
    fake->At(cable).present = false;
    discovery.RunDiscovery();
    EXPECT_FALSE(discovery.LinkState().anyDevice);
    screen.Clear();
    fake->At(cable).present = true;
    discovery.RunDiscovery();
    EXPECT_TRUE(shownWith("-2"));
}

TEST_F(Discovery, PassRightAfterADeviceEventWaitsForTheEventsToSettle)
{
    discovery.RegisterConnectionModes(ShippedModes());
    AddCable();
    DeviceChangeEvent const arrival { DeviceChangeKind::Arrival, "HID#VID_320F&PID_5055&MI_02#/dev/hidraw2", "/dev/hidraw2" };
    ASSERT_EQ(discovery.OnDeviceChange(arrival), 2);
    // The first transfer of this pass comes at least kDeviceEventSettleMs after the accepted
    // arrival event. Ten seconds later no wait remains, and the first transfer happens at the
    // pass's start time.
    auto const eventAt = clock.NowMs();
    discovery.RunDiscovery();
    auto const opens = fake->Transfers();
    ASSERT_FALSE(opens.empty());
    EXPECT_GE(opens.front().atMs - eventAt, kDeviceEventSettleMs);
    // Without a recent event the pass starts at once.
    clock.Advance(10000);
    fake->ClearTransfers();
    auto const start = clock.NowMs();
    discovery.RunDiscovery();
    EXPECT_EQ(fake->Transfers().front().atMs, start);
}
