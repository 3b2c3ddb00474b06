/*
 * Builds, lays out and wires the settings page. BuildContent creates the controls and records
 * every titled one in m_texts; LayoutContent places them in three columns below the keyboard
 * picture; AddNotifications maps control notifications to the page's operations. Each operation
 * hands the work to a SettingsActions created on first use, then sets the controls to what it
 * reports or to what the store holds (ReloadFromStore). A language change goes out as a
 * reload-texts message, and ReloadTexts then re-titles every recorded control and refills the code
 * lists without losing their choice.
 */
#include "profiles/page/SettingsPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/UpdateButtons.h"
#include "app/pagekit/WindowMessageTable.h"
#include "device/DeviceTaskQueue.h"
#include "platform/Autostart.h"
#include "platform/UiLanguage.h"

#include <lumoui/Manager.h>
#include <lumoui/MText.h>
#include <lumoui/StatusButtons.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Texts of the page (section "KB.DIALOG").
enum SettingsText : int {
    kTextLanguage = 150,
    kTextAutoStart = 151,
    kTextResetKeys = 152,
    kTextRestoreDefaults = 153,
    kTextSoftwareUpdate = 156,
    kTextFirmwareUpdate = 157,
    kTextResetKeysQuestion = 165,
    kTextResetKeysTitle = 166,
    kTextRestoreQuestion = 167,
    kTextRestoreTitle = 168,
    kTextSleepTime = 178,
    kTextKeyboard = 183,
    kTextProgram = 187,
    kTextUpdates = 188,
    kTextReset = 189,
    kTextSleepHint = 190,
    kTextKeyResponseTime = 197,
};

// Sleep time texts 179-182 for codes 1-4; key response time 184-186 for 1-3.
std::vector<std::pair<int, int>> const kSleepItems { { 179, 1 }, { 180, 2 }, { 181, 3 }, { 182, 4 } };
// Each pair is (text number, code): FillCodeList shows the text and stores the code as item data,
// so the Change handlers receive the code, not the list position.
std::vector<std::pair<int, int>> const kResponseItems { { 184, 1 }, { 185, 2 }, { 186, 3 } };

// The language list shows each language in its own words.
constexpr wchar_t kChineseItem[] = L"Chinese(\u7b80\u4f53\u4e2d\u6587)";
constexpr wchar_t kEnglishItem[] = L"English";

// A message box answer that declines.
constexpr int kAnswerNo = 2;
// Style of both confirmation questions; only an answer equal to kAnswerNo cancels, so any other
// answer goes ahead.
constexpr int kQuestionStyle = 4;

// ARGB with alpha 0xFF, fully opaque.
constexpr ARGB kHeaderColor = 0xFF8FA3B8;
constexpr ARGB kLabelColor = 0xFFC8D2DE;
constexpr ARGB kHintColor = 0xFF969696;
constexpr ARGB kResponseLabelColor = 0xFF10A8FD;

// The three columns below the keyboard picture.
constexpr int kColumnWidth = 360;
constexpr int kColumnGap = 40;
constexpr int kRowHeight = 38;
constexpr int kLabelWidth = 150;
constexpr int kListWidth = 200;
constexpr int kButtonWidth = 170;
// Where the controls start: below the keyboard picture of the layout files.
constexpr int kControlsTop = 480;

}

// Only registers the page id and tab text; the controls are made later in BuildContent.
SettingsPage::SettingsPage(PageHost& host)
    : PageController(kIdPageSettings, kTextTabSettings)
    , m_host(host)
{
}

SettingsActions& SettingsPage::Actions()
{
    // Created on first use, so the device name and autostart entry path are read then, not when
    // the page is constructed.
    if (!m_actions) {
        std::wstring const& name = Manager::GetDeviceName();
        m_actions = std::make_unique<SettingsActions>(SettingsServices { m_host.Database(), m_host.Settings(),
            m_host.Keyboard(), m_host.DataFolder(), AutostartEntryPath(name), name, m_host.ProgramFolder() + kProgramFileName });
    }
    return *m_actions;
}

// Creates a control of class `cls` titled with the current text of `text` and records it in
// m_texts so ReloadAllTexts can re-title it. Returns null, recording nothing, when creation fails
// or the control is not an MControlFont.
MControlFont* SettingsPage::AddText(MPanel& container, unsigned id, int text, wchar_t const* cls)
{
    std::wstring title = DialogText(text);
    auto* control = dynamic_cast<MControlFont*>(container.CreateControl(cls, id, CRect(), title.c_str(), 1, 1));
    if (control) {
        control->SetFontWidth(14);
        control->SetTextColor(kLabelColor);
        m_texts.emplace_back(control, text);
    }
    return control;
}

