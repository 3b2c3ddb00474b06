// Stored records turned into command sequences, checked against a recording
// transport and a clock that only counts pauses.
#include "FakeClock.h"
#include "WorkerFakes.h"
#include "app/worker/TaskCodes.h"
#include "app/worker/TaskRunner.h"

#include <gtest/gtest.h>
#include <test_support/TempDir.h>

#include <algorithm>

using namespace Tessera;
using namespace WorkerTest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the first count bytes, or the whole vector when it is shorter, so a short report fails
// the comparison instead of being read past its end; for example, Head({1,2,3}, 8) gives {1,2,3}.
Bytes Head(Bytes const& bytes, std::size_t count)
{
    return { bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())) };
}

// Every test starts with an open database holding two profiles, the window on the first profile,
// and a link that reports a linked keyboard on connection mode 0.
class Writers : public ::testing::Test, protected WorkerDoubles {
protected:
    Writers()
    {
        database.OpenDatabase(dir.path().wstring(), L"TK");
        ProfileData profile;
        profile.name = L"one";
        // A second profile exists so tests can show that only the window's profile reaches the
        // keyboard: its keys are stored but never sent.
        firstProfile = database.AddProfile(profile);
        profile.name = L"two";
        secondProfile = database.AddProfile(profile);
        window.profile = firstProfile;
        link.anyDevice = true;
        link.keyboardLinked = true;
        // Mode 0 here; the receiver test switches to 2 to send through the receiver instead.
        link.connectionMode = 0;
    }

    void Key(int profile, int layer, int keyCode, int type, int value, int mask = 0)
    {
        // An ASSERT inside a void helper only returns from the helper, so a failed store is
        // reported but the calling test keeps running.
        ASSERT_GT(StoreKey(database, profile, layer, keyCode, type, value, mask), 0);
    }

    int KeyCount(int profile, int layer)
    {
        std::vector<KeyMacroData> list;
        // The count is the loader's return value; the filled list itself is not checked.
        return database.LoadLayerKeyMacroData(profile, layer, list);
    }

    void Run(WorkerTask const& task) { runner.Run(task); }

    int firstProfile { 0 };
    int secondProfile { 0 };
    // Members are initialised before the constructor body runs, so the runner exists before the
    // database is opened and the profiles are added.
    TaskRunner runner { Services() };
};

}

// Stored layer 0 goes out as layer byte 0x01 and layer 1 as 0x02. Base keys follow the reset even
// though the Fn key was stored first. Type 5 value 1 sends 0x01, and type 2 sends its value. There
// is one 100 ms pause after the reset and 16 ms after each key.
TEST_F(Writers, Type3xxFullWriteResetsFirstThenBaseLayerThenFnLayer)
{
    Key(firstProfile, 1, 0x05, 2, 0x06);
    Key(firstProfile, 0, 0x04, 5, 1);
    Key(secondProfile, 0, 0x07, 2, 0x08);
    Run({ kTaskWriteKeyMap });

    auto const calls = transport.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(Head(calls[0].bytes, 6), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x0F, 0x00 }));
    EXPECT_EQ(Head(calls[1].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x01, 0x04, 0x01 }));
    EXPECT_EQ(Head(calls[2].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x02, 0x05, 0x06 }));
    EXPECT_EQ(clock.Sleeps(), (std::vector<int> { 100, 16, 16 }));
}

TEST_F(Writers, Type3xxSingleKeyWaits100msAndSendsOnlyThatKey)
{
    // The mask 3 stored with this key does not appear in the report: byte 8 stays 0x00.
    Key(firstProfile, 1, 0x05, 2, 0x06, 3);
    Key(firstProfile, 1, 0x09, 2, 0x0A);
    // Task arguments are key code 0x05 and stored layer 1. The other key on that layer is not
    // sent, and the pauses are 100 ms before the key and 200 ms after it.
    Run({ kTaskWriteKeyMap, 0x05, 1 });
    auto const calls = transport.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Head(calls[0].bytes, 9), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x02, 0x05, 0x06, 0x00 }));
    EXPECT_EQ(clock.Sleeps(), (std::vector<int> { 100, 200 }));
}

