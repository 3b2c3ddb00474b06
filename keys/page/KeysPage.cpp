/*
 * Shows and edits the key assignments of the key page. It builds the function panel and the layer
 * and Fn-switch buttons, lays them out beside and below the keyboard picture, and routes their
 * notifications to selection, assignment, layer and switch handlers. A left click on the picture
 * keeps the key in m_selectedKey and highlights its panel entry. A later panel click passes the
 * rules and goes through AssignKeyFunction, which stores the record, updates mark and tip and
 * queues the key's write. RefreshKeyPage redraws marks, tips and greyed keys from the database for
 * the current profile and layer after each change of profile, layer or language.
 */
#include "keys/page/KeysPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/WindowMessageTable.h"
#include "keys/KeyFunction.h"
#include "keys/page/KeyMenu.h"
#include "platform/UiLanguage.h"
#include "store/DeviceDatabase.h"

#include <lumoui/DListBox.h>
#include <lumoui/GroupButtons.h>
#include <lumoui/KeyFuncControl.h>
#include <lumoui/KeyboardCtrl.h>
#include <lumoui/Messages.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Both settings are stored as "1" or "0"; any other or missing value reads as off.
constexpr wchar_t kLayerSetting[] = L"fn_layer";
constexpr wchar_t kFnSwitchSetting[] = L"fn_switch";
constexpr wchar_t kLayerImageSelected[] = L"img_btn_layer_p.png";
constexpr wchar_t kLayerImageNormal[] = L"img_btn_layer_n.png";
constexpr int kTextBaseLayer = 297;
constexpr int kTextFnLayer = 298;
constexpr int kTextFnSwitch = 299;
constexpr int kTextFnSwitchOff = 3000;
constexpr int kTextFnSwitchOn = 3001;
constexpr int kButtonFontSize = 12;
constexpr int kSwitchFontSize = 16;

// The media tiles of the panel and the texts that name them.
constexpr std::pair<int, int> kMediaTexts[] = {
    { 249, 252 }, { 242, 270 }, { 240, 271 }, { 232, 272 }, { 233, 234 }, { 235, 236 },
    { 238, 230 }, { 236, 231 }, { 237, 232 }, { 239, 233 }, { 234, 235 }, { 248, 278 },
    { 241, 273 }, { 246, 274 }, { 245, 275 }, { 243, 276 }, { 244, 277 }, { 247, 279 },
};

// The right-hand column of layer and Fn-switch buttons, beside the picture.
constexpr int kColumnWidth = 82;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 6;
// The profile buttons' images are 32 pixels square.
constexpr int kProfileButtonSize = 32;
// All four column buttons are placed from this height down; see LayoutContent.
constexpr int kColumnTop = 150;
// Below the largest keyboard picture.
constexpr int kLowerTop = 490;
// The function panel starts here; the profile list ends 20 pixels to its left.
constexpr int kPanelLeft = 350;

}

// The key menu keeps a reference to this page, so it is made here and lives exactly as long as the
// page.
KeysPage::KeysPage(PageHost& host)
    : PageController(kIdPageKeys, kTextTabKeys)
    , m_host(host)
    , m_menu(std::make_unique<KeyMenu>(*this))
{
}

KeysPage::~KeysPage() = default;

// Profile controls come first, because BuildKeyControls ends in ReloadTexts, which also sets the
// profile buttons' tooltips.
void KeysPage::BuildContent(MPanel& container)
{
    BuildProfileControls(container);
    BuildKeyControls(container);
}

void KeysPage::BuildKeyControls(MPanel& container)
{
    // A failed creation leaves m_panel null, and every later use checks for it.
    m_panel = dynamic_cast<KeyFuncControl*>(container.CreateControl(L"KeyFuncControl", kIdPanel, CRect(), L"", 1, 1));
    if (m_panel) {
        m_panel->SetImage(L"img_customkey.png", 4);
        m_panel->InitItemInfo();
        SetPanelTexts();
    }
    // Layer buttons are plain MButtons; the switch buttons below use a separate control class and
    // a larger font.
    auto layerButton = [&](unsigned id) {
        auto* button = dynamic_cast<MControlFont*>(container.CreateControl(L"MButton", id, CRect(), L"", 1, 1));
        if (button) {
            button->SetFontWidth(kButtonFontSize);
            button->SetAlignment(DT_CENTER, DT_VCENTER);
        }
        return button;
    };
    m_baseLayer = layerButton(kIdBaseLayer);
    m_fnLayer = layerButton(kIdFnLayer);
    auto switchButton = [&](unsigned id) {
        auto* button = dynamic_cast<MControlFont*>(container.CreateControl(L"KeyLayerButton", id, CRect(), L"", 1, 1));
        if (button)
            button->SetFont(L"Segoe UI", kSwitchFontSize);
        return button;
    };
    m_fnSwitchOff = switchButton(kIdFnSwitchOff);
    m_fnSwitchOn = switchButton(kIdFnSwitchOn);
    ReloadTexts();
}

