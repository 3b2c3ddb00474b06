/*
 * Builds the macro tab's controls inside the page container, places them in fixed pixel columns,
 * and routes their notifications to handlers that read and write macros through m_store and the
 * host's database. The macro list keeps each macro's id as item data, and most handlers act on the
 * id that SelectedMacro reads from it. ShowMacro loads a macro's playback settings and events.
 * Every event edit rebuilds m_events from a vector and stores the whole list back. m_copiedMacro
 * is shared by CopyMacro, the right-click paste menu and ShowMacro, which clears it. BuildContent
 * must run before any handler, since several dereference m_macros and m_events unchecked.
 */
#include "keys/page/MacroPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/NotificationTable.h"
#include "app/pagekit/PopupWindows.h"
#include "app/pagekit/WindowMessageTable.h"
#include "keys/page/MacroKeyField.h"
#include "platform/KeyboardLayoutNames.h"
#include "store/DeviceDatabase.h"

#include <lumoui/DListBox.h>
#include <lumoui/GroupButtons.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MenuWnd.h>
#include <lumoui/WindowSystem.h>
#include <lumoui/MText.h>
#include <lumoui/RecordList.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Text ids resolved through DialogText; the named ones are reused across buttons, tooltips and
// message boxes.
constexpr int kTextNew = 311;
constexpr int kTextDelete = 312;
constexpr int kTextCopy = 31;
constexpr int kTextImport = 26;
constexpr int kTextExport = 27;
constexpr int kTextRename = 33;
constexpr int kTextDefaultName = 331;
constexpr int kTextEmptyName = 330;
constexpr int kTextForbiddenName = 621;
constexpr int kTextStoreFailed = 3110;
constexpr int kTextPlayTimes = 3121;
constexpr int kTextDelays = 3122;
constexpr int kTextEntryGroup = 3123;
constexpr int kTextSave = 329;
constexpr int kTextRecordingNow = 3120;
// Names of the two radio groups that BuildContent assigns: the three delay modes in one, the three
// entry kinds in the other.
constexpr wchar_t kDelayGroup[] = L"DELAY_TIME";
constexpr wchar_t kEntryGroup[] = L"MACRO_EVENT";
// Appended to the source macro's name before UniqueMacroName makes the copy's name distinct.
constexpr wchar_t kCopySuffix[] = L" -";
constexpr int kTextPaste = 32;
constexpr int kListMenuWidth = 160;
constexpr ARGB kLabelColor = 0xFF8FA3B8;

// Pairs a control id with the text id that titles it.
struct ButtonText {
    unsigned id;
    int text;
};
// Titles that ReloadTexts sets again on every call, covering buttons, radios and the three labels.
constexpr ButtonText kButtonTexts[] = {
    { MacroPage::kIdNewMacro, kTextNew }, { MacroPage::kIdDeleteMacro, kTextDelete },
    { MacroPage::kIdCopyMacro, kTextCopy }, { MacroPage::kIdImport, kTextImport },
    { MacroPage::kIdExport, kTextExport }, { MacroPage::kIdRename, kTextRename },
    { MacroPage::kIdDelayMeasured, 317 }, { MacroPage::kIdDelayNone, 318 }, { MacroPage::kIdDelayFixed, 319 },
    { MacroPage::kIdStartRecording, 321 }, { MacroPage::kIdStopRecording, 322 },
    { MacroPage::kIdStoreEvents, kTextSave }, { MacroPage::kIdEntryKey, 304 }, { MacroPage::kIdEntryMouse, 305 },
    { MacroPage::kIdEntryDelay, 306 }, { MacroPage::kIdInsertEvent, 310 },
    { MacroPage::kIdPlayTimesLabel, kTextPlayTimes }, { MacroPage::kIdDelayLabel, kTextDelays },
    { MacroPage::kIdEntryLabel, kTextEntryGroup },
};

// The controls that change the selected macro; off while recording or
// without a macro.
constexpr unsigned kEditingControls[] = {
    MacroPage::kIdDeleteMacro, MacroPage::kIdCopyMacro, MacroPage::kIdExport, MacroPage::kIdRename,
    MacroPage::kIdPlayTimes, MacroPage::kIdDelayMeasured, MacroPage::kIdDelayNone, MacroPage::kIdDelayFixed,
    MacroPage::kIdStartRecording, MacroPage::kIdEventUp, MacroPage::kIdEventDown, MacroPage::kIdEventDelete,
    MacroPage::kIdEventList, MacroPage::kIdStoreEvents, MacroPage::kIdInsertEvent, MacroPage::kIdApplyDelay,
};

}

