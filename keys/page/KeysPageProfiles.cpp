// The profile list of the key page: fill, add, delete, rename and select.
#include "keys/page/KeysPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/WindowMessageTable.h"
#include "platform/UiLanguage.h"
#include "profiles/page/ProfileFileActions.h"

#include <lumoui/DListBox.h>
#include <lumoui/KeyboardCtrl.h>
#include <lumoui/MEdit.h>
#include <lumoui/MenuWnd.h>
#include <lumoui/Messages.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr int kTextProfileWord = 65;
constexpr int kTextProfilesFull = 295;
constexpr int kTextDeleteQuestion = 290;
constexpr int kTextDeleteTitle = 291;
constexpr int kTextBadName = 330;
constexpr int kTextBadNameTitle = 33;
constexpr int kTextRenameProfile = 29;
constexpr int kTextDeleteProfile = 30;
constexpr int kTextApplications = 3350;

// A profile button: its control id, its image and the text id of its tooltip.
struct ProfileButton {
    unsigned id;
    wchar_t const* image;
    int tooltip;
};
// Ordered by id. Notifications take 60–62 as one range and 63–64 as another, and LayoutContent
// walks 60–64.
constexpr ProfileButton kProfileButtons[] = {
    { KeysPage::kIdAddProfile, L"imgbtn_add.png", 28 },
    { KeysPage::kIdDeleteProfile, L"imgbtn_del.png", 30 },
    { KeysPage::kIdRenameProfile, L"imgbtn_edit.png", 29 },
    { KeysPage::kIdImportProfile, L"imgbtn_import.png", 26 },
    { KeysPage::kIdExportProfile, L"imgbtn_export.png", 27 },
};

}

void KeysPage::BuildProfileControls(MPanel& container)
{
    for (ProfileButton const& button : kProfileButtons) {
        if (auto* control = dynamic_cast<MControlFont*>(container.CreateControl(L"MButton", button.id, CRect(), L"", 1, 1)))
            control->SetImage(button.image, 4);
    }
    // The list rows can be edited in place, which RenameSelectedProfile opens.
    m_list = dynamic_cast<DListBox*>(container.CreateControl(L"DListBox", kIdProfileList, CRect(), L"", 1, 1));
    if (m_list) {
        m_list->EnableEdit(1);
        m_list->SetEditImage(L"img_edit.png", 1);
        m_list->SetImage(L"icon//icon_circle.png", 2);
    }
}

void KeysPage::ReloadProfileTexts()
{
    for (ProfileButton const& button : kProfileButtons) {
        if (MControl* control = m_container ? m_container->GetControl(button.id) : nullptr)
            control->SetTooltip(DialogText(button.tooltip).c_str());
    }
    // The rows show the word for profile of the new language.
    if (m_profiles && m_list) {
        // The list is rebuilt only when it already exists. The current profile is shown selected
        // again, so the user's choice survives a language change.
        m_profiles = std::make_unique<ProfileList>(m_host.Database(), GetCurrentLanguageId(), DialogText(kTextProfileWord));
        m_profiles->Fill();
        ShowProfileRows(m_host.CurrentProfile());
    }
}

