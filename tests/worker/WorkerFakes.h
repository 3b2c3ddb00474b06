/*
 * Test doubles for every service the task worker takes, and a fixture base that builds them into a
 * WorkerServices. The transport, window, external task runner and status poll record or count what
 * the worker does to them, each behind a mutex or in atomics so a worker thread and the test
 * thread can both touch them. The colour source always reports zero colours. Tests fill the
 * database through the two helpers, point the fakes' public fields at the case they want, run the
 * worker, then read the records back.
 */
#pragma once

#include "app/worker/TaskWorker.h"
#include "device/HidTransport.h"
#include "store/DeviceDatabase.h"
#include "FakeClock.h"

#include <test_support/Collected.h>
#include <test_support/TempDir.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace WorkerTest {

// A transport that records every operation (thread-safe) and answers the
// slot-table exchange with a set reply.
class RecordingTransport final : public Tessera::HidTransport {
public:
    // One recorded operation: the name given by the override and a copy of the bytes it carried.
    struct Call {
        std::string op;
        std::vector<std::uint8_t> bytes;
    };

    // Every recording override returns true; only ExchangeFeature8 can report failure, through
    // exchangeOk.
    bool SendFeatureReport(Tessera::HidReport const& report) override { return Record("feature", report); }
    bool WriteReport(Tessera::HidReport const& report) override { return Record("report", report); }
    bool WriteData(Tessera::HidData const& data) override { return Record("data", data); }
    // The op name says whether a reply was asked for, so tests can tell "command" from
    // "command+reply".
    bool SendCommand(Tessera::HidData& data, bool waitReply) override
    {
        return Record(waitReply ? "command+reply" : "command", data);
    }
    bool QueryStatus(Tessera::HidData& data) override { return Record("status", data); }
    bool ExchangeFeature8(Tessera::Feature8Buffer& buffer) override
    {
        // The buffer is recorded as sent, before the set reply overwrites it.
        Record("exchange", buffer);
        // Record has already released its own lock; std::mutex is not recursive, so taking this
        // lock around the Record call would deadlock.
        std::lock_guard lock(m_mutex);
        // When exchangeOk is false the caller's buffer is left as it was.
        if (exchangeOk)
            buffer = exchangeReply;
        return exchangeOk;
    }
    // The report argument is never filled and an empty byte list is recorded.
    bool PollInput(Tessera::HidReport&) override { return Record("poll", std::vector<std::uint8_t> {}); }

    // Returns a snapshot copied under the lock, so a test may read it while the worker keeps
    // writing.
    std::vector<Call> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (auto const& call : Calls())
            ops.push_back(call.op);
        return ops;
    }

    // Set by the test before the exchange runs; both are read under the mutex.
    bool exchangeOk { true };
    Tessera::Feature8Buffer exchangeReply {};

private:
    // Works for any type with begin and end whose elements convert to std::uint8_t.
    template<typename Bytes>
    bool Record(char const* op, Bytes const& bytes)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({ op, { bytes.begin(), bytes.end() } });
        return true;
    }

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// The main window as the worker sees it; state in atomics, effects counted.
class FakeWindow final : public Tessera::WorkerWindow {
public:
    // Starts with a default, empty model state so ModelTables never returns null unless a test
    // sets it.
    FakeWindow()
        : m_tables(std::make_shared<Tessera::KeyboardModelState>())
    {
    }

    // Defaults describe a visible window on page 1 showing light mode 1 of a type 301 keyboard
    // with no light flags.
    std::atomic<int> deviceType { 301 };
    std::atomic<int> profile { 1 };
    std::atomic<int> layer { 0 };
    std::atomic<int> lightMode { 1 };
    std::atomic<int> customSet { 0 };
    std::atomic<int> page { 1 };
    std::atomic<bool> visible { true };
    std::atomic<int> lightFlags { 0 };