void KeysPage::LayoutContent(CRect area)
{
    int const left = area.right - kColumnWidth;
    int top = kColumnTop;
    // Heights with the constants: base 150–180, Fn 186–216, then an extra 30-pixel gap, so
    // switch-off is at 252–282 and switch-on at 288–318. A missing button still advances top, so
    // the others keep their places.
    for (MControl* button : { static_cast<MControl*>(m_baseLayer), static_cast<MControl*>(m_fnLayer), static_cast<MControl*>(m_fnSwitchOff), static_cast<MControl*>(m_fnSwitchOn) }) {
        if (button)
            button->SetControlRect(CRect(left, top, area.right, top + kButtonHeight));
        top += kButtonHeight + kButtonGap;
        if (button == m_fnLayer)
            top += kButtonHeight;
    }
    if (m_panel)
        m_panel->SetControlRect(CRect(kPanelLeft, kLowerTop, area.right, area.bottom));
    // The list starts below the profile buttons: 490 + 32 + 6 = 528, running down to the area's
    // bottom.
    if (m_list) {
        int const listTop = kLowerTop + kProfileButtonSize + kButtonGap;
        m_list->SetControlRect(CRect(area.left, listTop, kPanelLeft - 20, area.bottom));
    }
    int x = area.left;
    // The profile button ids 60 to 64 are contiguous. Each button is 38 pixels right of the
    // previous one, all in one row at the lower top.
    for (unsigned id = kIdAddProfile; id <= kIdExportProfile; ++id) {
        if (MControl* button = m_container ? m_container->GetControl(id) : nullptr)
            button->SetControlRect(CRect(x, kLowerTop, x + kProfileButtonSize, kLowerTop + kProfileButtonSize));
        x += kProfileButtonSize + kButtonGap;
    }
}

void KeysPage::ReloadTexts()
{
    // The base class texts are set first; the page's own buttons follow.
    PageController::ReloadTexts();
    if (m_baseLayer)
        m_baseLayer->SetTitle(DialogText(kTextBaseLayer));
    if (m_fnLayer)
        m_fnLayer->SetTitle(DialogText(kTextFnLayer));
    if (m_fnSwitchOff) {
        m_fnSwitchOff->SetTitle(DialogText(kTextFnSwitchOff));
        m_fnSwitchOff->SetTooltip(DialogText(kTextFnSwitch).c_str());
    }
    if (m_fnSwitchOn) {
        m_fnSwitchOn->SetTitle(DialogText(kTextFnSwitchOn));
        m_fnSwitchOn->SetTooltip(DialogText(kTextFnSwitch).c_str());
    }
    SetPanelTexts();
    // This also rebuilds the profile rows in the new language.
    ReloadProfileTexts();
    // Tips carry category texts and macro names of the language.
    if (m_keyboard)
        RefreshKeyPage();
}

bool KeysPage::IsButtonPress(unsigned code) { return code == NOTIFY_CLICK || code == NOTIFY_KEYTOGGLE; }

void KeysPage::SetPanelTexts()
{
    if (!m_panel)
        return;
    // Each pair is a panel item code and the text id naming it.
    for (auto [code, text] : kMediaTexts)
        m_panel->SetItemDesc(code, DialogText(text));
}

