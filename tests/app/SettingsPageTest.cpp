/*
 * Tests the settings page inside the main window with no keyboard attached: its texts, switching
 * language live, the autostart tick and its entry file, stored keyboard options, dragging the
 * window, and the confirmed restore-defaults and reset-keys actions. Controls are driven as clicks
 * through Pick, ClickControl and OnMessage, and modal dialogs are answered by m_modalScript.
 * XDG_CONFIG_HOME points each test at its own temporary folder.
 */
#include "MainWindowFixture.h"

#include "platform/Autostart.h"
#include "profiles/page/SettingsPage.h"

#include <lumoui/Manager.h>
#include <test_support/Paths.h>
#include <test_support/ScopedEnv.h>

#include <filesystem>

namespace MainWindowTest {

namespace {

using Page = SettingsPage;

class SettingsPageWindow : public MainWindowFixture {
protected:
    // Manager::SetLanguage is static, so a language picked in one test would otherwise stay in
    // effect for the tests that follow.
    ~SettingsPageWindow() override { Manager::SetLanguage(kLanguageEnglish); }

    // Running until idle after selecting the tab lets the page build its controls before the test
    // reads them.
    KeyboardDlg& OpenSettings()
    {
        KeyboardDlg& window = Open();
        window.Frame().SelectTab(kTabSettings);
        m_driver.RunUntilIdle();
        return window;
    }
    // A reference dynamic_cast throws std::bad_cast if the tab holds another page type.
    SettingsPage& ThePage() { return dynamic_cast<SettingsPage&>(*m_window->Frame().Pages()[kTabSettings]); }
    // Picks the list entry with `data` as a click on its row does.
    void Pick(unsigned id, long data)
    {
        auto* list = dynamic_cast<MComboBox*>(m_window->GetControl(id));
        ASSERT_NE(list, nullptr);
        // SelectData returns the row holding data, or a negative value when no row holds it. The
        // row index is then sent as the click's parameter.
        int index = list->SelectData(data);
        ASSERT_GE(index, 0);
        m_window->OnMessage(id, NOTIFY_CLICK, static_cast<WPARAM>(index), 0);
        m_driver.RunUntilIdle();
    }
    // Returns an empty string when the key is missing, because the result of GetConfigValue is
    // ignored.
    std::wstring Config(std::wstring const& key)
    {
        std::wstring value;
        m_database.GetConfigValue(key, value);
        return value;
    }
    // Answers the question with its first button and ends every wait at once.
    void ConfirmQuestions()
    {
        m_modalScript = [this](MDialog& dialog) {
            CString title;
            dialog.GetWindowTextW(title);
            // The wait dialog is closed through the window, while every other dialog gets its
            // first button, which is Yes for the confirmations.
            if (title == L"WaitDlg")
                m_window->CloseWaitDialog();
            else
                ClickControl(dialog, CUIMessageBox::kIdFirstButton);
        };
    }
    std::filesystem::path Screenshot(std::string const& name)
    {
        // Screenshots go to a screenshots folder in the build directory, which is created when
        // needed.
        std::filesystem::path folder = TestSupport::build_dir() / "screenshots";
        std::filesystem::create_directories(folder);
        return folder / name;
    }

