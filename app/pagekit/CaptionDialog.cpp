/*
 * Gives the pages' popup dialogs their shared frame. CreateOver makes and centres the window, and
 * a derived dialog calls BuildCaption from its own layout code to add the background, the caption
 * band, the centred title and the close button. ReloadCaption later resets the title and re-reads
 * the tooltip through DialogText. Escape ends the dialog through DoCancel.
 */
#include "app/pagekit/CaptionDialog.h"

#include "app/pagekit/LanguageTexts.h"

#include <lumoui/Area.h>
#include <lumoui/ControlFont.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// The band and the title both run from y = 1 down to this bottom.
constexpr int kCaptionBottom = 51;
// This margin on both sides keeps the centred title clear of the close button, which starts 50
// pixels from the right edge.
constexpr int kTitleMargin = 60;
constexpr int kTitleFontSize = 20;
constexpr int kTextCloseTooltip = 1;
constexpr unsigned kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}

bool CaptionDialog::CreateOver(MWindow* parent, wchar_t const* windowTitle, CSize size)
{
    if (!Create(parent ? parent->GetSafeHwnd() : nullptr, windowTitle, kPopupStyle, 0, CRect(CPoint(0, 0), size)))
        return false;
    // A hidden or missing parent makes this pass null, so the dialog is not centred over a window
    // that is not shown.
    CenterWindow(parent && parent->IsWindowVisible() ? parent : nullptr);
    return true;
}

int CaptionDialog::OnInitDialog()
{
    MDialog::OnInitDialog();
    // SWP_SHOWWINDOW shows the window and leaves the position and size from CreateOver untouched.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    return 1;
}

int CaptionDialog::OnKeyDown(WPARAM vk, LPARAM)
{
    if (vk == VK_ESCAPE)
        DoCancel();
    return 0;
}

void CaptionDialog::BuildCaption(CRect client, std::wstring const& title)
{
    int const w = client.Width();
    m_paint_manager.SetBackColor(RGB(22, 30, 42), RGB(16, 168, 253));
    if (LoadBKImage(L"bk_dialog.png"))
        SetBackMode(BACK_MODE_FRAME, 30);
    EnableWndDrag(1);
    // The band spans the client minus a one-pixel border on each side and is tinted with
    // kBandColor.
    if (auto* band = dynamic_cast<CArea*>(CreateControl(L"CArea", kIdCaption, CRect(1, 1, w - 1, kCaptionBottom))))
        band->SetTransparent(50, 50, kBandColor);
    if (auto* text = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdTitle, CRect(kTitleMargin, 1, w - kTitleMargin, kCaptionBottom), title.c_str()))) {
        text->SetFontWidth(kTitleFontSize);
        text->SetAlignment(DT_CENTER, DT_VCENTER);
    }
    // For a 600-wide client the close button covers x 550–580 and y 10–40, inside the 51-high
    // band.
    if (auto* close = dynamic_cast<MControlFont*>(CreateControl(L"CImageButton", kIdCloseButton, CRect(w - 50, 10, w - 20, 40)))) {
        close->SetImage(L"main_sysbtn_close.png", 4);
        close->SetTooltip(DialogText(kTextCloseTooltip).c_str());
    }
}

void CaptionDialog::ReloadCaption(std::wstring const& title)
{
    // Each control is updated only if it is found, so either one may be absent.
    if (auto* text = dynamic_cast<MControlFont*>(GetControl(kIdTitle)))
        text->SetTitle(title);
    if (MControl* close = GetControl(kIdCloseButton))
        close->SetTooltip(DialogText(kTextCloseTooltip).c_str());
}

}
