// The profile list's export and import buttons, through ProfileFileActions,
// with the file dialogs scripted and the main window around them.
#include "MainWindowFixture.h"

#include "SettingsPageTestHost.h"

#include "profiles/page/ProfileFileActions.h"

namespace MainWindowTest {

namespace {

// Fixture with the main window open and a host whose file dialogs are scripted. It adds the
// profile Game, in which key A has macro type 1 and value 1 with the description Disabled, so an
// export has a key row to carry.
class ProfileFileButtons : public MainWindowFixture {
protected:
    void SetUp() override
    {
        Open();
        m_host = std::make_unique<ScriptedHost>(*m_window, m_files);
        // AddProfile returns the new profile's id. The later import must produce an id greater
        // than this one.
        m_profile = m_database.AddProfile(ProfileData { 0, L"Game", L"", 0, 0 });
        KeyMacroData key;
        key.profile = m_profile;
        key.key_code = 4; // A
        key.macro_type = 1;
        key.macro_value = 1;
        key.macro_desc = L"Disabled";
        ASSERT_GT(m_database.SaveKeyMacroData(key), 0);
        // Message boxes are answered at once.
        m_modalScript = [this](MDialog& dialog) { ClickControl(dialog, CUIMessageBox::kIdFirstButton); };
    }
    // Full path of a file in the test's data folder.
    std::wstring File(std::string const& name) { return (m_data / name).wstring(); }

    ScriptedFileDialogs m_files;
    std::unique_ptr<ScriptedHost> m_host;
    int m_profile { 0 };
};

TEST_F(ProfileFileButtons, ExportWithoutASelectionSaysSoAndAsksForNoFile)
{
    ProfileFileActions actions(*m_host);
    // A profile id of 0 counts as no selection. The call shows one message box and never opens a
    // file dialog.
    EXPECT_FALSE(actions.ExportProfile(0, L""));
    EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"MessageBox" });
    EXPECT_TRUE(m_files.asked.empty());
}

TEST_F(ProfileFileButtons, ExportThenImportAddsTheProfileMakesItCurrentAndWritesTheKeyMap)
{
    ProfileFileActions actions(*m_host);
    // The answers are used in order: the first for the export's save dialog, the second for the
    // import's open dialog.
    m_files.answers = { File("Night.xml"), File("Night.xml") };
    ASSERT_TRUE(actions.ExportProfile(m_profile, L"Game"));
    // The suggested name is the profile's name followed by .xml, and the dialog offers a single
    // *.xml filter.
    EXPECT_EQ(m_files.asked[0].suggestedName, L"Game.xml");
    ASSERT_EQ(m_files.asked[0].filters.size(), 1u);
    EXPECT_EQ(m_files.asked[0].filters[0].patterns, std::vector<std::wstring> { L"*.xml" });

    int imported = actions.ImportProfile();
    ASSERT_GT(imported, m_profile);
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_EQ(m_window->CurrentProfile(), imported);
    EXPECT_EQ(m_database.GetActiveProfile(), imported);
    // The host reloads once and waits for a single full key map write, and for nothing else.
    EXPECT_EQ(m_host->reloads, 1);
    EXPECT_EQ(m_host->waitedTasks, std::vector<int> { kTaskWriteFullKeyMap });
    std::wstring name;
    ASSERT_TRUE(m_database.GetProfileName(imported, name));
    // The name comes from the file, Night.xml giving Night, not from the exported profile Game.
    EXPECT_EQ(name, L"Night");
    KeyMacroData key;
    EXPECT_TRUE(m_database.GetKeyMacroData(imported, 0, 4, key));
    EXPECT_EQ(key.macro_desc, L"Disabled");
}

TEST_F(ProfileFileButtons, ARefusedFileIsExplainedAndChangesNothing)
{
    ProfileFileActions actions(*m_host);
    // The XML is cut off after the opening tags, so the import rejects it.
    m_data.write("Broken.xml", "<profile><keyitems>");
    m_files.answers = { File("Broken.xml") };
    std::vector<ProfileData> before;
    m_database.LoadProfiles(before);
    int current = m_window->CurrentProfile();

    // 0 means no profile was added.
    EXPECT_EQ(actions.ImportProfile(), 0);

    EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"MessageBox" });
    std::vector<ProfileData> after;
    m_database.LoadProfiles(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(m_window->CurrentProfile(), current);
    EXPECT_TRUE(m_host->waitedTasks.empty());
}

TEST_F(ProfileFileButtons, CancelledDialogsDoNothing)
{
    ProfileFileActions actions(*m_host);
    // std::nullopt stands for a dialog the user cancelled. Neither action then shows a message box
    // or queues a task.
    m_files.answers = { std::nullopt, std::nullopt };
    EXPECT_FALSE(actions.ExportProfile(m_profile, L"Game"));
    EXPECT_EQ(actions.ImportProfile(), 0);
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_TRUE(m_host->waitedTasks.empty());
}

}

}
