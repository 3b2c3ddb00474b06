// The worker's idle passes against the keyboard emulator, for each family:
// which keyboards are listened to and asked for their status, and which get
// live lighting frames. The real transport and status poll run over the
// emulated keyboard; the worker and the poll share a clock that only moves
// when the test moves it, so 12 s of idle passes take no 12 s.
#include "EmulatorLink.h"
#include "EmulatorTrace.h"
#include "FakeClock.h"
#include "RecordingDoubles.h"
#include "WorkerFakes.h"
#include "app/worker/DeviceStatusPoll.h"
#include "app/worker/TaskWorker.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>

using namespace Tessera;
using namespace WorkerTest;
using DeviceEmulatorTest::EmulatorLink;
using WorkerEmulatorTest::ReceivedReport;

namespace {

// The start of a written GetStatus request: report ID 0, AA 55 CC 33 0E.
constexpr char kGetStatusPrefix[] = "00aa55cc330e";

// A Type3xx-framed report as hex: report ID 0, AA 55 CC 33, then `command`,
// zero-filled to 65 bytes.
std::string Signed(std::vector<int> const& command)
{
    static char const digits[] = "0123456789abcdef";
    std::vector<int> bytes { 0x00, 0xAA, 0x55, 0xCC, 0x33 };
    bytes.insert(bytes.end(), command.begin(), command.end());
    bytes.resize(65, 0);
    std::string text;
    for (int byte : bytes) {
        text += digits[(byte >> 4) & 0x0F];
        text += digits[byte & 0x0F];
    }
    return text;
}

// The transport the status poll listens through: forwards everything to the
// HID manager and counts the idle reads.
class CountingReads final : public HidTransport {
public:
    explicit CountingReads(HidTransport& inner)
        : m_inner(inner)
    {
    }
    bool SendFeatureReport(HidReport const& report) override { return m_inner.SendFeatureReport(report); }
    bool WriteReport(HidReport const& report) override { return m_inner.WriteReport(report); }
    bool WriteData(HidData const& data) override { return m_inner.WriteData(data); }
    bool SendCommand(HidData& data, bool waitReply) override { return m_inner.SendCommand(data, waitReply); }
    bool QueryStatus(HidData& data) override { return m_inner.QueryStatus(data); }
    bool ExchangeFeature8(Feature8Buffer& buffer) override { return m_inner.ExchangeFeature8(buffer); }
    bool PollInput(HidReport& report) override
    {
        ++reads;
        return m_inner.PollInput(report);
    }

    std::atomic<int> reads { 0 };

private:
    HidTransport& m_inner;
};

// The picture's colours: two keys.
class TwoKeys final : public KeyColorSource {
public:
    std::size_t CopyKeyColors(std::span<KeyColor> out) override
    {
        KeyColor const keys[] = { { 0x04, 0x00332211 }, { 0x58, 0x00CCBBAA } };
        std::size_t const count = std::min(out.size(), std::size(keys));
        std::copy_n(keys, count, out.begin());
        return count;
    }
};

class FamilyRulesEmulator : public ::testing::Test, protected EmulatorLink {
protected:
    static constexpr int kPassMs = CThreadBasic::kDefaultIntervalMs;

