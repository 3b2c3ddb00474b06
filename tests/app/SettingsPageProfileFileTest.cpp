// The profile list's export and import buttons, through ProfileFileActions,
// with the file dialogs scripted and the main window around them.
#include "MainWindowFixture.h"

#include "app/pagekit/FileDialogs.h"
#include "profiles/page/ProfileFileActions.h"

#include <deque>

namespace MainWindowTest {

namespace {

// Answers the dialogs from a script; an unscripted dialog fails the test.
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::deque<std::optional<std::wstring>> answers;
    std::vector<FileRequest> asked;

    std::optional<std::wstring> ChooseFileToOpen(FileRequest const& request) override { return Answer(request); }
    std::optional<std::wstring> ChooseFileToSave(FileRequest const& request) override { return Answer(request); }

private:
    std::optional<std::wstring> Answer(FileRequest const& request)
    {
        asked.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected file dialog";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The main window as the page sees it, with scripted file dialogs and a
// record of the tasks and refills.
class ScriptedHost final : public PageHost {
public:
    ScriptedHost(KeyboardDlg& window, FileDialogs& files)
        : m_window(window)
        , m_files(files)
    {
    }
    std::vector<int> waitedTasks;
    int reloads { 0 };

    LumoUI::MDialog& MainWindow() override { return m_window; }
    ModalRunner const& ModalDialogs() override { return m_window.ModalDialogs(); }
    int ShowMessage(int messageText, int titleText, int style) override { return m_window.ShowMessage(messageText, titleText, style); }
    WindowMessageTable& WindowMessages() override { return m_window.WindowMessages(); }
    FileDialogs& Files() override { return m_files; }
    DeviceDatabase& Database() override { return m_window.Database(); }
    SettingsStore& Settings() override { return m_window.Settings(); }
    std::wstring const& ProgramFolder() override { return m_window.ProgramFolder(); }
    std::wstring const& DataFolder() override { return m_window.DataFolder(); }
    int DeviceType() override { return m_window.DeviceType(); }
    std::shared_ptr<KeyboardModelState const> ModelTables() override { return m_window.ModelTables(); }
    int CurrentProfile() override { return m_window.CurrentProfile(); }
    void SetCurrentProfile(int profile) override { m_window.SetCurrentProfile(profile); }
    int CurrentLayer() override { return m_window.CurrentLayer(); }
    void SetCurrentLayer(int layer) override { m_window.SetCurrentLayer(layer); }
    int CurrentLightMode() override { return m_window.CurrentLightMode(); }
    void SetCurrentLightMode(int mode) override { m_window.SetCurrentLightMode(mode); }
    int SelectedCustomSet() override { return m_window.SelectedCustomSet(); }
    void SetSelectedCustomSet(int position) override { m_window.SetSelectedCustomSet(position); }
    int LightPageFlags() override { return m_window.LightPageFlags(); }
    void SetLightPageFlags(int flags) override { m_window.SetLightPageFlags(flags); }
    void QueueTask(int code) override { m_window.QueueTask(code); }
    void QueueTaskAndWait(int code) override { waitedTasks.push_back(code); }
    HidTransport& Keyboard() override { return m_window.Keyboard(); }
    void ReloadPages() override { ++reloads; }

private:
    KeyboardDlg& m_window;
    FileDialogs& m_files;
};

class ProfileFileButtons : public MainWindowFixture {
protected:
    void SetUp() override
    {
        Open();
        m_host = std::make_unique<ScriptedHost>(*m_window, m_files);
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
    std::wstring File(std::string const& name) { return (m_data / name).wstring(); }

    ScriptedFileDialogs m_files;
    std::unique_ptr<ScriptedHost> m_host;
    int m_profile { 0 };
};

TEST_F(ProfileFileButtons, ExportWithoutASelectionSaysSoAndAsksForNoFile)
{
    ProfileFileActions actions(*m_host);
    EXPECT_FALSE(actions.ExportProfile(0, L""));
    EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"MessageBox" });
    EXPECT_TRUE(m_files.asked.empty());
}

TEST_F(ProfileFileButtons, ExportThenImportAddsTheProfileMakesItCurrentAndWritesTheKeyMap)
{
    ProfileFileActions actions(*m_host);
    m_files.answers = { File("Night.xml"), File("Night.xml") };
    ASSERT_TRUE(actions.ExportProfile(m_profile, L"Game"));
    EXPECT_EQ(m_files.asked[0].suggestedName, L"Game.xml");
    ASSERT_EQ(m_files.asked[0].filters.size(), 1u);
    EXPECT_EQ(m_files.asked[0].filters[0].patterns, std::vector<std::wstring> { L"*.xml" });

    int imported = actions.ImportProfile();
    ASSERT_GT(imported, m_profile);
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_EQ(m_window->CurrentProfile(), imported);
    EXPECT_EQ(m_database.GetActiveProfile(), imported);
    EXPECT_EQ(m_host->reloads, 1);
    EXPECT_EQ(m_host->waitedTasks, std::vector<int> { kTaskWriteFullKeyMap });
    std::wstring name;
    ASSERT_TRUE(m_database.GetProfileName(imported, name));
    EXPECT_EQ(name, L"Night");
    KeyMacroData key;
    EXPECT_TRUE(m_database.GetKeyMacroData(imported, 0, 4, key));
    EXPECT_EQ(key.macro_desc, L"Disabled");
}

TEST_F(ProfileFileButtons, ARefusedFileIsExplainedAndChangesNothing)
{
    ProfileFileActions actions(*m_host);
    m_data.write("Broken.xml", "<profile><keyitems>");
    m_files.answers = { File("Broken.xml") };
    std::vector<ProfileData> before;
    m_database.LoadProfiles(before);
    int current = m_window->CurrentProfile();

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
    m_files.answers = { std::nullopt, std::nullopt };
    EXPECT_FALSE(actions.ExportProfile(m_profile, L"Game"));
    EXPECT_EQ(actions.ImportProfile(), 0);
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_TRUE(m_host->waitedTasks.empty());
}

}

}