    TestSupport::TempDir m_config;
    TestSupport::ScopedEnv m_xdg { "XDG_CONFIG_HOME", m_config.path().string() };
};

TEST_F(SettingsPageWindow, ShowsItsControlsWithTheUpdateButtons)
{
    KeyboardDlg& window = OpenSettings();
    // Text(n) is the current language's string n. Each label must show its own entry.
    EXPECT_EQ(TitleOf(Page::kIdLanguageLabel), Text(150));
    EXPECT_EQ(TitleOf(Page::kIdAutoStart), Text(151));
    EXPECT_EQ(TitleOf(Page::kIdResetKeys), Text(152));
    EXPECT_EQ(TitleOf(Page::kIdRestoreDefaults), Text(153));
    EXPECT_EQ(TitleOf(Page::kIdSleepLabel), Text(178));
    EXPECT_EQ(TitleOf(Page::kIdKeyResponseLabel), Text(197));
    for (unsigned id : { Page::kIdSoftwareUpdate, Page::kIdFirmwareUpdate }) {
        ASSERT_NE(window.GetControl(id), nullptr);
        EXPECT_TRUE(window.GetControl(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(ThePage().LanguageList()->GetCurData(), kLanguageEnglish);
    // The sleep list has four entries, and data 1 is selected when nothing else is stored.
    EXPECT_EQ(ThePage().SleepTimeList()->GetCount(), 4);
    EXPECT_EQ(ThePage().SleepTimeList()->GetCurData(), 1);
    EXPECT_EQ(ThePage().KeyResponseTimeList()->GetItemText(2), Text(186));
    // SaveCapture writes an image of the window under the given file name.
    EXPECT_TRUE(m_driver.SaveCapture(window.GetSafeHwnd(), Screenshot("settings-en.png").wstring()));
}

TEST_F(SettingsPageWindow, ChoosingChineseChangesEveryTextAtOnce)
{
    KeyboardDlg& window = OpenSettings();
    std::wstring const englishTab = Text(kTextTabSettings);
    // The pick alone updates all texts, with no reopening in between.
    Pick(Page::kIdLanguage, kLanguageChineseSimplified);

    EXPECT_EQ(GetCurrentLanguageId(), kLanguageChineseSimplified);
    // The string table now answers in Chinese, and the label shows the same text.
    EXPECT_EQ(Text(150), L"\u8bed\u8a00");
    EXPECT_EQ(TitleOf(Page::kIdLanguageLabel), L"\u8bed\u8a00");
    EXPECT_EQ(TitleOf(Page::kIdRestoreDefaults), Text(153));
    EXPECT_EQ(ThePage().SleepTimeList()->GetItemText(0), Text(179));
    // A page's title control id is the page id plus kIdPageTitleOffset.
    EXPECT_EQ(TitleOf(kIdPageSettings + kIdPageTitleOffset), Text(kTextTabSettings));
    EXPECT_NE(Text(kTextTabSettings), englishTab);
    // The other pages and the frame follow.
    EXPECT_EQ(TitleOf(kIdPageKeys + kIdPageTitleOffset), Text(kTextTabKeys));
    EXPECT_TRUE(m_driver.SaveCapture(window.GetSafeHwnd(), Screenshot("settings-zh.png").wstring()));

    // Switching back restores the English texts in place.
    Pick(Page::kIdLanguage, kLanguageEnglish);
    EXPECT_EQ(TitleOf(Page::kIdLanguageLabel), L"Language");
}

TEST_F(SettingsPageWindow, TheAutostartTickMakesAndRemovesTheEntry)
{
    KeyboardDlg& window = OpenSettings();
    // The entry's path is derived from the device name.
    std::wstring entry = AutostartEntryPath(Manager::GetDeviceName());
    CCheckButton* box = ThePage().AutoStartBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCheck(), 0);

    ClickControl(window, Page::kIdAutoStart);
    m_driver.RunUntilIdle();
    EXPECT_EQ(box->GetCheck(), 1);
    ASSERT_TRUE(IsAutostartEntryPresent(entry));
    std::string text = TestSupport::read_file(entry);
    // The entry launches the tessera file in the program folder.
    EXPECT_NE(text.find("Exec=" + std::filesystem::path(m_appFolder + L"tessera").string()), std::string::npos) << text;

    ClickControl(window, Page::kIdAutoStart);
    m_driver.RunUntilIdle();
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_FALSE(IsAutostartEntryPresent(entry));
}

TEST_F(SettingsPageWindow, AnEmptyPartOfThePageDragsTheWindowAndAControlDoesNot)
{
    OpenSettings();
    struct Case {
        CPoint press;
        bool moves;
    } const cases[] = {
        { CPoint(440, 600), true },   // between the page's columns
        { CPoint(1131, 613), false }, // restore defaults (answered No)
    };
    m_modalScript = [this](MDialog& dialog) { ClickControl(dialog, CUIMessageBox::kIdSecondButton); };
    for (Case const& c : cases)
        EXPECT_EQ(DragMovesWindow(c.press), c.moves) << c.press.x << "," << c.press.y;
}

TEST_F(SettingsPageWindow, TheTickIsReadFromTheEntryAtStart)
{
    // The entry exists before the window opens, so the tick is read from it during start-up.
    ASSERT_TRUE(WriteAutostartEntry(AutostartEntryPath(L"Tessera"), L"Tessera", L"/opt/tessera/tessera"));
    OpenSettings();
    EXPECT_EQ(ThePage().AutoStartBox()->GetCheck(), 1);
    // Removed behind the program's back: the next fill shows it.
    ASSERT_TRUE(RemoveAutostartEntry(AutostartEntryPath(L"Tessera")));
    // ReloadFromStore checks the entry again rather than keeping the tick from start-up.
    ThePage().ReloadFromStore();
    EXPECT_EQ(ThePage().AutoStartBox()->GetCheck(), 0);
}

TEST_F(SettingsPageWindow, KeyboardOptionsAreStoredAndShownAgain)
{
    OpenSettings();
    m_database.InsertDefaultConfig(); // the profile page's first fill does it
    Pick(Page::kIdSleepTime, 3);
    Pick(Page::kIdKeyResponseTime, 2);
    EXPECT_EQ(Config(L"sleeptime"), L"3");
    EXPECT_EQ(Config(L"key_responsetime"), L"2");

    // Changes only the list and stores nothing. The reload then brings back the stored 3.
    ThePage().SleepTimeList()->SelectData(1);
    ThePage().ReloadFromStore();
    EXPECT_EQ(ThePage().SleepTimeList()->GetCurData(), 3);
    // A stored value the list does not offer leaves the list as it is.
    ASSERT_TRUE(m_database.SetConfigValue(L"sleeptime", L"5"));
    ThePage().ReloadFromStore();
    EXPECT_EQ(ThePage().SleepTimeList()->GetCurData(), 3);
}

TEST_F(SettingsPageWindow, DecliningRestoreDefaultsChangesNothing)
{
    KeyboardDlg& window = OpenSettings();
    // A marker value that a restore would have reset to 0.
    m_settings.WriteValue(L"exit_mode", L"2");
    m_modalScript = [this](MDialog& dialog) { ClickControl(dialog, CUIMessageBox::kIdSecondButton); };
    window.OnMessage(Page::kIdRestoreDefaults, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(m_modalTitles.size(), 1u);
    EXPECT_EQ(m_settings.ReadValue(L"exit_mode"), L"2");
    // Either the queue is empty or its front task is something other than the restore.
    EXPECT_FALSE(window.Tasks().Front() && window.Tasks().Front()->code == kTaskRestoreDefaults);
}

TEST_F(SettingsPageWindow, RestoreDefaultsMakesTheDatabaseAnewAndQueuesTheKeyboardReset)
{
    KeyboardDlg& window = OpenSettings();
    ASSERT_TRUE(m_database.IsOpened());
    // Gives every kind of state that the restore must undo: a user profile, sleep time 3,
    // exit_mode 2 and an autostart entry.
    m_database.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
    m_database.InsertDefaultConfig();
    ASSERT_TRUE(m_database.SetConfigValue(L"sleeptime", L"3"));
    m_settings.WriteValue(L"exit_mode", L"2");
    ClickControl(window, Page::kIdAutoStart);
    m_driver.RunUntilIdle();
    ASSERT_EQ(ThePage().AutoStartBox()->GetCheck(), 1);
    // Emptying the queue makes the front task afterwards the one the restore queued.
    while (!window.Tasks().Empty())
        window.Tasks().PopFront();

    ConfirmQuestions();
    window.OnMessage(Page::kIdRestoreDefaults, NOTIFY_CLICK, 0, 0);
    m_driver.RunUntilIdle();

    EXPECT_TRUE(m_database.IsOpened());
    // The refilled profile list makes the default profiles again; the
    // user's own profile is gone with the old file.
    std::vector<ProfileData> profiles;
    m_database.LoadProfiles(profiles);
    EXPECT_FALSE(profiles.empty());
    for (auto const& profile : profiles)
        EXPECT_NE(profile.name, L"Mine");
    // exit_mode goes back to 0, the tick and its entry are removed, and sleep time returns to data
    // 1.
    EXPECT_EQ(m_settings.ReadValue(L"exit_mode"), L"0");
    EXPECT_EQ(ThePage().AutoStartBox()->GetCheck(), 0);
    EXPECT_FALSE(IsAutostartEntryPresent(AutostartEntryPath(Manager::GetDeviceName())));
    EXPECT_EQ(ThePage().SleepTimeList()->GetCurData(), 1);
    ASSERT_FALSE(window.Tasks().Empty());
    EXPECT_EQ(window.Tasks().Front()->code, kTaskRestoreDefaults);
    // The close button's tooltip becomes string 171 after the restore.
    EXPECT_EQ(window.GetControl(kIdCloseButton)->GetTooltip(), Text(171));
}

TEST_F(SettingsPageWindow, ResetKeysClearsOnlyTheCurrentProfileAndRewritesTheKeyMap)
{
    KeyboardDlg& window = OpenSettings();
    int mine = m_database.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
    int other = m_database.AddProfile(ProfileData { 0, L"Other", L"", 0, 0 });
    // Both profiles get one key row, so the counts afterwards show which profile was cleared.
    for (int profile : { mine, other }) {
        KeyMacroData key;
        key.profile = profile;
        key.key_code = 4;
        key.macro_type = 1;
        key.macro_value = 1;
        ASSERT_GT(m_database.SaveKeyMacroData(key), 0);
    }
    window.SetCurrentProfile(mine);
    while (!window.Tasks().Empty())
        window.Tasks().PopFront();
    ConfirmQuestions();
    window.OnMessage(Page::kIdResetKeys, NOTIFY_CLICK, 0, 0);

    std::vector<KeyMacroData> keys;
    // The returned count is 0 for the current profile and 1 for the other, so only the current
    // profile lost its keys.
    EXPECT_EQ(m_database.LoadProfileKeyMacroData(mine, keys), 0);
    EXPECT_EQ(m_database.LoadProfileKeyMacroData(other, keys), 1);
    ASSERT_FALSE(window.Tasks().Empty());
    // A full key map write, not a partial one, is queued at the front.
    EXPECT_EQ(window.Tasks().Front()->code, kTaskWriteFullKeyMap);
}

}

}
