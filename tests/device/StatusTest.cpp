// The status poll and the battery query: when the keyboard is asked, what a
// report changes, and when a discovery pass is started.
#include "RecordingDoubles.h"
#include "ScriptedTransport.h"
#include "TransportFixture.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceStatus.h"
#include "device/DeviceVersions.h"

using namespace Tessera;
using namespace DeviceTest;

// The doubles start as a present keyboard linked in mode 0, which the cases below call the cable.
// A test that needs a different start sets link itself before its first PollStatus.
class StatusPoll : public ::testing::Test {
protected:
    StatusPoll()
        : transport(clock)
        , status(transport, clock, link, battery, discovery)
    {
        link.anyDevice = true;
        link.keyboardLinked = true;
        link.connectionMode = 0;
    }

    // Counts only CommandWithReply operations, so it tracks the periodic question. Reports fed
    // through transport.polls and QueryBattery's Query operations are left out.
    int Asks() const
    {
        auto const ops = transport.Ops();
        return static_cast<int>(std::count(ops.begin(), ops.end(), ScriptedTransport::CommandWithReply));
    }

    FakeClock clock;
    ScriptedTransport transport;
    DeviceLinkState link;
    RecordingBattery battery;
    CountingDiscovery discovery;
    // Declared last because members are built in declaration order, and status is built from
    // references to every double above it.
    DeviceStatus status;
};

TEST_F(StatusPoll, AsksAtMostEveryFiveSecondsFromTheFirstPass)
{
    // The first pass only starts the period. Nothing is asked, and the next question is due 5000
    // ms later.
    status.PollStatus();
    EXPECT_EQ(Asks(), 0);
    clock.Advance(4999);
    status.PollStatus();
    EXPECT_EQ(Asks(), 0);
    transport.replies = { StatusReply(70, 3) };
    // 4999 + 1 makes exactly 5000 ms since the first pass, so this pass asks and uses the scripted
    // reply.
    clock.Advance(1);
    status.PollStatus();
    EXPECT_EQ(Asks(), 1);
    EXPECT_EQ(transport.calls.back().bytes, Hex("AA 55 CC 33 0E", 64));
    status.PollStatus();
    // The question went out at 5000, so at 9999 the next one is still 1 ms away.
    clock.Advance(4999);
    status.PollStatus();
    EXPECT_EQ(Asks(), 1);
    // The reported level 70 is recorded times 1000, as 70000. A cable answer starts no discovery.
    EXPECT_EQ(battery.levels, std::vector<int> { 70000 });
    EXPECT_EQ(discovery.passes, 0);
}

TEST_F(StatusPoll, FailedQueryRerunsDiscoveryAtOnce)
{
    status.PollStatus();
    clock.Advance(5000);
    // With nothing scripted, the question at 5000 ms gets no answer. Discovery runs in this same
    // pass and no level is recorded.
    status.PollStatus(); // no reply scripted
    EXPECT_EQ(Asks(), 1);
    EXPECT_EQ(discovery.passes, 1);
    EXPECT_TRUE(battery.levels.empty());
}

TEST_F(StatusPoll, UnsolicitedLinkZeroTriggersDiscoveryWithoutWaiting)
{
    // Mode 2 is shown, and a report with link byte 0 arrives before any question is due. The
    // keyboard is marked unlinked, discovery runs, and the level 50 is dropped.
    link.connectionMode = 2;
    transport.polls = { StatusReply(50, 0) };
    status.PollStatus();
    EXPECT_EQ(discovery.passes, 1);
    EXPECT_FALSE(link.keyboardLinked);
    EXPECT_EQ(Asks(), 0);
    EXPECT_TRUE(battery.levels.empty());
}

