// The key-assignment dialog's launch-a-program type inside the real main
// window: the value slot turns into a file chooser button, the chosen
// program is shown below it, and confirm without one is refused. The caption
// names the chosen type in either language.
#include "MainWindowFixture.h"
#include "SettingsPageTestHost.h"

#include "app/pagekit/LanguageTexts.h"
#include "keys/CustomKeyChoice.h"
#include "keys/KeyFunction.h"
#include "keys/page/CustomKeyDlg.h"

#include <lumoui/MComboBox.h>

#include <filesystem>

namespace {

using namespace MainWindowTest;

// The key code of F5. It addresses the key both when the dialog is opened and when the stored row
// is read back.
constexpr int kF5 = 0x3E;
// Row positions in the type list. Row 0 is the mode's own type (shortcut or macro), and the host
// functions start at row 1.
constexpr int kLaunchProgramRow = 1;
constexpr int kTypeTextRow = 3;

// Opens the main window and scripts every modal run by its title. The dialog therefore runs for
// real while the test drives it from inside.
class CustomKeyDlgHostFunctionTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        Open(1);
        // Message boxes are confirmed at once. The key dialog gets the test's script and is then
        // cancelled unless the script saved it, so RunModal returns either way.
        m_modalScript = [this](MDialog& dialog) {
            CString title;
            dialog.GetWindowTextW(title);
            if (title == L"MessageBox")
                dialog.DoOK();
            else if (title == L"CustomKeyDlg" && m_dialogScript) {
                m_dialogScript(dynamic_cast<CustomKeyDlg&>(dialog));
                if (!dynamic_cast<CustomKeyDlg&>(dialog).Saved())
                    dialog.DoCancel();
            }
        };
    }

    // Runs the dialog for F5 of the base layer with `script` acting on it.
    bool RunDialog(std::function<void(CustomKeyDlg&)> script, int mode = CustomKeyChoice::kModeShortcut)
    {
        // This is stored before the dialog runs, because the modal hook reads it once the dialog's
        // title matches.
        m_dialogScript = std::move(script);
        // This is the same {1, 0, kF5} triple that GetKeyMacroData is asked for after a save.
        CustomKeyChoice choice(m_database, { 1, 0, kF5 }, mode, kLanguageEnglish, DialogText);
        // The dialog runs its own message boxes through the fixture's RunModal, so the hook
        // confirms them. File choices go through m_files, which replays scripted answers.
        CustomKeyDlg dialog(std::move(choice), [this](MDialog& d) { return RunModal(d); }, m_files);
        EXPECT_TRUE(dialog.CreateDialog(m_window.get()));
        RunModal(dialog);
        return dialog.Saved();
    }
    void ChooseType(CustomKeyDlg& dialog, int row)
    {
        // Sends the type list's click notification with the row in WPARAM. RunUntilIdle lets the
        // dialog finish reacting before the caller looks at the controls.
        dialog.OnMessage(CustomKeyDlg::kIdTypeList, NOTIFY_CLICK, static_cast<WPARAM>(row), 0);
        m_driver.RunUntilIdle();
    }
    // A control that does not exist counts as not shown.
    static bool Shown(CustomKeyDlg& dialog, unsigned id) { return dialog.GetControl(id) && dialog.GetControl(id)->IsVisible(); }
    static std::wstring TitleOf(CustomKeyDlg& dialog, unsigned id)
    {
        auto* control = dynamic_cast<MControlFont*>(dialog.GetControl(id));
        return control ? std::wstring(control->GetTitle()) : L"<none>";
    }
    void Capture(CustomKeyDlg& dialog, std::string const& name)
    {
        std::filesystem::path const folder = TestSupport::build_dir() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(m_driver.SaveCapture(dialog.GetSafeHwnd(), (folder / name).wstring()));
    }
    // Counts the message boxes run so far, from the titles the fixture records on each modal run.
    int MessageBoxes() { return static_cast<int>(std::count(m_modalTitles.begin(), m_modalTitles.end(), L"MessageBox")); }

    // Answers are used in order, one per Browse click, and nullopt acts as a cancelled file
    // dialog. asked records the folder each dialog was opened in.
    ScriptedFileDialogs m_files;
    std::function<void(CustomKeyDlg&)> m_dialogScript;
};

}