void KeysPage::AddNotifications(NotificationTable& table)
{
    AddProfileNotifications(table);
    // lParam carries the key's code for both the left click and the right-button-up.
    table.Add(kIdKeyboard, NotificationTable::kAnyCode, [this](unsigned, unsigned code, WPARAM, LPARAM lParam) {
        if (code == NOTIFY_CLICK)
            SelectKey(lParam);
        else if (code == NOTIFY_RBUTTONUP)
            m_menu->OnRightClick(static_cast<int>(lParam));
    });
    table.Add(kIdPanel, NOTIFY_LBUTTONDOWN, [this](unsigned, unsigned, WPARAM wParam, LPARAM) {
        // A negative wParam from the panel is ignored.
        if (static_cast<int>(wParam) >= 0)
            OnPanelClicked();
    });
    // One entry covers the ids 68 and 69; the Fn-layer id chooses layer 1, the other one layer 0.
    table.Add(kIdBaseLayer, kIdFnLayer, NotificationTable::kAnyCode, [this](unsigned id, unsigned code, WPARAM, LPARAM) {
        if (IsButtonPress(code))
            SelectLayer(id == kIdFnLayer ? 1 : 0);
    });
    table.Add(kIdFnSwitchOff, kIdFnSwitchOn, NotificationTable::kAnyCode, [this](unsigned id, unsigned code, WPARAM, LPARAM) {
        if (IsButtonPress(code))
            OnFnSwitch(id == kIdFnSwitchOn);
    });
    // The menus post their choice to the main window, so the command arrives as a window message
    // rather than a control notification.
    m_host.WindowMessages().Add(kMsgKeyMenuCommand, [this](WPARAM, LPARAM lParam) {
        m_menu->OnCommand(static_cast<int>(lParam));
        return LRESULT { 0 };
    });
}

void KeysPage::ReloadFromStore()
{
    // The selection is cleared before StartPage so RefreshKeyPage does not reselect a key from the
    // previous store.
    m_selectedKey = 0;
    FillProfileList();
    StartPage();
}

// ---- the keyboard picture

void KeysPage::ClearKeyboardPicture()
{
    PageController::ClearKeyboardPicture();
    // The picture's items go away, so no key can stay selected.
    m_selectedKey = 0;
    if (m_keyboard) {
        m_keyboard->ClearItem();
        m_keyboard->SetVisible(0);
    }
}

void KeysPage::SetKeyboardPicture(CRect rect, std::wstring const& image)
{
    // The keyboard control draws the picture with the selection, the marks
    // and the greyed keys, and takes the clicks; the page's own picture only
    // keeps the image's name and stays hidden.
    PageController::SetKeyboardPicture(rect, image);
    if (m_picture)
        m_picture->SetVisible(0);
    if (!m_container)
        return;
    // The keyboard control is made once and reused; later pictures only change its rectangle, size
    // and image.
    if (!m_keyboard) {
        m_keyboard = dynamic_cast<KeyboardCtrl*>(m_container->CreateControl(L"KeyboardCtrl", kIdKeyboard, rect, L"", 1, 1));
        if (!m_keyboard)
            return;
        m_keyboard->SetKeyboardCtrlMode(KBMODE_CUSTOM);
        // Tips must be on for the tips set by ShowTip to appear.
        m_keyboard->EnableKBTips(true);
    }
    m_keyboard->SetControlRect(rect);
    m_keyboard->SetWidthAndHeight(rect.Width(), rect.Height());
    m_keyboard->SetKeyboardImage(CString(image));
    m_keyboard->SetVisible(1);
}

void KeysPage::AddKeyItem(KeyItem const& item)
{
    PageController::AddKeyItem(item);
    if (!m_keyboard)
        return;
    // KeyItem's rectangle is copied field by field into the library's CRect.
    CRect const rect(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom);
    m_keyboard->AddKeyItem(item.caption.c_str(), item.tip.c_str(), item.code, rect, item.icon);
}

// ---- marks, tips and greyed keys

KeySelection KeysPage::Selection() const { return { m_host.CurrentProfile(), m_host.CurrentLayer(), m_selectedKey }; }

KeyAssignment KeysPage::Rules() const
{
    // Built fresh on each call from the database and the model's Fn-disabled key set, so it always
    // sees the current tables.
    return KeyAssignment(m_host.Database(), m_host.ModelTables()->fnDisabled);
}

void KeysPage::SetKeyMark(int key, bool marked)
{
    // m_keyboard is not checked here; callers call this only with a keyboard control present. Only
    // the first item with the code is changed.
    for (KEY_INFO* item : m_keyboard->GetKeyItems()) {
        if (static_cast<int>(item->key_value) == key) {
            item->mark = marked ? 1 : 0;
            break;
        }
    }
}

void KeysPage::ShowTip(KeyMacroData const& record)
{
    // With no tip for the record, the key's tip is set empty rather than left at an older text.
    auto tip = TipOf(record, GetCurrentLanguageId(), DialogText(kTextMacroWord));
    if (tip)
        m_keyboard->SetTipKey(record.key_code, DialogText(tip->categoryText), tip->description);
    else
        m_keyboard->SetTipKey(record.key_code, L"", L"");
}