void KeysPage::AddProfileNotifications(NotificationTable& table)
{
    // One handler covers add, delete and rename, dispatched by id.
    table.Add(kIdAddProfile, kIdRenameProfile, NotificationTable::kAnyCode, [this](unsigned id, unsigned code, WPARAM, LPARAM) {
        if (!IsButtonPress(code))
            return;
        if (id == kIdAddProfile)
            AddNewProfile();
        else if (id == kIdDeleteProfile)
            DeleteSelectedProfile();
        else
            RenameSelectedProfile();
    });
    // A new ProfileFileActions is made for each press.
    table.Add(kIdImportProfile, kIdExportProfile, NotificationTable::kAnyCode, [this](unsigned id, unsigned code, WPARAM, LPARAM) {
        if (!IsButtonPress(code) || !m_list)
            return;
        ProfileFileActions files(m_host);
        if (id == kIdImportProfile) {
            (void)files.ImportProfile();
            return;
        }
        // With no row selected, export gets profile 0 and an empty name.
        int const row = m_list->GetCurSel();
        (void)files.ExportProfile(row < 0 ? 0 : m_list->GetCurData(), row < 0 ? std::wstring() : m_list->GetItemText(row));
    });
    // For NOTIFY_EDITEND, lParam is the row whose edit ended.
    table.Add(kIdProfileList, NotificationTable::kAnyCode, [this](unsigned, unsigned code, WPARAM, LPARAM lParam) {
        if (code == NOTIFY_CLICK)
            SelectProfile();
        else if (code == NOTIFY_EDITEND)
            OnProfileRenamed(static_cast<int>(lParam));
        else if (code == NOTIFY_RBUTTONUP)
            ShowProfileMenu();
    });
    // Posted by OnProfileRenamed, so this box opens only after the list has finished ending its
    // edit.
    m_host.WindowMessages().Add(kMsgRenameRefused, [this](WPARAM, LPARAM) {
        (void)m_host.ShowMessage(kTextBadName, kTextBadNameTitle, kMessageBoxOk);
        return LRESULT { 0 };
    });
    // The applications entry needs a selected row, since it passes that row's profile id and text.
    m_host.WindowMessages().Add(kMsgProfileMenuCommand, [this](WPARAM, LPARAM lParam) {
        if (lParam == kProfileDelete)
            DeleteSelectedProfile();
        else if (lParam == kProfileRename)
            RenameSelectedProfile();
        else if (lParam == kProfileApplications && m_list && m_list->GetCurSel() >= 0)
            (void)m_appSwitching->EditApplications(m_list->GetCurData(), m_list->GetItemText(m_list->GetCurSel()));
        return LRESULT { 0 };
    });
    // Made here, after all the page's handlers are added; AddMessages adds this object's own
    // window messages. A profile chosen by the active application comes back through
    // SwitchToProfile.
    m_appSwitching = std::make_unique<AppProfileSwitching>(m_host, [this](int profile) { SwitchToProfile(profile); });
    m_appSwitching->AddMessages();
}

void KeysPage::FillProfileList()
{
    m_profiles = std::make_unique<ProfileList>(m_host.Database(), GetCurrentLanguageId(), DialogText(kTextProfileWord));
    // Fill returns the current profile id; only a positive one becomes the host's current profile.
    int const current = m_profiles->Fill();
    if (current > 0)
        m_host.SetCurrentProfile(current);
    ShowProfileRows(current);
    // Null when notifications have not been added yet, and then nothing follows the active window.
    if (m_appSwitching)
        m_appSwitching->Follow();
}

void KeysPage::ShowProfileRows(int current)
{
    if (!m_list || !m_profiles)
        return;
    // An open edit is closed before its row could be deleted.
    m_list->HideEdit();
    m_list->DeleteAllItems();
    for (ProfileRow const& row : m_profiles->Rows())
        m_list->AddString(row.text.c_str(), row.id, -1);
    // The row is chosen by profile id, not by index.
    m_list->SetCurData(current);
    m_list->UpdateControl(1, 0);
}

void KeysPage::AddNewProfile()
{
    if (!m_profiles || !m_list)
        return;
    auto const result = m_profiles->Add();
    // A full list gets a message box; any other status except Added ends silently.
    if (result.status == ProfileList::AddStatus::Full) {
        (void)m_host.ShowMessage(kTextProfilesFull, kTextProfileWord, kMessageBoxOk);
        return;
    }
    if (result.status != ProfileList::AddStatus::Added)
        return;
    // The new row is appended to the list control instead of refilling it, using the index Add
    // returned.
    ProfileRow const& row = m_profiles->Rows()[static_cast<size_t>(result.row)];
    m_list->AddString(row.text.c_str(), row.id, -1);
    m_list->SetCurSel(result.row);
    m_host.SetCurrentProfile(m_profiles->Select(result.row));
    m_selectedKey = 0;
    RefreshKeyPage();
    // The new profile's key map is written with the wait dialog.
    PushKeyMap();
}

void KeysPage::DeleteSelectedProfile()
{
    if (!m_profiles || !m_list)
        return;
    int const row = m_list->GetCurSel();
    // The last remaining profile cannot be deleted, and a row must be selected.
    if (m_list->GetItemCount() <= 1 || row < 0)
        return;
    // An answer of 2 ends here; any other answer goes on to delete.
    if (m_host.ShowMessage(kTextDeleteQuestion, kTextDeleteTitle, kMessageBoxYesNo) == 2)
        return;
    auto const result = m_profiles->Delete(row);
    if (result.status != ProfileList::DeleteStatus::Deleted)
        return;
    // result.row is the row that takes over the selection.
    m_list->DeleteItem(row);
    m_list->SetCurSel(result.row);
    m_list->UpdateControl(1, 0);
    // The deleted profile may have been the active one.
    m_host.SetCurrentProfile(m_profiles->Select(result.row));
    m_selectedKey = 0;
    RefreshKeyPage();
    // Task 6 clears the keyboard's key functions before it writes the new
    // profile's, so nothing of the deleted profile stays on the keyboard.
    m_host.QueueTaskAndWait(kTaskWriteKeyMap);
}

