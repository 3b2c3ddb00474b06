#include "keys/page/CustomKeyDlg.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "keys/KeyCodes.h"

#include <lumoui/Area.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MText.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr COLORREF kBandColor = 0x78500C;
constexpr int kCaptionBottom = 51;
constexpr int kTitleWidth = 200;
constexpr int kTitleFontSize = 20;
constexpr int kTextCloseTooltip = 1;
constexpr int kTextChoose = 204;
constexpr int kTextNoKeyEvents = 293;

}

CustomKeyDlg::CustomKeyDlg(CustomKeyChoice choice, ModalRunner runner)
    : m_choice(std::move(choice))
    , m_runner(std::move(runner))
{
}

bool CustomKeyDlg::CreateDialog(MWindow* parent)
{
    if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"CustomKeyDlg", kPopupStyle, 0, CRect(0, 0, kWidth, kHeight)))
        return false;
    CenterWindow(parent && parent->IsWindowVisible() ? parent : nullptr);
    return true;
}

void CustomKeyDlg::InitUI(CRect client)
{
    int const w = client.Width();
    int const h = client.Height();
    m_paint_manager.SetBackColor(RGB(22, 30, 42), RGB(16, 168, 253));
    if (LoadBKImage(L"bk_dialog.png"))
        SetBackMode(BACK_MODE_FRAME, 30);
    EnableWndDrag(1);

    if (auto* band = dynamic_cast<CArea*>(CreateControl(L"CArea", kIdCaption, CRect(1, 1, w - 1, kCaptionBottom))))
        band->SetTransparent(50, 50, kBandColor);
    std::wstring const title = DialogText(m_choice.TitleText());
    int const titleLeft = (w - kTitleWidth) / 2;
    if (auto* text = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdTitle, CRect(titleLeft, 1, titleLeft + kTitleWidth, kCaptionBottom), title.c_str()))) {
        text->SetFontWidth(kTitleFontSize);
        text->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    if (auto* close = dynamic_cast<MControlFont*>(CreateControl(L"CImageButton", kIdCloseButton, CRect(w - 50, 10, w - 20, 40)))) {
        close->SetImage(L"main_sysbtn_close.png", 4);
        close->SetTooltip(DialogText(kTextCloseTooltip).c_str());
    }

    if (auto* frame = dynamic_cast<CArea*>(CreateControl(L"CArea", kIdKeyFrame, CRect(50, 130, 170, 198))))
        frame->SetTransparent(30, 30, kBandColor);
    std::wstring const key = KeyCodeLabel(m_choice.Selection().key);
    if (auto* label = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdKeyLabel, CRect(50, 130, 170, 198), key.c_str()))) {
        label->SetFontWidth(16);
        label->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    std::wstring const choose = DialogText(kTextChoose);
    CreateControl(L"MText", kIdTypeLabel, CRect(200, 130, 320, 160), choose.c_str());

    if (auto* types = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kIdTypeList, CRect(200, 160, 400, 198)))) {
        types->SetImage(L"img_combobox.png", 4);
        types->AddItem(DialogText(m_choice.TypeText()).c_str(), m_choice.FunctionType());
        types->SetCurSel(0);
    }
    m_entries = m_choice.Entries();
    if (auto* values = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kIdValueList, CRect(410, 160, 610, 198)))) {
        values->SetImage(L"img_combobox.png", 4);
        for (CustomKeyEntry const& entry : m_entries)
            values->AddItem(entry.text.c_str(), entry.value);
        if (!m_entries.empty())
            values->SetCurSel(0);
    }
    std::wstring const confirm = DialogText(kTextConfirm);
    if (auto* button = dynamic_cast<MControlFont*>(CreateControl(L"MButton", kIdConfirm, CRect(w - 170, h - 50, w - 50, h - 12), confirm.c_str()))) {
        button->SetImage(L"btn_apply.png", 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}

int CustomKeyDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return 1;
}

LRESULT CustomKeyDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM)
{
    if (code != NOTIFY_CLICK && code != NOTIFY_KEYTOGGLE)
        return 0;
    switch (id) {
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

int CustomKeyDlg::OnKeyDown(WPARAM vk, LPARAM)
{
    if (vk == VK_ESCAPE)
        DoCancel();
    return 0;
}

void CustomKeyDlg::Confirm()
{
    auto* values = dynamic_cast<MComboBox*>(GetControl(kIdValueList));
    int const index = values ? values->GetCurSel() : -1;
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    switch (m_choice.Confirm(m_entries[static_cast<size_t>(index)])) {
    case CustomKeyChoice::ConfirmStatus::Saved:
        m_saved = true;
        DoOK();
        break;
    case CustomKeyChoice::ConfirmStatus::NoKeyEvents:
        ShowMessageBox(kTextNoKeyEvents, this, m_choice.TitleText(), kMessageBoxOk, m_runner);
        break;
    case CustomKeyChoice::ConfirmStatus::NothingChosen:
    case CustomKeyChoice::ConfirmStatus::Failed:
        // The store logged what failed; the dialog stays for another try.
        break;
    }
}

}
