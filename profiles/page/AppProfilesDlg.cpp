/*
 * Builds and drives the dialog that edits which applications switch to one profile. InitUI lays
 * out, in fixed pixel rows from the top, the rule list with Remove, either the running-application
 * picker or a hint, the typed-name field, two check boxes placed from the bottom, and Save.
 * OnMessage routes clicks to handlers that change the AppProfileEditor held by value; after each
 * change the list is rebuilt from m_editor.Rules(). Nothing is stored until the editor's Save
 * succeeds, which sets m_saved before ending with OK.
 */
#include "profiles/page/AppProfilesDlg.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/PageLayout.h"

#include <lumoui/Area.h>
#include <lumoui/CheckButtons.h>
#include <lumoui/DListBox.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MText.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Layout in client pixels; lists and the edit field end kButtonWidth plus 20 before the right
// margin to leave room for the buttons beside them.
constexpr int kMargin = 30;
constexpr int kButtonWidth = 130;
constexpr int kRowHeight = 38;
constexpr int kLabelHeight = 24;
constexpr ARGB kHintColor = 0xFFB4C8DC;
constexpr int kListRowHeight = 28;
constexpr int kListFontSize = 14;

// Ids of the dialog's texts, looked up through DialogText.
constexpr int kTextTitle = 3351;
constexpr int kTextRulesLabel = 3352;
constexpr int kTextRunningLabel = 3353;
constexpr int kTextAdd = 3354;
constexpr int kTextRemove = 3355;
constexpr int kTextTypedLabel = 3356;
constexpr int kTextDefault = 3357;
constexpr int kTextSwitching = 3358;
constexpr int kTextUnavailable = 3359;
constexpr int kTextInvalid = 3360;
constexpr int kTextDuplicate = 3361;
constexpr int kTextFull = 3362;
constexpr int kTextNotStored = 3363;
constexpr int kTextSave = 3364;
constexpr int kTextNoRunning = 3365;

}

AppProfilesDlg::AppProfilesDlg(AppProfileEditor editor, std::wstring profileName, bool available, std::vector<AppChoice> choices, ModalRunner runner)
    : m_editor(std::move(editor))
    , m_profileName(std::move(profileName))
    , m_available(available)
    , m_choices(std::move(choices))
    , m_runner(std::move(runner))
{
}

bool AppProfilesDlg::CreateDialog(MWindow* parent) { return CreateOver(parent, L"AppProfilesDlg", CSize(kWidth, kHeight)); }

// Each button gets the shared apply image and centred text; the result is null when the control is
// not an MControlFont, and callers ignore it.
MControlFont* AppProfilesDlg::AddButton(unsigned id, CRect rect, int text)
{
    std::wstring const title = DialogText(text);
    auto* button = dynamic_cast<MControlFont*>(CreateControl(L"MButton", id, rect, title.c_str()));
    if (button) {
        button->SetImage(L"btn_apply.png", 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    return button;
}

void AppProfilesDlg::InitUI(CRect client)
{
    int const w = client.Width();
    int const h = client.Height();
    // Without a profile name the caption is the title alone; otherwise title, a spaced em dash and
    // the name.
    BuildCaption(client, m_profileName.empty() ? DialogText(kTextTitle) : DialogText(kTextTitle) + L" \u2014 " + m_profileName);
    BuildRules(w);
    BuildRunning(w);
    BuildTyped(w);
    // The check boxes sit at h - 112 and h - 78, above Save at h - 50.
    BuildChecks(w, h);
    AddButton(kIdSave, CRect(w - 170, h - 50, w - 50, h - 12), kTextSave);
}

void AppProfilesDlg::BuildRules(int w)
{
    std::wstring const label = DialogText(kTextRulesLabel);
    CreateControl(L"MText", kIdRulesLabel, CRect(kMargin, 62, w - kMargin, 62 + kLabelHeight), label.c_str());
    // With w 600: 600 - 30 - 130 - 20 = 420, leaving 20 pixels before the buttons at 440.
    int const listRight = w - kMargin - kButtonWidth - 20;
    // A list lives in a panel.
    CRect const listRect(kMargin, 90, listRight, 210);
    // The frame and the panel cover the same rectangle; the list itself is created inside the
    // panel.
    if (auto* frame = dynamic_cast<CArea*>(CreateControl(L"CArea", kIdRulesFrame, listRect)))
        frame->SetTransparent(30, 30, kBandColor);
    // Runs before the PageLayout control is created by name below.
    RegisterPageLayout();
    if (auto* panel = dynamic_cast<MPanel*>(CreateControl(L"PageLayout", kIdRulesPanel, listRect)))
        m_rules = dynamic_cast<DListBox*>(panel->CreateControl(L"DListBox", kIdRules, listRect, L"", 1, 1));
    // m_rules stays null if the panel or the list was not created; every later use checks it.
    if (m_rules) {
        m_rules->SetItemHeight(kListRowHeight);
        m_rules->SetFontWidth(kListFontSize);
    }
    AddButton(kIdRemove, CRect(w - kMargin - kButtonWidth, 90, w - kMargin, 90 + kRowHeight), kTextRemove);
    ShowRules();
}

void AppProfilesDlg::BuildRunning(int w)
{
    std::wstring const label = DialogText(kTextRunningLabel);
    CreateControl(L"MText", kIdRunningLabel, CRect(kMargin, 222, w - kMargin, 222 + kLabelHeight), label.c_str());
    int const listRight = w - kMargin - kButtonWidth - 20;
    // Without a watcher the hint says the desktop cannot tell; with one but no running windows it
    // says there are none. Either way no picker or Add button exists and m_running stays null.
    if (!m_available || m_choices.empty()) {
        std::wstring const text = DialogText(m_available ? kTextNoRunning : kTextUnavailable);
        if (auto* hint = dynamic_cast<MText*>(CreateControl(L"MText", kIdUnavailable, CRect(kMargin, 248, w - kMargin, 296), text.c_str()))) {
            hint->SetWordBreak(true);
            hint->SetTextColor(kHintColor);
        }
        return;
    }
    m_running = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kIdRunning, CRect(kMargin, 250, listRight, 250 + kRowHeight)));
    if (m_running) {
        m_running->SetImage(L"img_combobox.png", 4);
        for (std::size_t i = 0; i < m_choices.size(); ++i)
            m_running->AddItem(m_choices[i].text.c_str(), static_cast<long>(i));
        m_running->SetCurSel(0);
    }
    AddButton(kIdAddRunning, CRect(w - kMargin - kButtonWidth, 250, w - kMargin, 250 + kRowHeight), kTextAdd);
}