void KeysPage::RenameSelectedProfile()
{
    if (!m_list || m_list->GetCurSel() < 0)
        return;
    m_list->ShowEdit();
    // Typing and pasting stop at the longest name that is stored.
    if (MEdit* edit = m_list->GetEditControl())
        edit->SetLimitText(static_cast<int>(ProfileList::kMaxNameLength));
    m_list->UpdateControl(1, 0);
}

void KeysPage::OnProfileRenamed(int row)
{
    if (!m_profiles || !m_list || row < 0 || row >= m_list->GetItemCount())
        return;
    std::wstring const typed = m_list->GetItemText(row);
    // Rename returns the text to show, so the row is rewritten whether the name was taken or
    // refused.
    auto const result = m_profiles->Rename(row, typed);
    m_list->ModifyItemString(row, result.text.c_str());
    m_list->UpdateControl(1, 0);
    // The list is still ending the edit: the message box follows once it
    // has finished, so no modal loop runs inside the list's own handling.
    if (result.status == ProfileList::RenameStatus::Refused)
        m_host.MainWindow().PostMessageW(kMsgRenameRefused);
}

void KeysPage::SelectProfile()
{
    if (!m_profiles || !m_list)
        return;
    int const row = m_list->GetCurSel();
    // With no row selected, keys cannot be clicked on the picture.
    if (row < 0) {
        if (m_keyboard)
            m_keyboard->SetEnabled(0);
        return;
    }
    if (m_keyboard)
        m_keyboard->SetEnabled(1);
    // The key map is written only when the row gave a profile.
    if (MakeRowCurrent(row))
        PushKeyMap();
}

bool KeysPage::MakeRowCurrent(int row)
{
    int const profile = m_profiles->Select(row);
    // Select returns the row's profile id; 0 or less means the row has none.
    if (profile <= 0)
        return false;
    m_host.SetCurrentProfile(profile);
    m_selectedKey = 0;
    RefreshKeyPage();
    return true;
}

bool KeysPage::SwitchToProfile(int profile)
{
    if (!m_list || !m_profiles)
        return false;
    // RowOf is negative for an unknown profile; the list is filled once more and then the switch
    // gives up.
    int row = m_profiles->RowOf(profile);
    if (row < 0) {
        // Stored meanwhile by another process (an import from the command line).
        m_profiles->Fill();
        // While refilling, the rows keep the current profile selected.
        ShowProfileRows(m_host.CurrentProfile());
        row = m_profiles->RowOf(profile);
    }
    if (row < 0)
        return false;
    // Any open edit is closed and the row is selected before the profile becomes current, so list
    // and page agree.
    m_list->HideEdit();
    m_list->SetCurSel(row);
    m_list->UpdateControl(1, 0);
    if (m_keyboard)
        m_keyboard->SetEnabled(1);
    if (!MakeRowCurrent(row))
        return false;
    // No wait dialog: the user is in another program. A key-map write that
    // is still waiting reads the new profile when it runs.
    if (!m_host.TaskWaiting(kTaskWriteKeyMap))
        m_host.QueueTask(kTaskWriteKeyMap);
    return true;
}

// Queued with the wait dialog.
void KeysPage::PushKeyMap() { m_host.QueueTaskAndWait(kTaskWriteKeyMap); }

void KeysPage::ShowProfileMenu()
{
    if (!m_list || m_list->GetCurSel() < 0)
        return;
    // This PageMenu is separate from the key menu's, so opening it replaces only an earlier
    // profile menu.
    MenuWnd* menu = m_profileMenu.Open(m_host.MainWindow(), kMsgProfileMenuCommand);
    if (!menu)
        return;
    menu->AddMenu(DialogText(kTextRenameProfile), kProfileRename);
    menu->AddMenu(DialogText(kTextDeleteProfile), kProfileDelete);
    menu->AddMenu(DialogText(kTextApplications), kProfileApplications);
}

}