void KeysPage::RefreshKeyPage()
{
    // All zeros removes the panel highlight.
    if (m_panel)
        m_panel->SetItemCheckByItemData(0, 0, 0);
    if (!m_keyboard)
        return;
    // Checks, marks and tips are all reset before the stored records are applied, so keys whose
    // records were removed lose their marks.
    m_keyboard->ResetAllItemCheck(0);
    for (KEY_INFO* item : m_keyboard->GetKeyItems())
        item->mark = 0;
    m_keyboard->ResetTipKey();
    std::vector<KeyMacroData> records;
    // Each stored record of this profile and layer marks its key and sets its tip.
    m_host.Database().LoadLayerKeyMacroData(m_host.CurrentProfile(), m_host.CurrentLayer(), records);
    for (KeyMacroData const& record : records) {
        SetKeyMark(record.key_code, true);
        ShowTip(record);
    }
    auto const& locked = m_host.ModelTables()->fnDisabled;
    // Keys are greyed only on layer 1 and only when listed as Fn-disabled; on layer 0 every key is
    // ungreyed.
    bool const fnLayer = m_host.CurrentLayer() == 1;
    for (KEY_INFO* item : m_keyboard->GetKeyItems())
        item->grey = fnLayer && locked.contains(static_cast<int>(item->key_value)) ? 1 : 0;
    // Clearing the checks cleared the picture's selection too: the selected
    // key stays selected.
    if (m_selectedKey > 0) {
        // Example: with key 30 selected, its panel entry is highlighted again and each picture
        // item whose code is 30 is selected by index.
        HighlightPanelFor(m_selectedKey);
        for (KEY_INFO* item : m_keyboard->GetKeyItems()) {
            if (static_cast<int>(item->key_value) == m_selectedKey)
                m_keyboard->SetSelectItem(item->index);
        }
    }
    // Nothing is repainted until this point, so the whole refresh appears at once.
    m_keyboard->UpdateControl(1, 0);
}

void KeysPage::HighlightPanelFor(int key)
{
    if (!m_panel)
        return;
    KeyMacroData record;
    bool const found = m_host.Database().GetKeyMacroData(m_host.CurrentProfile(), m_host.CurrentLayer(), key, record);
    // Only FuncKey and FuncKeyHigh records correspond to panel items; any other record or none
    // clears the highlight.
    if (found && (record.macro_type == FuncKey || record.macro_type == FuncKeyHigh))
        m_panel->SetItemCheckByItemData(record.macro_value, record.macro_value2, record.macro_value3);
    else
        m_panel->SetItemCheckByItemData(0, 0, 0);
}

void KeysPage::ClearPictureSelection()
{
    if (m_keyboard) {
        m_keyboard->SetSelectItem(-1);
        m_keyboard->UpdateControl(1, 0);
    }
}

// ---- selecting and assigning

void KeysPage::SelectKey(long key)
{
    // Zero and negative codes both become 0, meaning no key selected.
    m_selectedKey = key > 0 ? static_cast<int>(key) : 0;
    if (m_selectedKey > 0)
        HighlightPanelFor(m_selectedKey);
}

void KeysPage::OnPanelClicked()
{
    if (!m_panel || m_selectedKey <= 0)
        return;
    // The click is checked against the current profile, layer and key before anything is read from
    // the panel.
    KeyRefusal const refusal = Rules().CheckPanelClick(Selection());
    if (refusal != KeyRefusal::None) {
        Refuse(refusal);
        return;
    }
    int first = 0;
    int code = 0;
    int value2 = 0;
    int value3 = 0;
    CString name;
    // Nothing happens when the panel has no current item.
    if (!m_panel->GetCurItemData(first, code, value2, value3, name))
        return;
    AssignKeyFunction(PanelRecord(code, value2, value3, name));
}

void KeysPage::Refuse(KeyRefusal refusal)
{
    if (refusal == KeyRefusal::None)
        return;
    // An Fn-locked key loses the selection entirely. An unassignable key only loses the picture
    // highlight and keeps m_selectedKey.
    if (refusal == KeyRefusal::FnLocked) {
        m_selectedKey = 0;
        ClearPictureSelection();
    }
    if (refusal == KeyRefusal::Unassignable)
        ClearPictureSelection();
    RefusalMessage const message = RefusalMessageOf(refusal);
    (void)m_host.ShowMessage(message.messageText, message.titleText, kMessageBoxOk);
    // The panel click that was refused must not stay highlighted.
    if (m_selectedKey > 0)
        HighlightPanelFor(m_selectedKey);
    else if (m_panel)
        m_panel->SetItemCheckByItemData(0, 0, 0);
}