MComboBox* SettingsPage::AddList(MPanel& container, unsigned id)
{
    // Null when the control is not a combo box; every caller checks before use.
    auto* list = dynamic_cast<MComboBox*>(container.CreateControl(L"MComboBox", id, CRect(), L"", 1, 1));
    if (list) {
        list->SetImage(L"img_combobox.png", 4);
        list->SetFontWidth(14);
        list->SetTextColor(kLabelColor);
    }
    return list;
}

void SettingsPage::FillCodeList(MComboBox* list, std::vector<std::pair<int, int>> const& textsAndCodes)
{
    if (!list)
        return;
    // Keeps the choice across a refill: the selected item's code, or 1 on the first fill. Example:
    // sleep code 3 selected, language changes, the items are rebuilt with new texts and code 3 is
    // selected again.
    long selected = list->GetCurSel() >= 0 ? list->GetCurData() : 1;
    list->DelAllItems();
    for (auto const& [text, code] : textsAndCodes)
        list->AddItem(DialogText(text).c_str(), code);
    list->SelectData(selected);
}

void SettingsPage::BuildContent(MPanel& container)
{
    // LayoutContent gives this control the whole content area.
    if (auto* area = container.CreateControl(L"CArea", kIdArea, CRect(), L"", 1, 1))
        area->SetRresponse(0);
    for (auto [id, text] : { std::pair { kIdProgramHeader, kTextProgram }, { kIdKeyboardHeader, kTextKeyboard },
             { kIdUpdatesHeader, kTextUpdates }, { kIdResetHeader, kTextReset } }) {
        // Headers go through AddText so they are re-titled too, then get bold and the header
        // colour.
        if (auto* header = AddText(container, id, text)) {
            header->SetFontStyle(FontStyleBold);
            header->SetTextColor(kHeaderColor);
        }
    }
    AddText(container, kIdLanguageLabel, kTextLanguage);
    m_language = AddList(container, kIdLanguage);
    if (m_language) {
        m_language->AddItem(kChineseItem, kLanguageChineseSimplified);
        m_language->AddItem(kEnglishItem, kLanguageEnglish);
        m_language->SelectData(GetCurrentLanguageId());
    }
    // Created as a CCheckButton through AddText; null if the control is not one.
    m_autoStart = dynamic_cast<CCheckButton*>(AddText(container, kIdAutoStart, kTextAutoStart, L"CCheckButton"));
    if (m_autoStart)
        m_autoStart->SetImage(L"btn_checkbox.png", 6);
    AddText(container, kIdSleepLabel, kTextSleepTime);
    m_sleep = AddList(container, kIdSleepTime);
    FillCodeList(m_sleep, kSleepItems);
    if (auto* label = AddText(container, kIdKeyResponseLabel, kTextKeyResponseTime))
        label->SetTextColor(kResponseLabelColor);
    m_response = AddList(container, kIdKeyResponseTime);
    FillCodeList(m_response, kResponseItems);
    // Only an MText gets the smaller wrapping style; other results keep the label style.
    if (auto* hint = dynamic_cast<MText*>(AddText(container, kIdSleepHint, kTextSleepHint))) {
        hint->SetTextColor(kHintColor);
        hint->SetFontWidth(12);
        hint->SetWordBreak(true);
    }
    for (auto [id, text] : { std::pair { kIdResetKeys, kTextResetKeys }, { kIdRestoreDefaults, kTextRestoreDefaults } }) {
        if (auto* button = AddText(container, id, text, L"MButton")) {
            button->SetImage(L"btn_apply.png", 4);
            button->SetAlignment(DT_CENTER, DT_VCENTER);
        }
    }
    // The update buttons carry the marks of the version checks.
    for (auto [id, text] : { std::pair { kIdSoftwareUpdate, kTextSoftwareUpdate }, { kIdFirmwareUpdate, kTextFirmwareUpdate } }) {
        if (auto* button = AddText(container, id, text, L"UpgradeButton")) {
            button->SetImage(L"btn_apply.png", 4);
            button->SetAlignment(DT_CENTER, DT_VCENTER);
        }
    }
    // Must follow the creation above: the buttons are looked up by id in the main window.
    ShowUpdateMarks(m_host, dynamic_cast<UpgradeButton*>(m_host.MainWindow().GetControl(kIdSoftwareUpdate)),
        dynamic_cast<UpgradeButton*>(m_host.MainWindow().GetControl(kIdFirmwareUpdate)));
    // Last, so stored values replace the initial selection of code 1.
    ReloadFromStore();
}