// Stored layer 0 is reset first although the window shows layer 1. Each reset sends value 0. The
// second profile's macro record is deleted from the database but produces no report, because the
// keyboard's 0x05 belongs to the first profile's function.
TEST_F(Writers, DeletedMacroResetsTheKeysOfTheKeyboardsProfileInBothLayersAndLeavesShortcutsAlone)
{
    int const macro = database.AddMacro(L"m");
    ASSERT_GT(macro, 0);
    window.layer = 1;
    Key(firstProfile, 1, 0x04, 3, macro);
    Key(firstProfile, 1, 0x06, 7, macro); // a shortcut whose row number equals the id
    Key(firstProfile, 0, 0x07, 3, macro); // the layer not shown is on the keyboard too
    Key(firstProfile, 1, 0x05, 2, 0x09);  // the keyboard's 0x05 keeps its function...
    Key(secondProfile, 1, 0x05, 3, macro); // ...though another profile gave it the macro
    Run({ kTaskMacroDeleted, macro });

    auto const calls = transport.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Head(calls[0].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x01, 0x07, 0x00 }));
    EXPECT_EQ(Head(calls[1].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x33, 0x04, 0x02, 0x04, 0x00 }));
    EXPECT_EQ(KeyCount(firstProfile, 1), 2); // the shortcut and the key function stay
    EXPECT_EQ(KeyCount(firstProfile, 0), 0);
    EXPECT_EQ(KeyCount(secondProfile, 1), 0);
    EXPECT_EQ(window.keyPageRefreshes, 1);
}

TEST_F(Writers, Type2xxReloadKeepsEverythingWhenTheSlotTableCannotBeRead)
{
    // Device type 202 takes the Type2xx path, where a reload reads the slot table through an
    // exchange.
    window.deviceType = 202;
    Key(firstProfile, 0, 0x04, 2, 0x05);
    // The exchange fails, so the reload deletes nothing and the one stored key survives.
    transport.exchangeOk = false;
    Run({ kTaskReloadFromKeyboard });
    EXPECT_EQ(KeyCount(firstProfile, 0), 1);
}

TEST_F(Writers, Type2xxReloadDropsKeysTheKeyboardNoLongerHolds)
{
    window.deviceType = 202;
    Key(firstProfile, 0, 0x04, 2, 0x05);
    Key(firstProfile, 0, 0x06, 3, 1);
    Key(firstProfile, 0, 0x07, 2, 0x08);
    // Key 0x07 appears in neither slot, so it is the one dropped. The survivors come back in
    // key-code order.
    transport.exchangeReply[1] = 0x06;  // macro slot 1
    transport.exchangeReply[14] = 0x04; // remap slot 1
    Run({ kTaskReloadFromKeyboard });
    std::vector<KeyMacroData> left;
    database.LoadLayerKeyMacroData(firstProfile, 0, left);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].key_code, 0x04);
    EXPECT_EQ(left[1].key_code, 0x06);

    // With a cleared reply the table lists no keys, so the reload removes keys from both layers,
    // including the one just stored on layer 1.
    transport.exchangeReply = {};
    Key(firstProfile, 1, 0x09, 2, 0x0A);
    Run({ kTaskReloadFromKeyboard });
    EXPECT_EQ(KeyCount(firstProfile, 0) + KeyCount(firstProfile, 1), 0);
}