void KeysPage::AssignKeyFunction(KeyMacroData record)
{
    KeySelection const at = Selection();
    if (at.key <= 0 || !m_keyboard)
        return;
    // A result below 1 shows the key as unassigned: its tip, mark, picture selection and panel
    // highlight are cleared.
    int const stored = Rules().Save(at, record);
    if (stored < 1) {
        m_keyboard->SetTipKey(at.key, L"", L"");
        SetKeyMark(at.key, false);
        m_keyboard->SetSelectItem(-1);
        m_keyboard->UpdateControl(1, 0);
        if (m_panel)
            m_panel->SetItemCheckByItemData(0, 0, 0);
    } else {
        // The record is shown for the key it was stored for, whatever key_code it arrived with.
        record.key_code = at.key;
        SetKeyMark(at.key, true);
        m_keyboard->UpdateControl(1, 0);
        ShowTip(record);
        if (m_panel && (record.macro_type == FuncKey || record.macro_type == FuncKeyHigh))
            m_panel->SetItemCheckByItemData(record.macro_value, record.macro_value2, record.macro_value3);
    }
    // The write is queued in both branches, so the keyboard gets the key's new state either way.
    m_host.QueueKeyWriteAndWait(at.key, at.layer);
}

void KeysPage::ShowAndWriteSelectedKey()
{
    // The record was stored outside this page, so everything is read back from the database before
    // the key is written.
    RefreshKeyPage();
    KeySelection const at = Selection();
    m_host.QueueKeyWriteAndWait(at.key, at.layer);
}

// ---- layers and the Fn switch

void KeysPage::StartPage()
{
    std::wstring value;
    // Example: a stored "1" gives layer 1; "0", any other text or no setting gives layer 0.
    int const layer = m_host.Database().GetConfigValue(kLayerSetting, value) && value == L"1" ? 1 : 0;
    m_host.SetCurrentLayer(layer);
    ShowLayerButtons();
    bool const switchOn = m_host.Database().GetConfigValue(kFnSwitchSetting, value) && value == L"1";
    // Checks are set only when the switch buttons are MGroupButtons; otherwise the buttons stay as
    // they are.
    if (auto* on = dynamic_cast<MGroupButton*>(m_fnSwitchOn))
        on->SetControlCheck(switchOn ? 1 : 0);
    if (auto* off = dynamic_cast<MGroupButton*>(m_fnSwitchOff))
        off->SetControlCheck(switchOn ? 0 : 1);
    RefreshKeyPage();
}

void KeysPage::ShowLayerButtons()
{
    bool const fnLayer = m_host.CurrentLayer() == 1;
    if (m_baseLayer)
        m_baseLayer->SetImage(fnLayer ? kLayerImageNormal : kLayerImageSelected, 4);
    if (m_fnLayer)
        m_fnLayer->SetImage(fnLayer ? kLayerImageSelected : kLayerImageNormal, 4);
}

void KeysPage::SelectLayer(int layer)
{
    // The page switches even when storing the layer fails; the failure is only logged.
    m_host.SetCurrentLayer(layer);
    ShowLayerButtons();
    if (!m_host.Database().SetConfigValue(kLayerSetting, layer == 1 ? L"1" : L"0"))
        std::fprintf(stderr, "tessera: the chosen layer could not be stored\n");
    RefreshKeyPage();
}

void KeysPage::OnFnSwitch(bool on)
{
    // The keyboard gets the switch first; the stored value follows whatever
    // the keyboard answered, like the other keyboard options.
    if (!m_host.SendFnSwitch(on))
        std::fprintf(stderr, "tessera: the Fn switch was not sent to the keyboard\n");
    // The other button is unchecked before the chosen one is checked, so exactly one shows as on.
    if (auto* other = dynamic_cast<MGroupButton*>(on ? m_fnSwitchOff : m_fnSwitchOn))
        other->SetControlCheck(0);
    if (auto* chosen = dynamic_cast<MGroupButton*>(on ? m_fnSwitchOn : m_fnSwitchOff))
        chosen->SetControlCheck(1);
    // The stored value is written after the keyboard is told, whether or not sending succeeded.
    if (!m_host.Database().SetConfigValue(kFnSwitchSetting, on ? L"1" : L"0"))
        std::fprintf(stderr, "tessera: the Fn switch could not be stored\n");
}

}