void SettingsPage::Place(unsigned id, CRect rect)
{
    if (MControl* control = m_host.MainWindow().GetControl(id))
        control->SetControlRect(rect);
}

void SettingsPage::LayoutContent(CRect area)
{
    Place(kIdArea, area);
    // Never above kControlsTop, so the controls stay off the keyboard picture even when the area
    // starts higher.
    int const top = std::max(area.top, kControlsTop);
    // 3 * 360 + 2 * 40 = 1160 pixels for the three columns.
    int const width = 3 * kColumnWidth + 2 * kColumnGap;
    // Centred: an area 1360 wide starting at 0 gives left 100; an area narrower than 1160 starts
    // at area.left instead of going negative.
    int const left = area.left + std::max(0, (area.Width() - width) / 2);
    auto row = [&](int column, int index) {
        int x = left + column * (kColumnWidth + kColumnGap);
        // Rows are 44 apart after a 26-pixel header band. Example: top 480, row(1, 2) starts at x
        // = left + 400, y = 480 + 26 + 88 = 594 and ends at 632.
        int y = top + 26 + index * (kRowHeight + 6);
        return CRect(x, y, x + kColumnWidth, y + kRowHeight);
    };
    // 142 wide, leaving 8 pixels before the list at offset 150.
    auto label = [](CRect r) { return CRect(r.left, r.top, r.left + kLabelWidth - 8, r.bottom); };
    auto list = [](CRect r) { return CRect(r.left + kLabelWidth, r.top + 2, r.left + kLabelWidth + kListWidth, r.bottom - 2); };
    // `half` 0 or 1: the second button starts 186 pixels to the right of the first.
    auto button = [](CRect r, int half) {
        int x = r.left + half * (kButtonWidth + 16);
        return CRect(x, r.top + 2, x + kButtonWidth, r.bottom - 2);
    };

    for (int column = 0; column < 3; ++column) {
        CRect header = row(column, 0);
        // The header takes 22 of the 26 pixels above row 0: with top 480, from 480 to 502.
        header.top -= 26;
        header.bottom = header.top + 22;
        Place(column == 0 ? kIdProgramHeader : column == 1 ? kIdKeyboardHeader : kIdUpdatesHeader, header);
    }
    Place(kIdLanguageLabel, label(row(0, 0)));
    Place(kIdLanguage, list(row(0, 0)));
    Place(kIdAutoStart, row(0, 1));

    Place(kIdSleepLabel, label(row(1, 0)));
    Place(kIdSleepTime, list(row(1, 0)));
    Place(kIdKeyResponseLabel, label(row(1, 1)));
    Place(kIdKeyResponseTime, list(row(1, 1)));
    CRect hint = row(1, 2);
    // Made 4 pixels taller above and 8 below for the wrapped hint text.
    Place(kIdSleepHint, CRect(hint.left, hint.top - 4, hint.right, hint.bottom + 8));

    Place(kIdSoftwareUpdate, button(row(2, 0), 0));
    Place(kIdFirmwareUpdate, button(row(2, 0), 1));
    CRect resetHeader = row(2, 1);
    // Sits 8 pixels into row(2, 1), 22 tall, between the update and reset buttons.
    Place(kIdResetHeader, CRect(resetHeader.left, resetHeader.top + 8, resetHeader.right, resetHeader.top + 30));
    Place(kIdResetKeys, button(row(2, 2), 0));
    Place(kIdRestoreDefaults, button(row(2, 2), 1));
}

void SettingsPage::ReloadAllTexts()
{
    // The language list is not refilled: its items are fixed names in their own language.
    for (auto const& [control, text] : m_texts)
        control->SetTitle(DialogText(text));
    FillCodeList(m_sleep, kSleepItems);
    FillCodeList(m_response, kResponseItems);
}

void SettingsPage::ReloadTexts()
{
    PageController::ReloadTexts();
    ReloadAllTexts();
    // Selects the language actually in effect, which ChangeLanguage takes from ChooseLanguage
    // rather than from the clicked item.
    if (m_language)
        m_language->SelectData(GetCurrentLanguageId());
}

