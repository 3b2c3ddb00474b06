// Keys whose function the program carries out go into the keyboard as their
// plain F13-F24 key code, in every protocol family.
#include "FakeClock.h"
#include "WorkerFakes.h"
#include "app/worker/TaskCodes.h"
#include "app/worker/TaskRunner.h"
#include "keys/KeyFunction.h"

#include <gtest/gtest.h>
#include <test_support/TempDir.h>

using namespace Tessera;
using namespace WorkerTest;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kKeyA = 0x04;
constexpr int kF15 = 0x6A;
constexpr int kOtherRow = 7;
constexpr std::uint8_t kType1xxKeyTable = 0x8D;

Bytes Head(Bytes const& bytes, std::size_t count)
{
    return { bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())) };
}

class HostKeyWriters : public ::testing::Test, protected WorkerDoubles {
protected:
    HostKeyWriters()
    {
        database.OpenDatabase(dir.path().wstring(), L"TK");
        ProfileData profile;
        profile.name = L"one";
        window.profile = database.AddProfile(profile);
        link.anyDevice = true;
        link.keyboardLinked = true;
        KeyboardModelState tables;
        tables.keyIndex = { { kKeyA, 0 } };
        window.SetTables(tables);
    }

    // The bytes that carry key A's entry in the key map of `deviceType`
    // after a full write of a key-A record of `type` sending `code`.
    Bytes WrittenEntry(int deviceType, int type, int code)
    {
        window.deviceType = deviceType;
        EXPECT_GT(StoreKey(database, window.profile, 0, kKeyA, type, kOtherRow, code), 0);
        auto const calls = CallsOf({ kTaskWriteKeyMap });
        if (calls.size() < 2)
            return {};
        switch (deviceType / 100) {
        case 3: // SetKeyFunction: layer, key, value
            return Bytes(calls[1].bytes.begin() + 5, calls[1].bytes.begin() + 8);
        case 2: // remap slot 1: key, value
            return { calls[1].bytes[4], calls[1].bytes[6] };
        default: // key table entry of index 0 (first piece of the table): value, kind
            for (auto const& call : calls)
                if (call.bytes.size() > 7 && call.bytes[1] == kType1xxKeyTable)
                    return Bytes(call.bytes.begin() + 5, call.bytes.begin() + 7);
            return {};
        }
    }

    // The calls that running `task` made.
    std::vector<RecordingTransport::Call> CallsOf(WorkerTask const& task)
    {
        size_t const before = transport.Calls().size();
        runner.Run(task);
        auto calls = transport.Calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
        return calls;
    }

    TaskRunner runner { Services() };
};

}

TEST_F(HostKeyWriters, EveryFamilyWritesTheKeyAsItsCode)
{
    struct Case {
        int deviceType;
        Bytes expected;
    };
    std::vector<Case> const cases {
        { 301, { 0x01, kKeyA, kF15 } },
        { 202, { kKeyA, kF15 } },
        { 108, { kF15, 0x20 } },
    };
    for (auto const& c : cases)
        for (int type : { FuncLaunchProgram, FuncOpenWebsite, FuncTypeText, FuncSwitchProfile })
            EXPECT_EQ(WrittenEntry(c.deviceType, type, kF15), c.expected) << c.deviceType << " type " << type;
}

TEST_F(HostKeyWriters, AHostKeyWithoutItsCodeKeepsItsOwnFunction)
{
    // The row id must never reach the keyboard as if it were a key.
    EXPECT_EQ(WrittenEntry(301, FuncTypeText, 0), (Bytes { 0x01, kKeyA, 0x00 }));
    EXPECT_EQ(WrittenEntry(108, FuncTypeText, 0), (Bytes { 0x00, 0x00 }));
}

TEST_F(HostKeyWriters, AHostKeyWithoutItsCodeTakesNoRemapSlotOnThe200Family)
{
    // A remap slot would hold the key with value 0: the key would send nothing.
    Bytes const remapSlotWrite { 0x07, 0xFA, 0x01 };
    window.deviceType = 202;
    ASSERT_GT(StoreKey(database, window.profile, 0, kKeyA, FuncTypeText, kOtherRow, 0), 0);
    for (WorkerTask task : { WorkerTask { kTaskWriteKeyMap }, WorkerTask { kTaskWriteKeyMap, kKeyA, 0 } })
        for (auto const& call : CallsOf(task))
            EXPECT_FALSE(Head(call.bytes, 3) == remapSlotWrite && call.bytes.size() > 4 && call.bytes[4] == kKeyA)
                << "task " << task.code << " put key A into a remap slot";
}

TEST_F(HostKeyWriters, SingleKeyWriteSendsTheCode)
{
    window.deviceType = 301;
    ASSERT_GT(StoreKey(database, window.profile, 1, kKeyA, FuncOpenWebsite, kOtherRow, kF15), 0);
    auto const calls = CallsOf({ kTaskWriteKeyMap, kKeyA, 1 });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Head(calls[0].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x02, kKeyA, kF15 }));

    window.deviceType = 202;
    bool remapped = false;
    for (auto const& call : CallsOf({ kTaskWriteKeyMap, kKeyA, 1 }))
        remapped = remapped || Head(call.bytes, 8) == Bytes { 0x07, 0xFA, 0x01, 0x01, kKeyA, 0x01, kF15, 0x01 };
    EXPECT_TRUE(remapped);
}