// A null grab factory falls back to CreateKeyboardGrab. The recorder's naming lambda reaches
// m_layoutNames through this, so it must not run before m_layoutNames is constructed.
MacroPage::MacroPage(PageHost& host, GrabFactory grabs)
    : PageController(kIdPageMacros, kTextTabMacros)
    , m_host(host)
    , m_grabs(grabs ? std::move(grabs) : GrabFactory(CreateKeyboardGrab))
    , m_store(host.Database())
    , m_recorder([this](int vk) { return KeyDisplayName(vk, *m_layoutNames, true); })
    , m_layoutNames(CreateKeyboardLayoutNames())
{
    // Recorded keys arrive as a window message and are handed to OnRecordedKeys; returning 1 marks
    // the message handled.
    m_host.WindowMessages().Add(kMsgRecordedKeys, [this](WPARAM, LPARAM) {
        OnRecordedKeys();
        return LRESULT { 1 };
    });
    // The popup menu built in ShowListMenu reports its choice with this message; lParam carries
    // the item id, and only kMenuPaste acts.
    m_host.WindowMessages().Add(kMsgListMenu, [this](WPARAM, LPARAM lParam) {
        if (lParam == kMenuPaste)
            PasteMacro();
        return LRESULT { 1 };
    });
}

// The grab ends with the page at the latest (the window's end).
MacroPage::~MacroPage()
{
    // The menu is taken out of the popup registry before m_menu frees it, so the registry keeps no
    // pointer to a destroyed menu.
    if (m_menu)
        PopupWindows::Instance().Remove(m_menu.get());
    if (m_grab)
        m_grab->Stop();
}

// Every control starts with an empty rect; LayoutContent gives each its place later.
MControl* MacroPage::Create(wchar_t const* cls, unsigned id, wchar_t const* text)
{
    return m_container->CreateControl(cls, id, CRect(), text, 1, 1);
}