void SettingsPage::AddNotifications(NotificationTable& table)
{
    // The list's current data is the language id given to AddItem in BuildContent.
    table.Add(kIdLanguage, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        if (m_language)
            ChangeLanguage(static_cast<int>(m_language->GetCurData()));
    });
    table.Add(kIdAutoStart, NotificationTable::kAnyCode, [this](unsigned, unsigned code, WPARAM, LPARAM lParam) {
        // A nonzero lParam is taken as ticked; other notification codes are ignored.
        if (code == NOTIFY_CLICK || code == NOTIFY_KEYTOGGLE)
            ApplyAutoStart(lParam != 0);
    });
    table.Add(kIdSleepTime, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        if (m_sleep)
            ChangeSleepTime(static_cast<int>(m_sleep->GetCurData()));
    });
    table.Add(kIdKeyResponseTime, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        if (m_response)
            ChangeKeyResponseTime(static_cast<int>(m_response->GetCurData()));
    });
    table.Add(kIdResetKeys, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { ResetProfileKeys(); });
    table.Add(kIdRestoreDefaults, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { RestoreDefaults(); });
    table.Add(kIdSoftwareUpdate, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnSoftwareUpdateButton(m_host); });
    table.Add(kIdFirmwareUpdate, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnFirmwareUpdateButton(m_host); });
}

void SettingsPage::ReloadFromStore()
{
    // The entry is a file anyone may remove: the tick follows it.
    if (m_autoStart)
        m_autoStart->SetCheck(Actions().IsAutoStartOn() ? 1 : 0);
    // Only when a value is stored; otherwise the list keeps its current selection.
    if (auto code = Actions().StoredSleepTime(); code && m_sleep)
        m_sleep->SelectData(*code);
    if (auto code = Actions().StoredKeyResponseTime(); code && m_response)
        m_response->SelectData(*code);
}

void SettingsPage::ChangeLanguage(int languageId)
{
    // Ids other than the two offered in the list are ignored.
    if (languageId != kLanguageChineseSimplified && languageId != kLanguageEnglish)
        return;
    // What is set is the language ChooseLanguage returns for the program folder, not languageId
    // itself.
    int shown = ChooseLanguage(m_host.ProgramFolder(), languageId);
    Manager::SetLanguage(shown);
    // Every page, the frame and the tray menu take the texts again.
    m_host.WindowMessages().Dispatch(kMsgReloadTexts, 0, 0);
}

void SettingsPage::ApplyAutoStart(bool on)
{
    // The tick shows whether the entry is present afterwards, as reported, so a failed change
    // leaves the box matching the file.
    bool present = Actions().ApplyAutoStart(on);
    if (m_autoStart)
        m_autoStart->SetCheck(present ? 1 : 0);
}

// The result is discarded: the list stays on the chosen item either way.
void SettingsPage::ChangeSleepTime(int code) { (void)Actions().ChangeSleepTime(code); }

void SettingsPage::ChangeKeyResponseTime(int code) { (void)Actions().ChangeKeyResponseTime(code); }

void SettingsPage::ResetProfileKeys()
{
    // Only an answer equal to kAnswerNo cancels.
    if (m_host.ShowMessage(kTextResetKeysQuestion, kTextResetKeysTitle, kQuestionStyle) == kAnswerNo)
        return;
    // Order matters: the store is reset, the custom set choice cleared and the pages refilled from
    // the store before the full key map is sent and awaited.
    Actions().ResetProfileKeys(m_host.CurrentProfile());
    m_host.SetSelectedCustomSet(0);
    m_host.ReloadPages();
    m_host.QueueTaskAndWait(kTaskWriteFullKeyMap);
}

void SettingsPage::RestoreDefaults()
{
    if (m_host.ShowMessage(kTextRestoreQuestion, kTextRestoreTitle, kQuestionStyle) == kAnswerNo)
        return;
    // Worked out before anything is reset, from the user's UI language and the language now in
    // use.
    int language = SettingsActions::LanguageAfterRestore(GetUserDefaultUILanguage(), GetCurrentLanguageId());
    m_host.SetSelectedCustomSet(0);
    // Defaults shown first; ReloadFromStore below replaces them with any value still stored.
    if (m_sleep)
        m_sleep->SelectData(kDefaultSleepTime);
    if (m_response)
        m_response->SelectData(kDefaultKeyResponseTime);
    // The model name only when a device type is known (nonzero); otherwise an empty name is
    // passed.
    std::wstring model = m_host.DeviceType() != 0 ? m_host.ModelTables()->modelName : std::wstring();
    (void)Actions().RestoreProgramDefaults(model);
    ReloadFromStore();
    if (m_language)
        m_language->SelectData(language);
    ChangeLanguage(language);
    m_host.ReloadPages();
    m_host.QueueTaskAndWait(kTaskRestoreDefaults);
}

}