TEST_F(StatusPoll, ReportedLinkDecidesWhetherDiscoveryRuns)
{
    struct Case {
        char const* name;
        bool linked;
        int mode;
        std::vector<std::uint8_t> report;
        int passes;
        std::vector<int> battery;
    };
    // Link byte 1 contradicts mode 0, while 3 matches it. Byte 7 leaves mode 2 alone. Levels above
    // 100, including 255, become -1000, the unknown level times 1000. A fourth byte of 0x34
    // instead of 0x33 breaks the signature, so nothing is applied. Link 0 while unlinked changes
    // nothing.
    std::vector<Case> const cases = {
        { "receiver link while the cable shows", true, 0, StatusReply(60, 1), 1, { 60000 } },
        { "cable link while the cable shows", true, 0, StatusReply(61, 3), 0, { 61000 } },
        { "unknown link keeps the mode", true, 2, StatusReply(62, 7), 0, { 62000 } },
        { "battery above 100 shows as unknown", true, 0, StatusReply(101, 3), 0, { -1000 } },
        { "battery 255 shows as unknown", true, 0, StatusReply(255, 3), 0, { -1000 } },
        { "report without signature", true, 0, { 0xAA, 0x55, 0xCC, 0x34, 0x0E, 10, 0 }, 0, {} },
        { "link zero while not linked", false, -1, StatusReply(63, 0), 0, {} },
        { "keyboard wakes behind its receiver", false, -1, StatusReply(64, 1), 1, { 64000 } },
    };
    // The same status object runs every case and the clock never moves. Each case resets the link,
    // the pass counter and the battery record before feeding its one report.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        link.keyboardLinked = c.linked;
        link.connectionMode = c.mode;
        discovery.passes = 0;
        battery.levels.clear();
        transport.polls = { c.report };
        status.PollStatus();
        EXPECT_EQ(discovery.passes, c.passes);
        EXPECT_EQ(battery.levels, c.battery);
    }
}

TEST_F(StatusPoll, ContradictingReportsStartAtMostOnePassPerGap)
{
    // The double leaves the window's link as it is, so every receiver report
    // keeps contradicting the cable the window shows.
    for (int pass = 0; pass < 10; ++pass) {
        // Ten receiver reports, 200 ms apart, all fall inside one gap, so only the first starts a
        // pass.
        transport.polls = { StatusReply(60, 1) };
        status.PollStatus();
        clock.Advance(200);
    }
    EXPECT_EQ(discovery.passes, 1);
    // Once the gap has passed, the contradiction left pending runs as a second pass, even without
    // a new report.
    clock.Advance(kPollDiscoveryGapMs);
    status.PollStatus();
    EXPECT_EQ(discovery.passes, 2);
    // Nothing new reported: the pending pass ran, none follows (the
    // 5-second question is not due yet).
    clock.Advance(500);
    status.PollStatus();
    EXPECT_EQ(discovery.passes, 2);
}

TEST_F(StatusPoll, LinkReportedWhileNotLinkedIsAppliedWithoutANewPass)
{
    // Counts ReapplyDeviceState apart from RunDiscovery. This shows whether a report is applied to
    // the current device or sends the program searching again.
    struct Reapplying final : DiscoveryTrigger {
        void RunDiscovery() override { ++passes; }
        void ReapplyDeviceState() override { ++reapplies; }
        int passes { 0 };
        int reapplies { 0 };
    } passes;
    DeviceStatus silent(transport, clock, link, battery, passes);
    link.keyboardLinked = false;
    link.connectionMode = -1;
    // The answer to the discovery probe, late.
    transport.polls = { StatusReply(80, 3) };
    // A cable report (link 3) while unlinked reapplies the device state once, with no discovery
    // pass, and its level 80 is recorded.
    silent.PollStatus();
    EXPECT_EQ(passes.reapplies, 1);
    EXPECT_EQ(passes.passes, 0);
    EXPECT_EQ(battery.levels, std::vector<int> { 80000 });
    // The double leaves the window unlinked: a stream of such reports is
    // applied at most once per gap.
    for (int report = 0; report < 5; ++report) {
        transport.polls = { StatusReply(80, 3) };
        clock.Advance(100);
        silent.PollStatus();
    }
    EXPECT_EQ(passes.reapplies, 1);
    clock.Advance(kPollDiscoveryGapMs);
    transport.polls = { StatusReply(80, 3) };
    silent.PollStatus();
    EXPECT_EQ(passes.reapplies, 2);
    EXPECT_EQ(passes.passes, 0);
}

TEST_F(StatusPoll, AnswerToTheQuestionUpdatesLinkAndBattery)
{
    struct Case {
        char const* name;
        std::optional<std::vector<std::uint8_t>> reply;
        bool linkedAfter;
        int passes;
        std::vector<int> battery;
    };
    std::vector<Case> const cases = {
        { "cable answers", StatusReply(90, 3), true, 0, { 90000 } },
        { "keyboard off behind receiver", StatusReply(90, 0), false, 1, {} },
        { "receiver answer while cable shows", StatusReply(91, 1), true, 1, { 91000 } },
        { "cable answers with level 101", StatusReply(101, 3), true, 0, { -1000 } },
        { "reply without signature", std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 6, 7 }, true, 0, {} },
    };
    // Each case then advances 5000 ms, so every poll in the loop asks and receives that case's
    // reply.
    status.PollStatus(); // the first pass starts the clock
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        link.keyboardLinked = true;
        link.connectionMode = 0;
        discovery.passes = 0;
        battery.levels.clear();
        // A std::nullopt reply would mean no answer, but every case here scripts a reply.
        transport.replies = { c.reply };
        clock.Advance(5000);
        status.PollStatus();
        EXPECT_EQ(link.keyboardLinked, c.linkedAfter);
        EXPECT_EQ(discovery.passes, c.passes);
        EXPECT_EQ(battery.levels, c.battery);
    }
}