    void Start(std::string const& model)
    {
        ASSERT_TRUE(StartEmulator({ "--model", model, "--cable" }));
        discovery = std::make_unique<DeviceDiscovery>(*manager, screen, deviceTasks);
        discovery->RegisterConnectionModes(ShippedConnections());
        discovery->RunDiscovery();
        ASSERT_TRUE(discovery->LinkState().anyDevice);
        ASSERT_TRUE(discovery->LinkState().keyboardLinked);
        window.deviceType = manager->CurrentDeviceType();
        ASSERT_EQ(window.deviceType, std::stoi(model));

        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring(), L"TK"));
        listening = std::make_unique<CountingReads>(*manager);
        status = std::make_unique<DeviceStatus>(*listening, clock, discovery->LinkState(), battery, discoveries);
        statusPoll = std::make_unique<DeviceStatusPoll>(*status);
        worker = std::make_unique<TaskWorker>(WorkerServices {
            queue, window, discovery->LinkState(), *manager, clock, database, external, *statusPoll, colors });
        ASSERT_TRUE(emulator->Control({ "trace", "clear" }));
    }

    // Worker passes with an empty queue, one every 16 ms of the test's clock.
    void IdleFor(int milliseconds)
    {
        ASSERT_TRUE(queue.Empty());
        for (int elapsed = 0; elapsed < milliseconds; elapsed += kPassMs) {
            worker->Run();
            clock.Advance(kPassMs);
        }
    }

    // The reports the host wrote since the last call.
    std::vector<std::string> Written()
    {
        auto const text = emulator->ControlOutput({ "trace" });
        EXPECT_TRUE(text.has_value());
        EXPECT_TRUE(emulator->Control({ "trace", "clear" }));
        std::vector<std::string> written;
        for (ReceivedReport const& report : WorkerEmulatorTest::ParseTrace(text.value_or("")))
            if (report.direction == "write" || report.direction == "set-feature")
                written.push_back(report.hex);
        return written;
    }

    DeviceTest::RecordingScreen screen;
    DeviceTest::RecordingTasks deviceTasks;
    DeviceTest::RecordingBattery battery;
    DeviceTest::CountingDiscovery discoveries;
    DeviceTest::FakeClock clock;
    std::unique_ptr<DeviceDiscovery> discovery;
    DeviceDatabase database;
    TaskQueue queue;
    FakeWindow window;
    RecordingExternal external;
    TwoKeys colors;
    std::unique_ptr<CountingReads> listening;
    std::unique_ptr<DeviceStatus> status;
    std::unique_ptr<DeviceStatusPoll> statusPoll;
    std::unique_ptr<TaskWorker> worker;
};

struct IdleCase {
    char const* model;
    bool polled; // listened to on every pass and asked every 5 s
};

void PrintTo(IdleCase const& c, std::ostream* out) { *out << "TK" << c.model; }

class IdleKeyboard : public FamilyRulesEmulator, public ::testing::WithParamInterface<IdleCase> { };

}

// The keyboard answers nothing: where the status is asked for, every question
// ends in a discovery pass; a keyboard of another family is neither asked nor
// listened to, so it never causes one.
TEST_P(IdleKeyboard, OnlyType3xxKeyboardsAreListenedToAndAskedForTheirStatus)
{
    IdleCase const& c = GetParam();
    Start(c.model);
    ASSERT_TRUE(emulator->Control({ "fault", "drop-replies", "all" }));
    int const passes = 12000 / kPassMs;
    IdleFor(12000);

    auto const written = Written();
    auto const questions = std::count_if(written.begin(), written.end(),
        [](std::string const& hex) { return hex.starts_with(kGetStatusPrefix); });
    // Asked at 5 s and at 10 s; nothing else goes out while idle.
    EXPECT_EQ(questions, c.polled ? 2 : 0);
    EXPECT_EQ(written.size(), static_cast<std::size_t>(questions));
    EXPECT_EQ(discoveries.passes, c.polled ? 2 : 0);
    EXPECT_EQ(listening->reads, c.polled ? passes : 0);
    EXPECT_TRUE(battery.levels.empty());
}

INSTANTIATE_TEST_SUITE_P(Families, IdleKeyboard,
    ::testing::Values(IdleCase { "301", true }, IdleCase { "202", false }, IdleCase { "108", false }));

TEST_F(FamilyRulesEmulator, Type1xxKeyboardOnTheLightPageGetsLiveFrames)
{
    Start("108");
    KeyboardModelState tables;
    tables.lightIndex = { { 0x04, 0 }, { 0x58, 107 } };
    window.SetTables(tables);
    window.page = kLightingPage;
    window.lightFlags = kLightFlagMusic;

    IdleFor(kPassMs);
    // BeginKeyColors once, then six StreamKeyColors frames of 54 colour bytes:
    // key 0x04 at light index 0, key 0x58 at index 107 (the last three bytes).
    std::vector<int> last(55, 0);
    last[0] = 0xF5;
    last[52] = 0xAA;
    last[53] = 0xBB;
    last[54] = 0xCC;
    std::vector<std::string> const frames {
        Signed({ 0xF0, 0x11, 0x22, 0x33 }),
        Signed({ 0xF1 }),
        Signed({ 0xF2 }),
        Signed({ 0xF3 }),
        Signed({ 0xF4 }),
        Signed(last),
    };
    std::vector<std::string> expected { Signed({ 0x09 }) };
    expected.insert(expected.end(), frames.begin(), frames.end());
    EXPECT_EQ(Written(), expected);

    // Armed once: the next pass streams the frame alone; a Type1xx keyboard
    // is not asked for its status meanwhile.
    IdleFor(kPassMs);
    EXPECT_EQ(Written(), frames);
    EXPECT_EQ(listening->reads, 0);
}