// dynamic_cast yields null when the created control is not an MControlFont, and the styling is
// then skipped.
void MacroPage::CreateButton(unsigned id, int text, wchar_t const* image)
{
    if (auto* button = dynamic_cast<MControlFont*>(Create(L"MButton", id, DialogText(text).c_str()))) {
        button->SetImage(image, 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
        button->SetFontWidth(13);
    }
}

// Image buttons get no title; their text appears only as a tooltip.
void MacroPage::CreateImageButton(unsigned id, wchar_t const* image, int tooltip)
{
    if (auto* button = dynamic_cast<MControlFont*>(Create(L"CImageButton", id))) {
        button->SetImage(image, 4);
        button->SetTooltip(DialogText(tooltip).c_str());
    }
}

// Creates every control in the container, then sets titles, hides the stop button, picks key entry
// and loads the macros, so the page opens on the first stored macro.
void MacroPage::BuildContent(MPanel&)
{
    m_macros = dynamic_cast<DListBox*>(Create(L"DListBox", kIdMacroList));
    if (m_macros) {
        m_macros->EnableEdit(1);
        m_macros->SetEditImage(L"img_edit.png", 1);
        m_macros->SetImage(L"icon//icon_circle.png", 2);
        m_macros->SetFontWidth(13);
    }
    for (auto [id, text] : { ButtonText { kIdNewMacro, kTextNew }, ButtonText { kIdDeleteMacro, kTextDelete },
             ButtonText { kIdCopyMacro, kTextCopy }, ButtonText { kIdImport, kTextImport },
             ButtonText { kIdExport, kTextExport }, ButtonText { kIdRename, kTextRename } })
        CreateButton(id, text, L"btn_secondary.png");

    m_events = dynamic_cast<CRecordList*>(Create(L"CRecordList", kIdEventList));
    if (m_events)
        m_events->SetFontWidth(13);
    CreateImageButton(kIdEventUp, L"btn_record_up.png", 326);
    CreateImageButton(kIdEventDown, L"btn_record_down.png", 327);
    CreateImageButton(kIdEventDelete, L"btn_record_del.png", kTextDelete);
    CreateButton(kIdStoreEvents, kTextSave, L"btn_secondary.png");

    for (unsigned label : { kIdPlayTimesLabel, kIdDelayLabel, kIdEntryLabel }) {
        if (auto* text = dynamic_cast<MControlFont*>(Create(L"MText", label))) {
            text->SetFontWidth(13);
            text->SetTextColor(kLabelColor);
            text->SetAlignment(DT_LEFT, DT_VCENTER);
        }
    }
    // Numeric fields with their defaults, limited to five digits, so at most 99999 can be typed.
    m_playTimes = dynamic_cast<MEdit*>(Create(L"MEdit", kIdPlayTimes, L"1"));
    m_fixedDelay = dynamic_cast<MEdit*>(Create(L"MEdit", kIdFixedDelay, L"10"));
    m_delayField = dynamic_cast<MEdit*>(Create(L"MEdit", kIdDelayField, L"10"));
    for (MEdit* edit : { m_playTimes, m_fixedDelay, m_delayField }) {
        if (edit) {
            edit->SetBackImage(L"img_edit.png", 1, 6);
            edit->SetNumberOnly(true);
            edit->SetLimitText(5);
        }
    }
    // Group membership follows id order: ids up to kIdDelayFixed join the delay group and the rest
    // the entry group, which holds only while the entry radios are numbered above kIdDelayFixed.
    for (unsigned radio : { kIdDelayMeasured, kIdDelayNone, kIdDelayFixed, kIdEntryKey, kIdEntryMouse, kIdEntryDelay }) {
        if (auto* button = dynamic_cast<CRadioButton*>(Create(L"CRadioButton", radio))) {
            button->SetImage(L"btn_radiobox.png", 6);
            button->SetGroupName(radio <= kIdDelayFixed ? kDelayGroup : kEntryGroup);
            button->SetFontWidth(13);
        }
    }
    CreateButton(kIdStartRecording, 321, L"btn_apply.png");
    CreateButton(kIdStopRecording, 322, L"btn_apply.png");
    if (auto* note = dynamic_cast<MText*>(Create(L"MText", kIdRecordingNote))) {
        note->SetFontWidth(12);
        note->SetTextColor(0xFFF0B429);
        note->SetWordBreak(true);
    }

    // Built by hand rather than through Create so it can carry the capture callback. The container
    // takes ownership; m_keyField is only a borrowed pointer, and the static_cast relies on
    // AddChildControl returning the control it was given.
    auto field = std::make_unique<MacroKeyField>([this](unsigned vk) { OnKeyCaptured(vk); });
    field->SetControlID(kIdKeyField);
    field->SetParent(m_container);
    field->SetBackImage(L"img_edit.png", 1, 6);
    m_keyField = static_cast<MacroKeyField*>(m_container->AddChildControl(std::move(field)));
    m_mouseList = dynamic_cast<MComboBox*>(Create(L"MComboBox", kIdMouseList));
    if (m_mouseList) {
        m_mouseList->SetImage(L"img_combobox.png", 4);
        // Virtual keys of the left, middle and right mouse button.
        for (auto [text, vk] : { std::pair { 307, 1 }, std::pair { 308, 4 }, std::pair { 309, 2 } })
            m_mouseList->AddItem(DialogText(text).c_str(), vk);
        // The left button is chosen until the user picks otherwise.
        m_mouseList->SetCurSel(0);
    }
    CreateButton(kIdInsertEvent, 310, L"btn_secondary.png");
    CreateImageButton(kIdApplyDelay, L"btn_record_time.png", 325);
    // Supplies the titles of controls created without text: the labels, radios and recording note.
    ReloadTexts();
    // GetControl's result is used unchecked here, so kIdStopRecording must have been created
    // above.
    m_container->GetControl(kIdStopRecording)->SetVisible(0);
    ChooseEntryMode(kIdEntryKey);
    RefreshMacroList();
}

// Fixed pixel layout in three columns. With area.left 0, left is 24, the macro list spans 24–284,
// the event list 314–754 and the side column starts at 784.
void MacroPage::LayoutContent(CRect area)
{
    auto place = [this](unsigned id, CRect rc) {
        if (MControl* control = m_container->GetControl(id))
            control->SetControlRect(rc);
    };
    int const left = area.left + 24;
    int const top = area.top + 12;
    int const bottom = area.bottom - 12;
    // Macro list and its buttons.
    place(kIdMacroList, CRect(left, top, left + 260, bottom - 92));
    // Two rows of three buttons under the macro list, 88 pixels apart and 84 wide. For example,
    // kIdExport (row 1, column 2) spans x 200–284 and y bottom-40 to bottom-4.
    unsigned const rows[2][3] = { { kIdNewMacro, kIdCopyMacro, kIdDeleteMacro }, { kIdRename, kIdImport, kIdExport } };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            int x = left + column * 88;
            int y = bottom - 84 + row * 44;
            place(rows[row][column], CRect(x, y, x + 84, y + 36));
        }
    }
    // Event list.
    int const events = left + 290;
    place(kIdEventList, CRect(events, top, events + 440, bottom - 48));
    for (unsigned id : { kIdEventUp, kIdEventDown, kIdEventDelete }) {
        // The offset comes from id differences, so the three ids must be consecutive;
        // kIdEventDelete, two after kIdEventUp, then sits at events+88.
        int x = events + static_cast<int>(id - kIdEventUp) * 44;
        place(id, CRect(x, bottom - 36, x + 36, bottom));
    }
    // Right-aligned with the event list's right edge, 120 wide.
    place(kIdStoreEvents, CRect(events + 440 - 120, bottom - 36, events + 440, bottom));
    // Playback, recording and the event-entry group.
    int const side = events + 470;
    int const right = area.right - 24;
    place(kIdPlayTimesLabel, CRect(side, top, side + 150, top + 32));
    place(kIdPlayTimes, CRect(side + 160, top, side + 240, top + 32));
    place(kIdDelayLabel, CRect(side, top + 44, right, top + 70));
    place(kIdDelayMeasured, CRect(side, top + 74, side + 200, top + 100));
    place(kIdDelayNone, CRect(side, top + 104, side + 200, top + 130));
    place(kIdDelayFixed, CRect(side, top + 134, side + 200, top + 160));
    place(kIdFixedDelay, CRect(side + 210, top + 130, side + 290, top + 162));
    // Start and stop occupy the same rect, so they must never be visible together.
    place(kIdStartRecording, CRect(side, top + 178, side + 160, top + 214));
    place(kIdStopRecording, CRect(side, top + 178, side + 160, top + 214));
    place(kIdRecordingNote, CRect(side, top + 220, right, top + 276));
    int const entry = top + 286;
    place(kIdEntryLabel, CRect(side, entry, right, entry + 26));
    place(kIdEntryKey, CRect(side, entry + 32, side + 110, entry + 58));
    place(kIdEntryMouse, CRect(side + 120, entry + 32, side + 230, entry + 58));
    place(kIdEntryDelay, CRect(side + 240, entry + 32, side + 350, entry + 58));
    // The three entry inputs stack in one rect, one for each entry-kind radio.
    for (unsigned input : { kIdKeyField, kIdMouseList, kIdDelayField })
        place(input, CRect(side, entry + 66, side + 200, entry + 98));
    place(kIdApplyDelay, CRect(side + 210, entry + 66, side + 242, entry + 98));
    place(kIdInsertEvent, CRect(side, entry + 110, side + 120, entry + 146));
}

