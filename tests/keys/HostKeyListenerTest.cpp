// The program listens for exactly the codes the current profile's
// host-function keys send, and a press hands on the row of that key.
#include "keys/HostKeyListener.h"
#include "keys/KeyFunction.h"
#include "platform/FakeHostKeyGrab.h"
#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

constexpr int kF13 = 0x68;
constexpr int kF14 = 0x69;
constexpr int kF15 = 0x6A;

class HostKeyListenerTest : public testing::Test {
protected:
    // Each test opens a new database in its own temporary folder, so stored records never leak
    // between tests.
    HostKeyListenerTest() { EXPECT_TRUE(m_database.OpenDatabase(m_dir.path().wstring() + L"/", L"KB301")); }
    ~HostKeyListenerTest() override { m_database.CloseDatabase(); }

    void Store(int profile, int layer, int key, int type, int row, int code)
    {
        KeyMacroData record;
        record.profile = profile;
        record.fn_layer = layer;
        record.key_code = key;
        record.macro_type = type;
        record.macro_value = row;
        record.macro_value2 = code;
        m_database.SaveKeyMacroData(record);
    }

    TestSupport::TempDir m_dir;
    DeviceDatabase m_database;
    FakeHostKeyGrab m_grab;
    std::vector<int> m_ran;
    // Declared last so the database and grab it refers to are built first; each press it acts on
    // appends that key's row to m_ran.
    HostKeyListener m_listener { m_database, m_grab, [this](int row) { m_ran.push_back(row); } };
};

TEST_F(HostKeyListenerTest, ListensForTheProfilesCodesAndRunsTheirRows)
{
    Store(1, 0, 0x04, FuncTypeText, 11, kF13);
    Store(1, 1, 0x05, FuncSwitchProfile, 12, kF15);
    // A plain key mapping sends F14, but only host-function records are listened for.
    Store(1, 0, 0x06, FuncKey, kF14, 0);          // sends F14, but runs nothing here
    Store(1, 0, 0x07, FuncOpenWebsite, 13, 0);    // stored without a code: nothing to listen for
    Store(2, 0, 0x04, FuncLaunchProgram, 21, kF14);
    ASSERT_TRUE(m_listener.Start());
    m_listener.Refresh(1);
    // Only profile 1's host records with a code are grabbed: the plain key, the record without a
    // code and profile 2's record are all left out.
    EXPECT_EQ(m_grab.Keys(), (std::vector<int> { kF13, kF15 }));

    for (int usage : { kF13, kF14, kF15, kF13 })
        m_grab.Press(usage);
    EXPECT_EQ(m_ran, (std::vector<int> { 11, 12, 11 }));

    m_ran.clear();
    // Switching profile replaces the grab with profile 2's codes, so F13 no longer runs row 11.
    m_listener.Refresh(2);
    EXPECT_EQ(m_grab.Keys(), (std::vector<int> { kF14 }));
    m_grab.Press(kF13);
    m_grab.Press(kF14);
    EXPECT_EQ(m_ran, (std::vector<int> { 21 }));
}

TEST_F(HostKeyListenerTest, ARestoredKeyIsNoLongerListenedFor)
{
    Store(1, 0, 0x04, FuncTypeText, 11, kF13);
    ASSERT_TRUE(m_listener.Start());
    m_listener.Refresh(1);
    int const updates = m_grab.Updates();
    m_listener.Refresh(1);
    // Refresh compares the new key list with the grabbed one and leaves the grab alone when they
    // match.
    EXPECT_EQ(m_grab.Updates(), updates) << "an unchanged key map changes no grab";

    // Storing the default function over the key removes its record from what is listened for.
    Store(1, 0, 0x04, FuncDefault, 0, 0);
    m_listener.Refresh(1);
    EXPECT_TRUE(m_grab.Keys().empty());
    m_grab.Press(kF13);
    EXPECT_TRUE(m_ran.empty());
}

TEST(HostKeyListenerNoDisplay, WithoutADisplayNothingIsListenedFor)
{
    TestSupport::TempDir dir;
    DeviceDatabase database;
    ASSERT_TRUE(database.OpenDatabase(dir.path().wstring() + L"/", L"KB301"));
    // A grab built with false cannot start: Start reports it, Refresh grabs nothing and presses
    // run nothing.
    FakeHostKeyGrab grab(false);
    HostKeyListener listener(database, grab, [](int) { FAIL() << "nothing can be pressed"; });
    EXPECT_FALSE(listener.Start());
    listener.Refresh(1);
    grab.Press(kF13);
    EXPECT_TRUE(grab.Keys().empty());
    database.CloseDatabase();
}

}