TEST_F(CustomKeyDlgHostFunctionTest, ProgramIsChosenWithTheFileDialogAndStored)
{
    bool const saved = RunDialog([&](CustomKeyDlg& dialog) {
        ChooseType(dialog, kLaunchProgramRow);
        EXPECT_EQ(dialog.FunctionType(), FuncLaunchProgram);
        EXPECT_TRUE(Shown(dialog, CustomKeyDlg::kIdBrowse));
        EXPECT_TRUE(Shown(dialog, CustomKeyDlg::kIdProgramName));
        EXPECT_FALSE(Shown(dialog, CustomKeyDlg::kIdValueList));
        EXPECT_FALSE(Shown(dialog, CustomKeyDlg::kIdValueField));

        // Nothing chosen yet: refused with a message, the dialog stays.
        ClickControl(dialog, CustomKeyDlg::kIdConfirm);
        m_driver.RunUntilIdle();
        // Exactly one message box appears, for confirming with no program; the dialog stays open.
        EXPECT_EQ(MessageBoxes(), 1);
        EXPECT_FALSE(dialog.Saved());

        // A cancelled file dialog keeps the choice empty; a chosen file is shown.
        m_files.answers = { std::nullopt, L"/opt/tools/backup tool" };
        ClickControl(dialog, CustomKeyDlg::kIdBrowse);
        m_driver.RunUntilIdle();
        EXPECT_TRUE(dialog.ProgramPath().empty());
        ClickControl(dialog, CustomKeyDlg::kIdBrowse);
        m_driver.RunUntilIdle();
        EXPECT_EQ(dialog.ProgramPath(), L"/opt/tools/backup tool");
        auto* name = dynamic_cast<MControlFont*>(dialog.GetControl(CustomKeyDlg::kIdProgramName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetTitle(), L"/opt/tools/backup tool");
        // Another look starts in the chosen program's folder; cancelling it keeps the program.
        m_files.answers = { std::nullopt };
        ClickControl(dialog, CustomKeyDlg::kIdBrowse);
        m_driver.RunUntilIdle();
        // Three file dialogs have been asked for in total, counting the two earlier ones.
        ASSERT_EQ(m_files.asked.size(), 3u);
        // The start folder is the chosen path up to and including its last slash:
        // "/opt/tools/backup tool" gives "/opt/tools/".
        EXPECT_EQ(m_files.asked[2].folder, L"/opt/tools/");
        EXPECT_EQ(dialog.ProgramPath(), L"/opt/tools/backup tool");

        ClickControl(dialog, CustomKeyDlg::kIdConfirm);
        m_driver.RunUntilIdle();
    });
    ASSERT_TRUE(saved);
    KeyMacroData row;
    ASSERT_TRUE(m_database.GetKeyMacroData(1, 0, kF5, row));
    EXPECT_EQ(row.macro_type, FuncLaunchProgram);
    // The description is the path's file name, "backup tool". The full path is stored in the key's
    // other data, found through macro_value.
    EXPECT_EQ(row.macro_desc, L"backup tool");
    std::wstring desc, param;
    int type = 0;
    m_database.GetKeyOtherData(row.macro_value, desc, param, type);
    EXPECT_EQ(param, L"/opt/tools/backup tool");
}

TEST_F(CustomKeyDlgHostFunctionTest, SwitchingTypesShowsTheirControlsAndEmptiesTheField)
{
    bool const saved = RunDialog([&](CustomKeyDlg& dialog) {
        EXPECT_TRUE(Shown(dialog, CustomKeyDlg::kIdValueList)) << "the shortcuts at first";
        // The dialog opens in shortcut mode, so the value list is filled with the shortcut
        // entries.
        EXPECT_EQ(dialog.Entries().size(), 15u);
        ChooseType(dialog, kTypeTextRow);
        EXPECT_TRUE(Shown(dialog, CustomKeyDlg::kIdValueField));
        EXPECT_FALSE(Shown(dialog, CustomKeyDlg::kIdValueList));
        EXPECT_FALSE(Shown(dialog, CustomKeyDlg::kIdBrowse));
        // Switching to a type that uses the text field clears the entries. Switching back to row 0
        // refills all 15.
        EXPECT_TRUE(dialog.Entries().empty());
        ChooseType(dialog, 0);
        EXPECT_TRUE(Shown(dialog, CustomKeyDlg::kIdValueList));
        EXPECT_EQ(dialog.Entries().size(), 15u);
        ChooseType(dialog, 7); // no such row: nothing changes
        EXPECT_EQ(dialog.FunctionType(), FuncShortcut);
    });
    // The script never confirms, so the hook cancels the dialog and nothing is saved.
    EXPECT_FALSE(saved);
    EXPECT_EQ(MessageBoxes(), 0);
}

TEST_F(CustomKeyDlgHostFunctionTest, CaptionNamesTheChosenTypeAndFollowsTheLanguage)
{
    struct Mode {
        int mode;
        char const* name;
        wchar_t const* englishTitle;
        wchar_t const* chineseTitle;
    };
    // The rows of the four host functions after the mode's type.
    struct HostRow {
        int row;
        wchar_t const* english;
        wchar_t const* chinese;
    };
    // Rows 1 to 4 hold the same four host functions in both modes. Each one renames the caption
    // when chosen.
    HostRow const hostRows[] = {
        { 1, L"Launch program", L"启动程序" },
        { 2, L"Open website", L"打开网页" },
        { 3, L"Type text", L"输入文本" },
        { 4, L"Switch profile", L"切换配置" },
    };
    for (Mode const mode : { Mode { CustomKeyChoice::kModeShortcut, "shortcut", L"Shortcut", L"快捷功能" },
             Mode { CustomKeyChoice::kModeMacro, "macro", L"Macro", L"宏" } }) {
        SCOPED_TRACE(mode.name);
        // The language is set before the dialog is created, so all of its texts start out in
        // English.
        SetCurrentLanguageId(kLanguageEnglish);
        RunDialog([&](CustomKeyDlg& dialog) {
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), mode.englishTitle);
            for (HostRow const& host : hostRows) {
                ChooseType(dialog, host.row);
                EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), host.english);
            }
            Capture(dialog, std::string("custom-key-") + mode.name + "-switch-profile-en.png");
            ChooseType(dialog, 0);
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), mode.englishTitle) << "back to the mode's name";

            // A live language switch: every text follows, the choice stays.
            ChooseType(dialog, 1);
            SetCurrentLanguageId(kLanguageChineseSimplified);
            dialog.ReloadTexts();
            m_driver.RunUntilIdle();
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), L"启动程序");
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdBrowse), Text(3405));
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdProgramName), Text(3407));
            auto* types = dynamic_cast<MComboBox*>(dialog.GetControl(CustomKeyDlg::kIdTypeList));
            ASSERT_NE(types, nullptr);
            // The type list is retitled too. Item 0 carries the mode's own name, and item 4 the
            // last host function.
            EXPECT_EQ(types->GetItemText(0), CString(mode.chineseTitle));
            EXPECT_EQ(types->GetItemText(4), CString(L"切换配置"));
            EXPECT_EQ(dialog.FunctionType(), FuncLaunchProgram);
            Capture(dialog, std::string("custom-key-") + mode.name + "-launch-program-zh.png");
            for (HostRow const& host : hostRows) {
                ChooseType(dialog, host.row);
                EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), host.chinese);
            }
            ChooseType(dialog, 0);
            EXPECT_EQ(TitleOf(dialog, CustomKeyDlg::kIdTitle), mode.chineseTitle);
        }, mode.mode);
    }
    // Restores English, so tests after this one do not start in Chinese.
    SetCurrentLanguageId(kLanguageEnglish);
}