// The base class reloads first. The container check allows a call before BuildContent has run.
void MacroPage::ReloadTexts()
{
    PageController::ReloadTexts();
    if (!m_container)
        return;
    for (auto [id, text] : kButtonTexts) {
        if (auto* control = dynamic_cast<MControlFont*>(m_container->GetControl(id)))
            control->SetTitle(DialogText(text).c_str());
    }
    for (auto [id, tooltip] : { ButtonText { kIdEventUp, 326 }, ButtonText { kIdEventDown, 327 },
             ButtonText { kIdEventDelete, kTextDelete }, ButtonText { kIdApplyDelay, 325 } }) {
        if (MControl* control = m_container->GetControl(id))
            control->SetTooltip(DialogText(tooltip).c_str());
    }
    // The note stays empty unless a recording is in progress.
    if (auto* note = dynamic_cast<MControlFont*>(m_container->GetControl(kIdRecordingNote)))
        note->SetTitle(IsRecording() ? DialogText(kTextRecordingNow).c_str() : L"");
    // The mouse items are rebuilt in the current language. Since they are re-added in the same
    // order, the old index still selects the same button; -1 (no selection) falls back to 0.
    if (m_mouseList) {
        int selected = m_mouseList->GetCurSel();
        m_mouseList->DelAllItems();
        for (auto [text, vk] : { std::pair { 307, 1 }, std::pair { 308, 4 }, std::pair { 309, 2 } })
            m_mouseList->AddItem(DialogText(text).c_str(), vk);
        m_mouseList->SetCurSel(selected < 0 ? 0 : selected);
    }
}

