// The dialog of a profile's applications: what it shows, what its buttons
// and ticks change, what Save stores, and the text shown where the desktop
// does not tell the active application.
#include "MainWindowFixture.h"

#include "profiles/ProfileList.h"
#include "profiles/page/AppProfilesDlg.h"

#include <lumoui/CheckButtons.h>
#include <lumoui/DListBox.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MText.h>

#include <test_support/Paths.h>

using namespace MainWindowTest;

namespace {

// Each test gets its own profile database in a temporary folder and a memory settings store; the
// modal script hands the dialog under test to `m_dialogScript` and dismisses every other box with
// Escape.
class AppProfilesDialog : public MainWindowFixture {
protected:
    AppProfilesDialog()
    {
        EXPECT_TRUE(m_profiles.OpenDatabase(m_profilesDir.path().wstring() + L"/", L"KB301"));
        // The list is thrown away at the end of the constructor, so only what filling it writes to
        // `m_profiles` is kept for the tests.
        ProfileList list(m_profiles, ProfileList::kLanguageEnglish, L"Profile");
        list.Fill();
        // The dialog's script runs before its loop; message boxes are answered with Escape.
        m_modalScript = [this](MDialog& box) {
            CString title;
            box.GetWindowTextW(title);
            // Only a window titled "AppProfilesDlg" with a script set runs the script; a message
            // box, or the dialog when no script is set, gets Escape.
            if (title == L"AppProfilesDlg" && m_dialogScript)
                m_dialogScript(dynamic_cast<AppProfilesDlg&>(box));
            else
                m_driver.KeyPress(box.GetSafeHwnd(), VK_ESCAPE);
        };
    }
    // The destructor body runs before members are destroyed, so the database is closed before
    // `m_profilesDir` removes its folder.
    ~AppProfilesDialog() override { m_profiles.CloseDatabase(); }

    // Reads the rules back from the database, not the dialog; a profile without an entry yields
    // default rules.
    AppRules StoredRules(int profile)
    {
        for (ProfileAppRules const& entry : LoadAppRules(m_profiles)) {
            if (entry.profile == profile)
                return entry.rules;
        }
        return {};
    }
    std::vector<std::wstring> Rows(AppProfilesDlg& dialog)
    {
        std::vector<std::wstring> rows;
        // A missing rules list gives no rows rather than a crash.
        auto* list = dynamic_cast<DListBox*>(dialog.GetControl(AppProfilesDlg::kIdRules));
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i));
        return rows;
    }
    void Press(MDialog& dialog, unsigned id)
    {
        // Running until idle lets the click's handler, and any message box it opens, finish before
        // the next check.
        ClickControl(dialog, id);
        m_driver.RunUntilIdle();
    }
    ModalRunner Runner()
    {
        // Sends the dialog's own modal boxes through the fixture, so they are recorded in
        // `m_modalTitles` and answered by `m_modalScript`.
        return [this](MDialog& dialog) { return RunModal(dialog); };
    }

    std::function<void(AppProfilesDlg&)> m_dialogScript;
    TestSupport::TempDir m_profilesDir;
    DeviceDatabase m_profiles;
    MemorySettingsStore m_store;
};

}