TEST_F(Writers, ReloadAfterConnectionFollowsTheFamilyAtItsBoundaries)
{
    // An empty slot table: a read-back deletes every stored key of the profile.
    struct Case {
        int deviceType;
        bool slotReadBack;
        bool batteryQuery;
    };
    // The edges are 200/201, 299/300 and 399/400. Only 201–299 read the slot table back, and only
    // 300–399 query the battery. Type 200 does neither, although the custom colour test counts it
    // with the Type1xx models.
    for (Case const c : { Case { 199, false, false }, Case { 200, false, false }, Case { 201, true, false },
             Case { 299, true, false }, Case { 300, false, true }, Case { 399, false, true },
             Case { 400, false, false } }) {
        window.deviceType = c.deviceType;
        Key(firstProfile, 0, 0x04, 2, 0x05);
        // Recorded calls pile up across iterations, so only the calls made after this point are
        // scanned.
        auto const callsBefore = transport.Calls().size();
        int const queriesBefore = status.batteryQueries;
        Run({ kTaskReloadFromKeyboard });
        auto const calls = transport.Calls();
        bool const exchanged = std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end(),
            [](auto const& call) { return call.op == "exchange"; });
        EXPECT_EQ(exchanged, c.slotReadBack) << c.deviceType;
        EXPECT_EQ(KeyCount(firstProfile, 0), c.slotReadBack ? 0 : 1) << c.deviceType;
        EXPECT_EQ(status.batteryQueries - queriesBefore, c.batteryQuery ? 1 : 0) << c.deviceType;
        // Clears the profile so the next case starts again from exactly one stored key.
        database.DeleteProfileKeyMacroData(firstProfile);
    }
}

TEST_F(Writers, CustomColourSetsGoOnlyToType1xxModels)
{
    LightData light;
    light.profile = kLightProfile;
    light.mode = 3;
    light.brightness = 4;
    light.speed = 2;
    light.config_func = kConfigFuncCustomSet;
    database.AddLightData(light);
    LightFlags flags;
    LightWriter writer(database, transport, clock, flags);
    // 200 and 201 sit on the boundary: types up to 200 get one report and a true result, higher
    // types get no report and false.
    for (int deviceType : { 108, 200, 201, 301, 400 }) {
        auto const before = transport.Calls().size();
        bool const sent = writer.SelectCustomLightFF(deviceType, LightSelection { 3, 2 });
        EXPECT_EQ(sent, deviceType <= 200) << deviceType;
        auto const calls = transport.Calls();
        ASSERT_EQ(calls.size() - before, deviceType <= 200 ? 1u : 0u) << deviceType;
        if (deviceType <= 200) {
            // Mode 3 − 1, brightness, speed, 0, set 2.
            EXPECT_EQ(Head(calls.back().bytes, 8), (Bytes { 0x07, 0xFF, 0xFF, 0x02, 0x04, 0x02, 0x00, 0x02 }));
        }
    }
}

TEST_F(Writers, Type2xxFullWriteClearsSlotsThenFillsThemInOrder)
{
    window.deviceType = 202;
    Key(firstProfile, 0, 0x04, 2, 0x05);
    Key(firstProfile, 0, 0x06, 7, 1);
    Key(firstProfile, 0, 0x07, 1, 1);
    Run({ kTaskWriteKeyMap });
    auto const calls = transport.Calls();
    // One clear, the remap of 0x04 in slot 1, 28 reports for the shortcut starting at calls[2],
    // then the disabled key 0x07 in remap slot 2 at calls[30]. Keys therefore go out in stored
    // order.
    ASSERT_EQ(calls.size(), 1u + 1u + 28u + 1u);
    EXPECT_EQ(Head(calls[0].bytes, 8), (Bytes { 0xAA, 0x55, 0xCC, 0x0F, 0, 0, 0, 0 }));
    EXPECT_EQ(Head(calls[1].bytes, 8), (Bytes { 0x07, 0xFA, 0x01, 0x01, 0x04, 0x01, 0x05, 0x01 }));
    EXPECT_EQ(Head(calls[2].bytes, 8), (Bytes { 0x07, 0xF1, 0x01, 0x01, 0x06, 0x01, 0xE0, 0x01 }));
    EXPECT_EQ(Head(calls[3].bytes, 8), (Bytes { 0x07, 0x00, 0x04, 0x01, 0x04, 0x81, 0xE0, 0x81 }));
    EXPECT_EQ(Head(calls[30].bytes, 8), (Bytes { 0x07, 0xFA, 0x01, 0x02, 0x07, 0x01, 0x01, 0x01 }));
}

