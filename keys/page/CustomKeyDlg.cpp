/*
 * A modal dialog that sets a custom function for the selected key through CustomKeyChoice. A type
 * list picks the function type; a value list, a text field, and a browse button with a
 * program-name row share one slot, and only the control that fits the current type is shown.
 * Choosing a type, picking a program or reloading texts refreshes those controls from the choice.
 * Confirm hands the value to the choice and either closes the dialog after a save or shows the
 * refusal message.
 */
#include "keys/page/CustomKeyDlg.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "keys/KeyCodes.h"

#include <lumoui/Area.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MText.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr int kTextChoose = 204;
constexpr int kTextBrowse = 3405;
constexpr int kTextChooseProgram = 3406;
constexpr int kTextNoProgramChosen = 3407;
constexpr int kTextProgramsFilter = 3408;
constexpr int kTextAllFilesFilter = 3409;
constexpr int kFieldLimit = 1024;
constexpr ARGB kHintColor = 0xFF8A96A8;
constexpr ARGB kValueColor = 0xFFFFFFFF;

// The choices' slot right of the type list, and the row below it that shows
// the chosen program.
CRect ValueSlot() { return CRect(410, 160, 610, 198); }
CRect ProgramRow() { return CRect(200, 212, 610, 242); }

}

CustomKeyDlg::CustomKeyDlg(CustomKeyChoice choice, ModalRunner runner, FileDialogs& files)
    : m_choice(std::move(choice))
    , m_runner(std::move(runner))
    , m_files(files)
{
}

bool CustomKeyDlg::CreateDialog(MWindow* parent) { return CreateOver(parent, L"CustomKeyDlg", CSize(kWidth, kHeight)); }

void CustomKeyDlg::InitUI(CRect client)
{
    int const w = client.Width();
    int const h = client.Height();
    BuildCaption(client, DialogText(m_choice.TitleText()));

    // The frame and the key label share one rectangle; the label is created after the frame and
    // shows the selected key's code name.
    if (auto* frame = dynamic_cast<CArea*>(CreateControl(L"CArea", kIdKeyFrame, CRect(50, 130, 170, 198))))
        frame->SetTransparent(30, 30, kBandColor);
    std::wstring const key = KeyCodeLabel(m_choice.Selection().key);
    if (auto* label = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdKeyLabel, CRect(50, 130, 170, 198), key.c_str()))) {
        label->SetFontWidth(16);
        label->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    std::wstring const choose = DialogText(kTextChoose);
    CreateControl(L"MText", kIdTypeLabel, CRect(200, 130, 320, 160), choose.c_str());

    // Each row carries its function type as item data, in FunctionTypes order, which OnTypeChosen
    // relies on when it maps a row index back to a type.
    if (auto* types = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kIdTypeList, CRect(200, 160, 400, 198)))) {
        types->SetImage(L"img_combobox.png", 4);
        for (int type : m_choice.FunctionTypes())
            types->AddItem(DialogText(CustomKeyChoice::TypeTextOf(type)).c_str(), type);
        types->SetCurSel(0);
    }
    // ShowValueControls needs every value control to exist, so they are all created in the same
    // slot first.
    CreateValueControls(ValueSlot());
    ShowValueControls();
    std::wstring const confirm = DialogText(kTextConfirm);
    if (auto* button = dynamic_cast<MControlFont*>(CreateControl(L"MButton", kIdConfirm, CRect(w - 170, h - 50, w - 50, h - 12), confirm.c_str()))) {
        button->SetImage(L"btn_apply.png", 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}

void CustomKeyDlg::CreateValueControls(CRect const& slot)
{
    if (auto* values = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kIdValueList, slot)))
        values->SetImage(L"img_combobox.png", 4);
    if (auto* field = dynamic_cast<MEdit*>(CreateControl(L"MEdit", kIdValueField, slot))) {
        field->SetBackImage(L"img_edit.png", 1, 6);
        field->SetLimitText(kFieldLimit);
        field->SetFontWidth(14);
    }
    std::wstring const browse = DialogText(kTextBrowse);
    if (auto* button = dynamic_cast<MControlFont*>(CreateControl(L"MButton", kIdBrowse, slot, browse.c_str()))) {
        button->SetImage(L"btn_secondary.png", 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    if (auto* name = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdProgramName, ProgramRow()))) {
        name->SetFontWidth(14);
        name->SetAlignment(DT_LEFT, DT_VCENTER);
    }
}

void CustomKeyDlg::ShowTitle() { ReloadCaption(DialogText(m_choice.TitleText())); }

void CustomKeyDlg::FillValueList(int row)
{
    // The entries are fetched again on every fill, so m_entries stays in step with the rows
    // Confirm indexes. A row out of range falls back to 0, and an empty list gets no selection.
    m_entries = m_choice.Entries();
    auto* values = dynamic_cast<MComboBox*>(GetControl(kIdValueList));
    if (!values)
        return;
    values->DelAllItems();
    for (CustomKeyEntry const& entry : m_entries)
        values->AddItem(entry.text.c_str(), entry.value);
    if (!m_entries.empty())
        values->SetCurSel(row >= 0 && row < static_cast<int>(m_entries.size()) ? row : 0);
}