TEST_F(AppProfilesDialog, ShowsTheRulesAddsRemovesAndSavesThem)
{
    AppProfileEditor seed(m_profiles, m_store, 2);
    ASSERT_EQ(seed.Add(L"firefox"), AppProfileEditor::AddStatus::Added);
    ASSERT_TRUE(seed.Save());
    // The combo shows the first field, while the rule added is the second: "AlphaEdit", not its
    // window title.
    std::vector<AppChoice> const choices = { { L"AlphaEdit \u2014 Alpha window", L"AlphaEdit" }, { L"BetaView", L"BetaView" } };
    m_dialogScript = [&](AppProfilesDlg& dialog) {
        EXPECT_EQ(Rows(dialog), (std::vector<std::wstring> { L"firefox" }));
        auto* running = dynamic_cast<MComboBox*>(dialog.GetControl(AppProfilesDlg::kIdRunning));
        auto* list = dynamic_cast<DListBox*>(dialog.GetControl(AppProfilesDlg::kIdRules));
        auto* typed = dynamic_cast<MEdit*>(dialog.GetControl(AppProfilesDlg::kIdTyped));
        if (!running || !list || !typed)
            return ADD_FAILURE() << "a control is missing";
        EXPECT_EQ(running->GetItemText(0), choices[0].text);
        // The dialog is built with running applications available, so the note for desktops
        // without them is absent.
        EXPECT_EQ(dialog.GetControl(AppProfilesDlg::kIdUnavailable), nullptr);

        Press(dialog, AppProfilesDlg::kIdAddRunning);
        EXPECT_EQ(Rows(dialog), (std::vector<std::wstring> { L"firefox", L"AlphaEdit" }));
        // The same application again is refused with a message box.
        Press(dialog, AppProfilesDlg::kIdAddRunning);
        // The box opened for the duplicate is recorded after the dialog itself and closed with
        // Escape.
        EXPECT_EQ(m_modalTitles, (std::vector<CString> { L"AppProfilesDlg", L"MessageBox" }));
        EXPECT_EQ(Rows(dialog).size(), 2u);

        // Half the list's height minus 10 pixels above its centre lands in the first row,
        // selecting "firefox".
        m_driver.Click(dialog.GetSafeHwnd(), Centre(list) - CPoint(0, list->GetRect().Height() / 2 - 10));
        m_driver.RunUntilIdle();
        EXPECT_EQ(list->GetCurSel(), 0);
        Press(dialog, AppProfilesDlg::kIdRemove);
        EXPECT_EQ(Rows(dialog), (std::vector<std::wstring> { L"AlphaEdit" }));

        // The spaces around the typed class are trimmed, and the edit box is cleared after the
        // add.
        typed->SetEditText(L"  xedit ");
        Press(dialog, AppProfilesDlg::kIdAddTyped);
        EXPECT_EQ(Rows(dialog), (std::vector<std::wstring> { L"AlphaEdit", L"xedit" }));
        EXPECT_EQ(typed->GetEditText(), L"");

        m_driver.SaveCapture(dialog.GetSafeHwnd(), (TestSupport::build_dir() / "screenshots" / "app-profiles-dialog-test.png").wstring());
        // Default turns the stored `false` into `true`, and Switching turns following the active
        // application on in `m_store`.
        Press(dialog, AppProfilesDlg::kIdDefault);
        Press(dialog, AppProfilesDlg::kIdSwitching);
        EXPECT_EQ(StoredRules(2), (AppRules { { L"firefox" }, false })) << "nothing is stored before Save";
        Press(dialog, AppProfilesDlg::kIdSave);
    };
    AppProfilesDlg dialog(AppProfileEditor(m_profiles, m_store, 2), L"Profile 2", true, choices, Runner());
    ASSERT_TRUE(dialog.CreateDialog(nullptr));
    // Save ended the dialog within the script, before its loop ran.
    Runner()(dialog);
    // The stored rules keep the list's order after the removal and carry the Default tick.
    EXPECT_TRUE(dialog.Saved());
    EXPECT_EQ(StoredRules(2), (AppRules { { L"AlphaEdit", L"xedit" }, true }));
    EXPECT_TRUE(AppSwitchingOn(m_store));
}

TEST_F(AppProfilesDialog, SaysSoWhereTheDesktopDoesNotTellTheActiveApplication)
{
    // The `false` and the empty choice list leave the dialog without running applications, so it
    // shows the note and hides the combo and its Add button.
    AppProfilesDlg dialog(AppProfileEditor(m_profiles, m_store, 1), L"Profile 1", false, {}, Runner());
    ASSERT_TRUE(dialog.CreateDialog(nullptr));
    auto* text = dynamic_cast<MControlFont*>(dialog.GetControl(AppProfilesDlg::kIdUnavailable));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTitle(), Text(3359));
    EXPECT_EQ(dialog.GetControl(AppProfilesDlg::kIdRunning), nullptr);
    EXPECT_EQ(dialog.GetControl(AppProfilesDlg::kIdAddRunning), nullptr);
    // Typing a class still works there.
    EXPECT_NE(dialog.GetControl(AppProfilesDlg::kIdTyped), nullptr);
    // The capture is taken only after the dialog is shown and the driver has let it paint.
    dialog.ShowWindow(SW_SHOW);
    m_driver.RunUntilIdle();
    m_driver.SaveCapture(dialog.GetSafeHwnd(), (TestSupport::build_dir() / "screenshots" / "app-profiles-dialog-unavailable.png").wstring());
}