void AppProfilesDlg::BuildTyped(int w)
{
    std::wstring const label = DialogText(kTextTypedLabel);
    CreateControl(L"MText", kIdTypedLabel, CRect(kMargin, 302, w - kMargin, 302 + kLabelHeight), label.c_str());
    int const editRight = w - kMargin - kButtonWidth - 20;
    m_typed = dynamic_cast<MEdit*>(CreateControl(L"MEdit", kIdTyped, CRect(kMargin, 330, editRight, 330 + kRowHeight)));
    // The field cannot take more characters than a rule name may hold.
    if (m_typed)
        m_typed->SetLimitText(static_cast<int>(AppRules::kMaxNameLength));
    AddButton(kIdAddTyped, CRect(w - kMargin - kButtonWidth, 330, w - kMargin, 330 + kRowHeight), kTextAdd);
}

void AppProfilesDlg::BuildChecks(int w, int h)
{
    // Captures w by reference; each box starts from the editor's current state.
    auto check = [&](unsigned id, int text, int top, bool on) {
        std::wstring const title = DialogText(text);
        auto* box = dynamic_cast<CCheckButton*>(CreateControl(L"CCheckButton", id, CRect(kMargin, top, w - 200, top + 28), title.c_str()));
        if (box) {
            box->SetImage(L"btn_checkbox.png", 6);
            box->SetCheck(on ? 1 : 0);
        }
        return box;
    };
    m_default = check(kIdDefault, kTextDefault, h - 112, m_editor.Rules().isDefault);
    m_switching = check(kIdSwitching, kTextSwitching, h - 78, m_editor.SwitchingOn());
}

LRESULT AppProfilesDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM lParam)
{
    // Only clicks and key toggles are handled; for the check boxes lParam carries the new state,
    // nonzero when ticked.
    if (code != NOTIFY_CLICK && code != NOTIFY_KEYTOGGLE)
        return 0;
    switch (id) {
    case kIdRemove: RemoveSelected(); return 1;
    case kIdAddRunning: AddRunning(); return 1;
    case kIdAddTyped: AddTyped(); return 1;
    case kIdDefault: m_editor.SetDefault(lParam != 0); return 1;
    case kIdSwitching: m_editor.SetSwitching(lParam != 0); return 1;
    case kIdSave: Save(); return 1;
    case kIdCloseButton: DoCancel(); return 1;
    default: return 0;
    }
}

void AppProfilesDlg::ShowRules()
{
    if (!m_rules)
        return;
    // The list is rebuilt in Rules().apps order, so a selected row is the index RemoveSelected
    // passes to the editor.
    m_rules->DeleteAllItems();
    long index = 0;
    for (std::wstring const& app : m_editor.Rules().apps)
        m_rules->AddItem(app.c_str(), index++);
    m_rules->UpdateControl(1, 0);
}

bool AppProfilesDlg::AddName(std::wstring const& name)
{
    int refusal = 0;
    switch (m_editor.Add(name)) {
    case AppProfileEditor::AddStatus::Added: ShowRules(); return true;
    case AppProfileEditor::AddStatus::Invalid: refusal = kTextInvalid; break;
    case AppProfileEditor::AddStatus::Duplicate: refusal = kTextDuplicate; break;
    case AppProfileEditor::AddStatus::Full: refusal = kTextFull; break;
    }
    // The refusal is shown modally through m_runner and the name is not added.
    ShowMessageBox(refusal, this, kTextTitle, kMessageBoxOk, m_runner);
    return false;
}

void AppProfilesDlg::AddRunning()
{
    // With the hint shown, m_running is null, the index is -1 and nothing is added.
    int const index = m_running ? m_running->GetCurSel() : -1;
    if (index >= 0 && index < static_cast<int>(m_choices.size()))
        (void)AddName(m_choices[static_cast<std::size_t>(index)].name);
}

void AppProfilesDlg::AddTyped()
{
    if (!m_typed)
        return;
    // A name that was taken leaves the field empty for the next one.
    if (AddName(m_typed->GetEditText()))
        m_typed->SetEditText(L"");
}

void AppProfilesDlg::RemoveSelected()
{
    int const row = m_rules ? m_rules->GetCurSel() : -1;
    // The editor decides whether the row is valid; the list is redrawn only when it removed one.
    if (row >= 0 && m_editor.Remove(static_cast<std::size_t>(row)))
        ShowRules();
}

void AppProfilesDlg::Save()
{
    // On failure the dialog stays open with the edits kept, so the user can try again or close.
    if (!m_editor.Save()) {
        ShowMessageBox(kTextNotStored, this, kTextTitle, kMessageBoxOk, m_runner);
        return;
    }
    // m_saved is set before DoOK, so Saved() reads true once the modal run returns.
    m_saved = true;
    DoOK();
}

}