void CustomKeyDlg::ShowProgramName()
{
    if (auto* name = dynamic_cast<MControlFont*>(GetControl(kIdProgramName))) {
        name->SetTitle(m_program.empty() ? DialogText(kTextNoProgramChosen) : m_program);
        // With no program chosen, the row shows a hint text in the dim hint color instead of a
        // path.
        name->SetTextColor(m_program.empty() ? kHintColor : kValueColor);
    }
}

void CustomKeyDlg::ShowValueControls()
{
    // Each call refills the list at row 0 and clears the text field, so changing the type or
    // picking a program discards any value already entered.
    FillValueList(0);
    bool const program = m_choice.TakesProgram();
    bool const typed = m_choice.TakesText();
    if (MControl* values = GetControl(kIdValueList))
        values->SetVisible(!program && !typed, 1);
    if (auto* field = dynamic_cast<MEdit*>(GetControl(kIdValueField))) {
        field->SetEditText(L"");
        field->SetVisible(typed, 1);
    }
    if (MControl* browse = GetControl(kIdBrowse))
        browse->SetVisible(program, 1);
    ShowProgramName();
    if (MControl* name = GetControl(kIdProgramName))
        name->SetVisible(program, 1);
}

void CustomKeyDlg::OnTypeChosen(int index)
{
    auto const types = m_choice.FunctionTypes();
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    // The controls are rebuilt only when SetFunctionType returns true.
    if (m_choice.SetFunctionType(types[static_cast<size_t>(index)])) {
        ShowTitle();
        ShowValueControls();
    }
}

void CustomKeyDlg::ReloadTexts()
{
    ShowTitle();
    struct Label {
        unsigned id;
        int text;
    };
    for (Label const label : { Label { kIdTypeLabel, kTextChoose }, Label { kIdBrowse, kTextBrowse }, Label { kIdConfirm, kTextConfirm } }) {
        if (auto* control = dynamic_cast<MControlFont*>(GetControl(label.id)))
            control->SetTitle(DialogText(label.text));
    }
    if (auto* types = dynamic_cast<MComboBox*>(GetControl(kIdTypeList))) {
        auto const list = m_choice.FunctionTypes();
        for (size_t row = 0; row < list.size(); ++row)
            types->SetItemText(static_cast<int>(row), DialogText(CustomKeyChoice::TypeTextOf(list[row])).c_str());
    }
    auto* values = dynamic_cast<MComboBox*>(GetControl(kIdValueList));
    // The current value row is passed back so it survives the refill. The type rows are retitled
    // in place, so their selection stays as well.
    FillValueList(values ? values->GetCurSel() : 0);
    ShowProgramName();
    Invalidate();
}

void CustomKeyDlg::ChooseProgram()
{
    FileRequest request;
    request.title = DialogText(kTextChooseProgram);
    request.filters = { { DialogText(kTextProgramsFilter), { L"*" } }, { DialogText(kTextAllFilesFilter), { L"*" } } };
    if (!m_program.empty())
        request.folder = m_program.substr(0, m_program.find_last_of(L'/') + 1);
    if (auto const path = m_files.ChooseFileToOpen(request)) {
        m_program = *path;
        ShowValueControls();
    }
}

LRESULT CustomKeyDlg::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM)
{
    // Only clicks and key toggles are handled; for the type list, wParam carries the chosen row. A
    // return of 1 means the message was handled.
    if (code != NOTIFY_CLICK && code != NOTIFY_KEYTOGGLE)
        return 0;
    switch (id) {
    case kIdTypeList:
        OnTypeChosen(static_cast<int>(wParam));
        return 1;
    case kIdBrowse:
        ChooseProgram();
        return 1;
    case kIdConfirm:
        Confirm();
        return 1;
    case kIdCloseButton:
        DoCancel();
        return 1;
    default:
        return 0;
    }
}

void CustomKeyDlg::Confirm()
{
    CustomKeyChoice::ConfirmStatus status = CustomKeyChoice::ConfirmStatus::NothingChosen;
    if (m_choice.TakesProgram()) {
        status = m_choice.ConfirmTyped(m_program);
    } else if (m_choice.TakesText()) {
        auto* field = dynamic_cast<MEdit*>(GetControl(kIdValueField));
        status = m_choice.ConfirmTyped(field ? std::wstring(field->GetEditText()) : std::wstring());
    } else {
        auto* values = dynamic_cast<MComboBox*>(GetControl(kIdValueList));
        int const index = values ? values->GetCurSel() : -1;
        // With no value row selected, the list path returns without a message and the dialog stays
        // open.
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            return;
        status = m_choice.Confirm(m_entries[static_cast<size_t>(index)]);
    }
    if (status == CustomKeyChoice::ConfirmStatus::Saved) {
        // m_saved is set before DoOK.
        m_saved = true;
        DoOK();
        return;
    }
    Refuse(status);
}

void CustomKeyDlg::Refuse(CustomKeyChoice::ConfirmStatus status)
{
    // NothingChosen and Failed say nothing: the store logged what failed,
    // and the dialog stays for another try.
    if (int const message = CustomKeyChoice::MessageTextOf(status))
        ShowMessageBox(message, this, CustomKeyChoice::TypeTextOf(m_choice.FunctionType()), kMessageBoxOk, m_runner);
}

}