TEST_F(Writers, Type1xxKeyMapSendsMacroTablesThenTheKeyTable)
{
    window.deviceType = 108;
    KeyboardModelState tables;
    // keyIndex gives each key code its place in the key table. A code missing from it gets no
    // entry at all.
    tables.keyIndex = { { 0x04, 0 }, { 0x05, 1 }, { 0x06, 2 }, { 0x07, 3 } };
    window.SetTables(tables);
    Key(firstProfile, 0, 0x04, 2, 0x1E);
    Key(firstProfile, 0, 0x05, 7, 1);
    Key(firstProfile, 0, 0x06, 1, 1);
    Key(firstProfile, 0, 0x08, 2, 0x1F); // not on this layout: no place in the table
    Run({ kTaskWriteKeyMap });
    auto const calls = transport.Calls();
    // One macro table for the single shortcut, then the key table in four reports.
    ASSERT_EQ(calls.size(), 1u + 4u);
    // Shortcut 1 as macro table of slot 0: 15 bytes.
    EXPECT_EQ(Head(calls[0].bytes, 10), (Bytes { 0x00, 0x8E, 15, 0x00, 0x00, 0x00, 0x01, 0x04, 0xE0, 0x0A }));
    EXPECT_EQ(Head(calls[1].bytes, 13), (Bytes { 0x00, 0x8D, 60, 0x00, 0x00, 0x1E, 0x20, 0x00, 0x40, 0x00, 0x20, 0x00, 0x00 }));
    // Six pauses for five reports.
    EXPECT_EQ(clock.Sleeps(), (std::vector<int> { 100, 20, 10, 10, 10, 10 }));
}

TEST_F(Writers, Type2xxLightAndResetGoThroughTheReceiver)
{
    window.deviceType = 202;
    // Connection mode 2 sends both the light and the reset through the receiver.
    link.connectionMode = 2;
    LightData light;
    light.profile = kLightProfile;
    light.mode = 4;
    light.brightness = 0;
    light.speed = 3;
    light.direction = 1;
    light.colorindex = 2;
    light.color_value = 0x00332211;
    database.AddLightData(light);
    window.lightMode = 4;
    Run({ kTaskWriteLightMode });
    Run({ kTaskRestoreDefaults });
    auto const calls = transport.Calls();
    // The light task makes the first report and the restore makes the other two. The 1600 ms pause
    // falls inside the restore, which also reloads the window's page once.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, "data");
    // Mode 4 carries its colour where direction, speed and the custom set go.
    EXPECT_EQ(Head(calls[0].bytes, 12), (Bytes { 0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x03, 0x02, 0x11, 0x22, 0x00, 0x33, 0x00 }));
    EXPECT_EQ(Head(calls[1].bytes, 11), (Bytes { 0xBB, 0xAA, 0x99, 0x88, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00 }));
    EXPECT_EQ(Head(calls[2].bytes, 6), (Bytes { 0xBB, 0xAA, 0x99, 0x88, 0x00, 0x00 }));
    EXPECT_EQ(clock.Sleeps(), (std::vector<int> { 1600 }));
    EXPECT_EQ(window.pageReloads, 1);
}

TEST_F(Writers, Type1xxLightSendsTheModeAfterApplyAndParametersLater)
{
    window.deviceType = 108;
    LightData light;
    light.profile = kLightProfile;
    light.mode = 5;
    light.brightness = 3;
    light.speed = 0x12;
    light.direction = 2;
    light.colorful = 1;
    light.color_value = 0x00CCBBAA;
    database.AddLightData(light);
    window.lightMode = 5;
    // Apply is called before the first run. That run sends only the mode report, and the second
    // run sends the parameters.
    runner.Flags().Apply();
    Run({ kTaskWriteLightMode });
    Run({ kTaskWriteLightMode });
    auto const calls = transport.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Head(calls[0].bytes, 5), (Bytes { 0x00, 0x88, 0x00, 0x05, 0x00 }));
    // The colour 0x00CCBBAA goes out lowest byte first as AA BB CC, followed by brightness 3.
    EXPECT_EQ(Head(calls[1].bytes, 9), (Bytes { 0x00, 0x89, 0x00, 0xA2, 0xAA, 0xBB, 0xCC, 0x03, 0x00 }));
}