    // Effect counters: the window methods below only increment these.
    std::atomic<int> disables { 0 };
    std::atomic<int> enables { 0 };
    std::atomic<int> waitDialogsClosed { 0 };
    std::atomic<int> pageReloads { 0 };
    std::atomic<int> keyPageRefreshes { 0 };

    // Swaps in a fresh const copy under the lock; a reader still holding the previous pointer
    // keeps its old snapshot.
    void SetTables(Tessera::KeyboardModelState const& tables)
    {
        std::lock_guard lock(m_mutex);
        m_tables = std::make_shared<Tessera::KeyboardModelState const>(tables);
    }

    int DeviceType() override { return deviceType; }
    int CurrentProfile() override { return profile; }
    int CurrentLayer() override { return layer; }
    int CurrentLightMode() override { return lightMode; }
    int SelectedCustomSet() override { return customSet; }
    int CurrentPage() override { return page; }
    bool IsMainWindowVisible() override { return visible; }
    int LightPageFlags() override { return lightFlags; }
    std::shared_ptr<Tessera::KeyboardModelState const> ModelTables() override
    {
        std::lock_guard lock(m_mutex);
        return m_tables;
    }
    // True counts an enable, false a disable.
    void EnableMainWindow(bool enable) override { ++(enable ? enables : disables); }
    void CloseWaitDialog() override { ++waitDialogsClosed; }
    void ReloadPagesAfterReset() override { ++pageReloads; }
    void RefreshKeyPage() override { ++keyPageRefreshes; }
    void KeyboardLinkChanged(bool linked) override { m_linkChanges.Adder()(linked); }
    std::vector<bool> LinkChanges() { return m_linkChanges.WaitFor(0); }

private:
    TestSupport::Collected<bool> m_linkChanges;
    std::mutex m_mutex;
    std::shared_ptr<Tessera::KeyboardModelState const> m_tables;
};

class RecordingExternal final : public Tessera::ExternalTasks {
public:
    void RunTask(int code) override
    {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
    }
    std::vector<int> Codes()
    {
        std::lock_guard lock(m_mutex);
        return m_codes;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_codes;
};

class CountingStatus final : public Tessera::StatusPoll {
public:
    std::atomic<int> batteryQueries { 0 };
    std::atomic<int> polls { 0 };
    void QueryBattery() override { ++batteryQueries; }
    void PollStatus() override { ++polls; }
};

// A stored key function (type and value as the key page saves them).
inline int StoreKey(Tessera::DeviceDatabase& database, int profile, int layer, int keyCode, int type, int value, int mask = 0)
{
    Tessera::KeyMacroData data;
    data.profile = profile;
    data.fn_layer = layer;
    data.key_code = keyCode;
    data.macro_type = type;
    data.macro_value = value;
    data.macro_value2 = mask;
    return database.SaveKeyMacroData(data);
}

// A stored light mode row of the light profile, shown as the current mode.
inline void StoreShownLightMode(Tessera::DeviceDatabase& database, FakeWindow& window, int mode, int brightness, int speed)
{
    Tessera::LightData light;
    light.profile = Tessera::kLightProfile;
    light.mode = mode;
    light.brightness = brightness;
    light.speed = speed;
    database.AddLightData(light);
    window.lightMode = mode;
}

class NoColors final : public Tessera::KeyColorSource {
public:
    std::size_t CopyKeyColors(std::span<Tessera::KeyColor>) override { return 0; }
};

// The worker's services as doubles over a database in a temporary folder;
// fixtures derive from it and build a TaskWorker or TaskRunner from Services().
struct WorkerDoubles {
    Tessera::WorkerServices Services()
    {
        return Tessera::WorkerServices { queue, window, link, transport, clock, database, external, status, colors };
    }

    TestSupport::TempDir dir;
    Tessera::DeviceDatabase database;
    Tessera::TaskQueue queue;
    FakeWindow window;
    Tessera::DeviceLinkState link;
    RecordingTransport transport;
    DeviceTest::FakeClock clock;
    RecordingExternal external;
    CountingStatus status;
    NoColors colors;
};

}
