/*
 * Tests the settings actions against a real database, an in-memory settings store and a fake
 * keyboard that records the first eight bytes of each command. A keyboard option is sent and then
 * written to the config table, so an unlinked keyboard still lets the value be stored, while a
 * missing config row makes the change fail after the command went out; codes outside the offered
 * lists are neither sent nor read back. Other tests cover the autostart entry under a temporary
 * XDG_CONFIG_HOME, resetting one profile's keys, and restoring program defaults, which makes the
 * database file anew and resets the stored program choices.
 */
#include "ProfileFileFixture.h"

#include "device/HidTransport.h"
#include "platform/Autostart.h"
#include "platform/MemorySettingsStore.h"
#include "profiles/SettingsActions.h"

#include <test_support/ScopedEnv.h>

#include <filesystem>

using namespace Tessera;

namespace {

// Records the commands sent; every send fails when `linked` is false.
class RecordingKeyboard final : public HidTransport {
public:
    std::vector<std::vector<std::uint8_t>> commands;
    bool linked { true };

    bool SendFeatureReport(HidReport const&) override { return Unexpected(); }
    bool WriteReport(HidReport const&) override { return Unexpected(); }
    bool WriteData(HidData const&) override { return Unexpected(); }
    bool SendCommand(HidData& data, bool waitReply) override
    {
        // Settings commands expect no reply; asking for one fails the test.
        EXPECT_FALSE(waitReply);
        if (!linked)
            return false;
        // Only the first eight bytes are kept, which is what the expected command vectors compare
        // against.
        commands.emplace_back(data.begin(), data.begin() + 8);
        return true;
    }
    bool QueryStatus(HidData&) override { return Unexpected(); }
    bool ExchangeFeature8(Feature8Buffer&) override { return Unexpected(); }
    bool PollInput(HidReport&) override { return Unexpected(); }

private:
    static bool Unexpected()
    {
        ADD_FAILURE() << "the settings send only commands";
        return false;
    }
};

class SettingsActionsTest : public ProfileDatabaseTest {
protected:
    SettingsServices Services()
    {
        return { m_db, m_settings, m_keyboard, m_dir.path().wstring() + L"/", AutostartEntryPath(L"Tessera"), L"Tessera",
            L"/opt/tessera/tessera" };
    }
    std::wstring Config(std::wstring const& key)
    {
        std::wstring value;
        m_db.GetConfigValue(key, value);
        return value;
    }