// Registers handlers per control id. click binds a member function called with no arguments. table
// is captured by reference only while this method runs, since the stored lambdas copy action and
// this.
void MacroPage::AddNotifications(NotificationTable& table)
{
    auto click = [&](unsigned id, auto action) {
        table.Add(id, NOTIFY_CLICK, [this, action](unsigned, unsigned, WPARAM, LPARAM) { (this->*action)(); });
    };
    // wParam is the pressed item's index, and its item data is the macro id. Showing and the
    // context menu are ignored while recording. An inline rename ends with EDITEND, whose lParam
    // is the edited index.
    table.Add(kIdMacroList, NotificationTable::kAnyCode, [this](unsigned, unsigned code, WPARAM wParam, LPARAM lParam) {
        if (code == NOTIFY_LBUTTONDOWN && !IsRecording())
            ShowMacro(static_cast<int>(m_macros->GetItemData(static_cast<int>(wParam))));
        else if (code == NOTIFY_EDITEND)
            RenameFinished(static_cast<int>(lParam));
        else if (code == NOTIFY_RBUTTONUP && !IsRecording())
            ShowListMenu();
    });
    click(kIdNewMacro, &MacroPage::NewMacro);
    click(kIdDeleteMacro, &MacroPage::DeleteMacro);
    click(kIdCopyMacro, &MacroPage::CopyMacro);
    click(kIdImport, &MacroPage::ImportMacro);
    click(kIdExport, &MacroPage::ExportMacro);
    // Opens inline editing on the list; completion returns as NOTIFY_EDITEND on kIdMacroList and
    // goes to RenameFinished.
    table.Add(kIdRename, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        if (m_macros)
            m_macros->ShowEdit();
    });
    // Playback settings are saved when either number field finishes editing and when any radio
    // from kIdDelayMeasured to kIdDelayFixed is clicked.
    table.Add(kIdPlayTimes, NOTIFY_EDITEND, [this](unsigned, unsigned, WPARAM, LPARAM) { SavePlayback(); });
    table.Add(kIdFixedDelay, NOTIFY_EDITEND, [this](unsigned, unsigned, WPARAM, LPARAM) { SavePlayback(); });
    table.Add(kIdDelayMeasured, kIdDelayFixed, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { SavePlayback(); });
    click(kIdStartRecording, &MacroPage::StartRecording);
    click(kIdStopRecording, &MacroPage::StopRecording);
    table.Add(kIdEventUp, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { MoveEvent(-1); });
    table.Add(kIdEventDown, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { MoveEvent(1); });
    click(kIdEventDelete, &MacroPage::DeleteSelectedEvent);
    table.Add(kIdEventList, NotificationTable::kAnyCode, [this, previous = -1](unsigned, unsigned code, WPARAM wParam, LPARAM) mutable {
        if (code == NOTIFY_EDITEND) {
            StoreEventList();
        } else if (code == NOTIFY_LBUTTONDOWN) {
            // A second press on the selected line edits its delay.
            if (static_cast<int>(wParam) == previous && m_events)
                m_events->ShowEdit();
            previous = static_cast<int>(wParam);
        }
    });
    click(kIdStoreEvents, &MacroPage::StoreEventList);
    // The entry radios from kIdEntryKey to kIdEntryMouse are registered as a range, and
    // kIdEntryDelay on its own; all go to ChooseEntryMode with the clicked id.
    table.Add(kIdEntryKey, kIdEntryMouse, NOTIFY_CLICK, [this](unsigned id, unsigned, WPARAM, LPARAM) { ChooseEntryMode(id); });
    table.Add(kIdEntryDelay, NOTIFY_CLICK, [this](unsigned id, unsigned, WPARAM, LPARAM) { ChooseEntryMode(id); });
    click(kIdInsertEvent, &MacroPage::InsertEvent);
    click(kIdApplyDelay, &MacroPage::ApplyDelay);
    // The three entry inputs are registered with handlers that do nothing.
    table.Add(kIdKeyField, NotificationTable::kAnyCode, [](unsigned, unsigned, WPARAM, LPARAM) { });
    table.Add(kIdMouseList, NotificationTable::kAnyCode, [](unsigned, unsigned, WPARAM, LPARAM) { });
    table.Add(kIdDelayField, NotificationTable::kAnyCode, [](unsigned, unsigned, WPARAM, LPARAM) { });
}