TEST_F(StatusPoll, QueryBatteryShowsLevelsAboveAHundredAsUnknown)
{
    // Each call is a Query operation. The answers 77 and 120 return true, recording 77000 and the
    // unknown level times 1000. The missing third answer returns false and records nothing.
    transport.replies = { StatusReply(77, 3), StatusReply(120, 3), std::nullopt };
    EXPECT_TRUE(status.QueryBattery());
    EXPECT_TRUE(status.QueryBattery());
    EXPECT_FALSE(status.QueryBattery());
    EXPECT_EQ(battery.levels, (std::vector<int> { 77000, kBatteryLevelUnknown * 1000 }));
    EXPECT_EQ(transport.Ops(), (std::vector { ScriptedTransport::Query, ScriptedTransport::Query, ScriptedTransport::Query }));
}

// The whole loop over the real transport: the worker's idle passes of about
// 16 ms, each listening 10 ms, against a keyboard that stops answering.
class StatusOverTransport : public TransportFixture { };

TEST_F(StatusOverTransport, KeyboardThatStopsAnsweringIsFoundWithinAboutSixSeconds)
{
    RecordingScreen screen;
    RecordingTasks tasks;
    DeviceDiscovery devices(*manager, screen, tasks);
    DeviceModel cableMode;
    cableMode.deviceType = 301;
    cableMode.vid = kVid;
    cableMode.pid = kCablePid;
    cableMode.hidInterface = L"VID_320F&PID_5055&MI_02";
    // Only the cable connection mode is registered, so the discovery pass below can link only over
    // the cable.
    devices.RegisterConnectionModes({ cableMode });
    int const cable = AddCable();
    devices.RunDiscovery();
    ASSERT_EQ(devices.LinkState().connectionMode, 0);
    ASSERT_TRUE(devices.LinkState().keyboardLinked);

    struct Passes final : DiscoveryTrigger {
        void RunDiscovery() override { ++count; }
        int count { 0 };
    } passes;
    RecordingBattery battery;
    // Shares the discovery's LinkState, so a pass started here would see the same link the
    // discovery set.
    DeviceStatus status(*manager, clock, devices.LinkState(), battery, passes);

    status.PollStatus();
    std::int64_t const silentFrom = clock.NowMs();
    // Clearing the fake's scripted status reply makes the cable stop answering from this point.
    fake->At(cable).statusReply.clear();
    // Sleeps 16 ms then polls, like the worker's idle pass. The 20 s cap ends the loop if no pass
    // ever starts.
    while (passes.count == 0 && clock.NowMs() - silentFrom < 20000) {
        clock.SleepMs(16);
        status.PollStatus();
    }
    ASSERT_EQ(passes.count, 1);
    auto const elapsed = clock.NowMs() - silentFrom;
    EXPECT_GE(elapsed, 5000);
    // The lower bound is the 5000 ms period. The upper bound adds one 16 ms step and a 10 ms
    // listen, plus further allowance.
    EXPECT_LE(elapsed, 5000 + 16 + 10 + 100 + 500);
}

TEST(DeviceVersions, HexDigitsReadAsDecimal)
{
    // Each hex digit is read as a decimal digit, so 0x0105 gives 105. 0x1A00, whose second digit
    // is not decimal, gives 1.
    EXPECT_EQ(VersionNumberOfRelease(0x0105), 105);
    EXPECT_EQ(VersionNumberOfRelease(0x0210), 210);
    EXPECT_EQ(VersionNumberOfRelease(0x0000), 0);
    EXPECT_EQ(VersionNumberOfRelease(0x1A00), 1);
}

class VersionTexts : public TransportFixture {
protected:
    VersionTexts() { AddSupportedRows(); }
};

TEST_F(VersionTexts, FirmwareFromCableReceiverFromDongleOrMinusOne)
{
    // With no device present, both texts are "-1". After the cable and receiver are discovered,
    // the firmware text comes from the cable and the dongle text from the receiver.
    EXPECT_EQ(GetFirmwareVersionText(*manager), L"-1");
    EXPECT_EQ(GetDongleVersionText(*manager), L"-1");
    AddCable();
    AddReceiver();
    Discover();
    EXPECT_EQ(GetFirmwareVersionText(*manager), L"105");
    EXPECT_EQ(GetDongleVersionText(*manager), L"210");
}