    // The base class, and with it m_dir, is built before this member, so the config home points
    // inside the temporary folder for the whole test.
    TestSupport::ScopedEnv m_config { "XDG_CONFIG_HOME", (m_dir.path() / "config").string() };
    MemorySettingsStore m_settings;
    RecordingKeyboard m_keyboard;
};

TEST_F(SettingsActionsTest, KeyboardOptionsAreSentThenStored)
{
    m_db.InsertDefaultConfig();
    SettingsActions actions(Services());
    // Each change sends its command and then stores the code as text under its config key.
    ASSERT_TRUE(actions.ChangeSleepTime(3));
    ASSERT_TRUE(actions.ChangeKeyResponseTime(2));
    // Command 0x0C and 0x0D with the code in byte 5.
    std::vector<std::vector<std::uint8_t>> expected { { 0xAA, 0x55, 0xCC, 0x33, 0x0C, 3, 0, 0 },
        { 0xAA, 0x55, 0xCC, 0x33, 0x0D, 2, 0, 0 } };
    EXPECT_EQ(m_keyboard.commands, expected);
    EXPECT_EQ(Config(L"sleeptime"), L"3");
    EXPECT_EQ(Config(L"key_responsetime"), L"2");
    EXPECT_EQ(actions.StoredSleepTime(), 3);
    EXPECT_EQ(actions.StoredKeyResponseTime(), 2);
}

TEST_F(SettingsActionsTest, WithoutAKeyboardTheChoiceIsStoredAnyway)
{
    m_db.InsertDefaultConfig();
    m_keyboard.linked = false;
    SettingsActions actions(Services());
    EXPECT_TRUE(actions.ChangeSleepTime(4));
    EXPECT_EQ(Config(L"sleeptime"), L"4");
}

TEST_F(SettingsActionsTest, AValueWithoutItsRowIsReportedAsNotStored)
{
    SettingsActions actions(Services());
    // Without InsertDefaultConfig the sleeptime row is missing: the command is still sent once,
    // but the change reports false.
    EXPECT_FALSE(actions.ChangeSleepTime(2));
    EXPECT_EQ(m_keyboard.commands.size(), 1u);
}

TEST_F(SettingsActionsTest, CodesTheListsDoNotOfferAreNeitherSentNorRead)
{
    m_db.InsertDefaultConfig();
    SettingsActions actions(Services());
    EXPECT_FALSE(actions.ChangeSleepTime(5));
    EXPECT_FALSE(actions.ChangeKeyResponseTime(0));
    EXPECT_TRUE(m_keyboard.commands.empty());
    // Stored values that are not an offered code, empty and non-numeric text included, read back
    // as nullopt.
    for (std::wstring stored : { L"5", L"0", L"", L"2x", L"12" }) {
        ASSERT_TRUE(m_db.SetConfigValue(L"sleeptime", stored));
        EXPECT_EQ(actions.StoredSleepTime(), std::nullopt) << std::string(stored.begin(), stored.end());
    }
    ASSERT_TRUE(m_db.SetConfigValue(L"key_responsetime", L"4"));
    EXPECT_EQ(actions.StoredKeyResponseTime(), std::nullopt);
}

TEST_F(SettingsActionsTest, TheTickFollowsTheAutostartEntry)
{
    SettingsActions actions(Services());
    EXPECT_FALSE(actions.IsAutoStartOn());
    // ApplyAutoStart returns the tick's new state, so turning it off gives false, and a failed
    // creation also gives false.
    EXPECT_TRUE(actions.ApplyAutoStart(true));
    EXPECT_TRUE(IsAutostartEntryPresent(AutostartEntryPath(L"Tessera")));
    EXPECT_FALSE(actions.ApplyAutoStart(false));
    EXPECT_FALSE(actions.ApplyAutoStart(false));
    // A folder that cannot be made: the tick stays off.
    std::filesystem::remove_all(m_dir / "config" / "autostart");
    // A plain file where the autostart folder should be makes creating the entry fail.
    m_dir.write("config/autostart", "x");
    EXPECT_FALSE(actions.ApplyAutoStart(true));
}

TEST_F(SettingsActionsTest, ResetLeavesTheOtherProfilesAlone)
{
    int first = m_db.AddProfile(ProfileData { 0, L"A", L"", 0, 0 });
    int second = m_db.AddProfile(ProfileData { 0, L"B", L"", 0, 0 });
    for (int profile : { first, second }) {
        for (int layer : { 0, 1 }) {
            KeyMacroData key;
            key.profile = profile;
            key.fn_layer = layer;
            key.key_code = 4;
            key.macro_type = 1;
            key.macro_value = 1;
            ASSERT_GT(m_db.SaveKeyMacroData(key), 0);
        }
    }
    // Both layers of the first profile are removed, while the second profile keeps its two rows.
    SettingsActions(Services()).ResetProfileKeys(first);
    std::vector<KeyMacroData> keys;
    EXPECT_EQ(m_db.LoadProfileKeyMacroData(first, keys), 0);
    EXPECT_EQ(m_db.LoadProfileKeyMacroData(second, keys), 2);
}

TEST(SettingsLanguage, RestoreTakesTheSystemLanguageOnlyWhenOffered)
{
    // The first value is returned when it is 2052 or 1033, otherwise the second.
    EXPECT_EQ(SettingsActions::LanguageAfterRestore(2052, 1033), 2052);
    EXPECT_EQ(SettingsActions::LanguageAfterRestore(1033, 2052), 1033);
    EXPECT_EQ(SettingsActions::LanguageAfterRestore(1031, 2052), 2052);
}

TEST_F(SettingsActionsTest, RestoreDefaultsMakesTheDatabaseAnewAndForgetsTheProgramChoices)
{
    m_db.InsertDefaultConfig();
    ASSERT_TRUE(m_db.SetConfigValue(L"sleeptime", L"3"));
    m_db.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
    m_db.AddMacro(L"Mine");
    ASSERT_TRUE(m_settings.WriteValue(L"exit_mode", L"2"));
    SettingsActions actions(Services());
    ASSERT_TRUE(actions.ApplyAutoStart(true));

    // Restore leaves a fresh, empty database open, drops the config rows, resets exit_mode to "0"
    // and removes the autostart entry.
    EXPECT_TRUE(actions.RestoreProgramDefaults(L"KB301"));

    EXPECT_TRUE(m_db.IsOpened());
    EXPECT_TRUE(Rows().empty());
    std::wstring value;
    EXPECT_FALSE(m_db.GetConfigValue(L"sleeptime", value));
    EXPECT_EQ(m_settings.ReadValue(L"exit_mode"), L"0");
    EXPECT_FALSE(actions.IsAutoStartOn());
    // The new file is a working database.
    EXPECT_GT(m_db.AddMacro(L"New"), 0);
}

}