// ---- the macro list ----

std::vector<std::wstring> MacroPage::ShownNames() const
{
    // The names as currently listed, used to keep new and copied names distinct.
    std::vector<std::wstring> names;
    for (int i = 0; m_macros && i < m_macros->GetItemCount(); ++i)
        names.emplace_back(m_macros->GetItemText(i).c_str());
    return names;
}

int MacroPage::SelectedMacro() const
{
    // Returns 0 when there is no list or no selection; callers treat an id at or below 0 as no
    // macro.
    return m_macros && m_macros->GetCurSel() >= 0 ? static_cast<int>(m_macros->GetItemData(m_macros->GetCurSel())) : 0;
}

int MacroPage::AddToList(std::wstring const& name, int macroId)
{
    // The new item becomes the selection and the list is redrawn.
    int index = m_macros->AddString(name.c_str(), macroId, 0);
    m_macros->SetCurSel(index);
    m_macros->UpdateControl();
    return index;
}

void MacroPage::EnableEditing(bool enable)
{
    // The fixed-delay field also needs the fixed mode to be chosen, so turning editing on never
    // unlocks it in the other modes.
    for (unsigned id : kEditingControls) {
        if (MControl* control = m_container ? m_container->GetControl(id) : nullptr)
            control->SetEnabled(enable ? 1 : 0);
    }
    if (m_fixedDelay)
        m_fixedDelay->SetEnabled(enable && ChosenDelayMode() == DelayMode::Fixed ? 1 : 0);
}

// Both lists are cleared and editing is turned off first, so an empty database leaves the page
// disabled. Otherwise the first macro is selected and shown.
void MacroPage::RefreshMacroList()
{
    if (!m_macros || !m_events)
        return;
    m_macros->DeleteAllItems();
    m_events->DeleteAllItems();
    EnableEditing(false);
    std::vector<MacroData> macros;
    m_host.Database().LoadMacroData(macros);
    for (MacroData const& macro : macros)
        m_macros->AddString(macro.name.c_str(), macro.macro_id, 0);
    if (!macros.empty()) {
        m_macros->SetCurSel(0);
        ShowMacro(macros.front().macro_id);
        EnableEditing(true);
    }
    m_macros->UpdateControl();
}

DelayMode MacroPage::ChosenDelayMode() const
{
    // Checked radios are tested in order: none before fixed, and measured when neither is checked.
    auto checked = [this](unsigned id) {
        auto* radio = m_container ? dynamic_cast<CRadioButton*>(m_container->GetControl(id)) : nullptr;
        return radio && radio->GetCheck();
    };
    if (checked(kIdDelayNone))
        return DelayMode::None;
    if (checked(kIdDelayFixed))
        return DelayMode::Fixed;
    return DelayMode::Measured;
}

void MacroPage::ShowMacro(int macroId)
{
    // Showing any macro drops the pending copy, so the paste menu is offered only until another
    // macro is shown.
    m_copiedMacro = 0;
    MacroData data;
    // Defaults are set before the lookup, whose result is not checked.
    data.play_times = kMinPlayTimes;
    data.delay_type = static_cast<int>(DelayMode::Measured);
    data.delay_time = kDefaultFixedDelayMs;
    m_host.Database().GetMacroData(macroId, data);
    if (m_playTimes)
        m_playTimes->SetEditText(std::to_wstring(data.play_times).c_str());
    // A stored delay_type of 2 checks the none radio, 3 the fixed radio, and any other value the
    // measured radio.
    unsigned radio = data.delay_type == 2 ? kIdDelayNone : data.delay_type == 3 ? kIdDelayFixed : kIdDelayMeasured;
    if (auto* button = dynamic_cast<CRadioButton*>(m_container->GetControl(radio)))
        button->SetCheck(1);
    if (m_fixedDelay) {
        bool fixed = data.delay_type == static_cast<int>(DelayMode::Fixed);
        // The stored delay appears only in fixed mode; otherwise the field shows
        // kDefaultFixedDelayMs, greyed out.
        m_fixedDelay->SetEditText(std::to_wstring(fixed ? data.delay_time : kDefaultFixedDelayMs).c_str());
        m_fixedDelay->SetEnabled(fixed ? 1 : 0);
    }
    ShowEvents(m_store.LoadEvents(macroId), -1);
    m_container->UpdateControl();
}

void MacroPage::ShowEvents(std::vector<MacroEvent> const& events, int selected)
{
    m_events->DeleteAllItems();
    for (MacroEvent const& event : events)
        m_events->AddString(event.desc.c_str(), event.type, event.value, event.delay);
    // An index past the end becomes -1 (no selection); -1 passes through unchanged.
    m_events->SetCurSel(selected < static_cast<int>(events.size()) ? selected : -1);
    m_events->UpdateControl();
}

void MacroPage::NewMacro()
{
    // The default name is made distinct from the listed names. The store returns an id above 0 on
    // success; on failure nothing changes.
    std::wstring name = UniqueMacroName(DialogText(kTextDefaultName), ShownNames());
    int id = m_store.Create(name);
    if (id <= 0)
        return;
    AddToList(name, id);
    ShowMacro(id);
    EnableEditing(true);
}

void MacroPage::CopyMacro()
{
    // The copy is made at once, and m_copiedMacro stays set so the list's right-click menu can
    // paste it again.
    m_copiedMacro = SelectedMacro();
    PasteMacro();
}

// The copy joins the list; the selection stays where it is, so a second
// copy of the same macro is numbered on.
void MacroPage::PasteMacro()
{
    MacroData data;
    // Nothing happens without a pending copy or when its record can no longer be read.
    if (m_copiedMacro <= 0 || !m_host.Database().GetMacroData(m_copiedMacro, data))
        return;
    std::wstring name = UniqueMacroName(data.name + kCopySuffix, ShownNames());
    int id = m_store.Copy(m_copiedMacro, name);
    if (id <= 0)
        return;
    m_macros->AddString(name.c_str(), id, 0);
    m_macros->UpdateControl();
}

void MacroPage::ShowListMenu()
{
    // The menu is only offered while a copy is pending.
    if (m_copiedMacro <= 0)
        return;
    // The old menu is removed from the registry before the reassignment below destroys it.
    if (m_menu)
        PopupWindows::Instance().Remove(m_menu.get());
    m_menu = std::make_unique<MenuWnd>(&m_host.MainWindow());
    CPoint cursor;
    GetCursorPos(cursor);
    // If Create fails, the new menu stays in m_menu but is never registered.
    if (!m_menu->Create(m_host.MainWindow().GetSafeHwnd(), cursor, kMsgListMenu, L"bk_menu.png", 30, kListMenuWidth, BACK_MODE_FRAME))
        return;
    m_menu->AddMenu(DialogText(kTextPaste).c_str(), kMenuPaste);
    PopupWindows::Instance().Add(m_menu.get());
}

void MacroPage::DeleteMacro()
{
    // Index and id are read before anything is deleted. If the store refuses, the list stays as it
    // was.
    int index = m_macros ? m_macros->GetCurSel() : -1;
    int id = SelectedMacro();
    if (index < 0 || !m_store.Delete(id))
        return;
    m_macros->DeleteItem(index);
    m_events->DeleteAllItems();
    int count = m_macros->GetItemCount();
    if (count > 0) {
        // The selection moves to the previous item, or to the first: deleting index 2 of three
        // selects index 1; deleting index 0 selects the former second item, now at 0.
        int next = index > 0 ? index - 1 : 0;
        m_macros->SetCurSel(next);
        ShowMacro(static_cast<int>(m_macros->GetItemData(next)));
    } else {
        EnableEditing(false);
    }
    m_macros->UpdateControl();
    // The host is told of the deletion only after the page is updated, and this call waits on it.
    m_host.QueueMacroDeletedAndWait(id);
}

// The list already shows the edited text. When the name passes CheckMacroName and the store
// accepts it, the key page is refreshed; otherwise a message is shown and the stored name is
// restored.
void MacroPage::RenameFinished(int index)
{
    if (!m_macros || index < 0 || index >= m_macros->GetItemCount())
        return;
    int id = static_cast<int>(m_macros->GetItemData(index));
    std::wstring name = m_macros->GetItemText(index).c_str();
    MacroNameCheck check = CheckMacroName(name);
    if (check == MacroNameCheck::Accepted && m_store.Rename(id, name)) {
        m_host.RefreshKeyPage();
        return;
    }
    // Forbidden and empty names get their own messages. Any other rejected name, or a failed
    // store, reports a store failure.
    if (check == MacroNameCheck::ForbiddenWord)
        m_host.ShowMessage(kTextForbiddenName, kTextRename, kMessageBoxOk);
    else if (check == MacroNameCheck::Empty)
        m_host.ShowMessage(kTextEmptyName, kTextRename, kMessageBoxOk);
    else
        m_host.ShowMessage(kTextStoreFailed, kTextRename, kMessageBoxOk);
    MacroData data;
    if (m_host.Database().GetMacroData(id, data))
        m_macros->ModifyItemString(index, data.name.c_str());
    m_macros->UpdateControl();
}

// Normalises the fields before saving: play times are parsed and written back, and the fixed delay
// is clamped to 0..kMaxEventDelayMs. A typed value above the limit is saved as the limit. The
// fixed value is saved even when another mode is chosen.
void MacroPage::SavePlayback()
{
    int id = SelectedMacro();
    if (id <= 0)
        return;
    int times = m_playTimes ? PlayTimesFromText(m_playTimes->GetEditText().c_str()) : kMinPlayTimes;
    if (m_playTimes) {
        m_playTimes->SetEditText(std::to_wstring(times).c_str());
        m_playTimes->UpdateControl();
    }
    DelayMode mode = ChosenDelayMode();
    int fixed = m_fixedDelay ? std::clamp(NumberFromText(m_fixedDelay->GetEditText().c_str()), 0, kMaxEventDelayMs) : 0;
    if (m_fixedDelay) {
        m_fixedDelay->SetEnabled(mode == DelayMode::Fixed ? 1 : 0);
        if (mode == DelayMode::Fixed)
            m_fixedDelay->SetEditText(std::to_wstring(fixed).c_str());
        m_fixedDelay->UpdateControl();
    }
    if (!m_store.SavePlayback(id, times, mode, fixed))
        m_host.ShowMessage(kTextStoreFailed, kTextTabMacros, kMessageBoxOk);
}

// ---- the event list ----

std::vector<MacroEvent> MacroPage::ListedEvents() const
{
    // Reads the rows back in display order, so the list as shown is what gets stored.
    std::vector<MacroEvent> events;
    if (!m_events)
        return events;
    for (RecordItem const* item : m_events->GetRecordItems())
        events.push_back({ item->text.c_str(), item->action, item->key_code, item->delay });
    return events;
}

void MacroPage::MoveEvent(int direction)
{
    std::vector<MacroEvent> events = ListedEvents();
    int line = m_events->GetCurSel();
    // The helpers return the event's new line. An unchanged line means nothing moved (top, bottom
    // or no selection), and nothing is stored.
    int moved = direction < 0 ? MoveEventUp(events, line) : MoveEventDown(events, line);
    if (moved == line)
        return;
    ShowEvents(events, moved);
    StoreEventList();
}

void MacroPage::DeleteSelectedEvent()
{
    std::vector<MacroEvent> events = ListedEvents();
    int line = m_events->GetCurSel();
    if (line < 0)
        return;
    // DeleteEvent's return value becomes the line selected after the rebuild.
    ShowEvents(events, DeleteEvent(events, line));
    StoreEventList();
}

// On a failed store the list is reloaded from the store, so it shows what is actually saved.
void MacroPage::StoreEventList()
{
    int id = SelectedMacro();
    if (id <= 0)
        return;
    if (m_store.StoreEvents(id, ListedEvents()))
        return;
    m_host.ShowMessage(kTextStoreFailed, kTextTabMacros, kMessageBoxOk);
    ShowEvents(m_store.LoadEvents(id), -1);
}

// Adds one row at the end and redraws; nothing is stored here.
void MacroPage::AppendEvent(MacroEvent const& event)
{
    m_events->AddString(event.desc.c_str(), event.type, event.value, event.delay);
    m_events->UpdateControl();
}

// Passes the delay to the list's UpdateDelayTime; nothing is stored here.
void MacroPage::SetLastDelay(int delayMs) { m_events->UpdateDelayTime(delayMs); }

}
