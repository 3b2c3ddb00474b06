/*
 * Builds the two wait windows and the slot that passes the busy one between threads. Each window
 * is created as a tool-window popup, centred on its parent when that parent is visible, fills its
 * controls in InitUI and becomes topmost with a timer in OnInitDialog. WaitDialogSlot pairs Expect
 * and Show on the window thread with Close from the worker through one mutex, so a close that
 * arrives before Show is not lost. DownloadWaitDlg turns percentages into its bar and text and
 * reports a cancel once through its handler.
 */
#include "app/pagekit/WaitDlg.h"

#include "app/pagekit/LanguageTexts.h"

#include <lumoui/ControlFont.h>
#include <lumoui/MPicture.h>
#include <lumoui/MSlider.h>

#include <algorithm>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr unsigned kAnimationPeriodMs = 10;
constexpr int kTextDownloading = 3274; // "... %d%%"
constexpr int kTextCancel = 3275;
constexpr int kAnimationSize = 48;

}

bool WaitDlg::CreateWait(MWindow* parent)
{
    if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"WaitDlg", kPopupStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kSize, kSize)))
        return false;
    // The parent is passed only while it is visible; otherwise CenterWindow gets null.
    CenterWindow(parent && parent->IsWindowVisible() ? parent : nullptr);
    return true;
}

void WaitDlg::InitUI(CRect)
{
    m_paint_manager.SetBackColor(RGB(51, 51, 51), RGB(51, 51, 51));
    SetLayeredWindow(1);
    EnableWndDrag(1);
    // The animation fills the 102-pixel square inside a 1-pixel border.
    auto* animation = dynamic_cast<CGifPicture*>(CreateControl(L"CGifPicture", kIdAnimation, CRect(1, 1, 101, 101)));
    if (animation && animation->SetImage(L"loading.gif", 60))
        animation->SetRunState(1, 0);
}

int WaitDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // Topmost is added after the base initialisation, not at creation.
    ModifyExStyle(0, WS_EX_TOPMOST);
    SetMTimer(kAnimationPeriodMs);
    return 1;
}

// Clears any close left from an earlier wait, so only a Close after this call counts.
void WaitDialogSlot::Expect()
{
    std::lock_guard lock(m_mutex);
    m_expected = true;
    m_closed = false;
}

bool WaitDialogSlot::Show(MWindow* parent, ModalRunner const& runner)
{
    // The dialog lives on this stack frame, and m_open points to it only until the runner returns.
    WaitDlg dialog;
    {
        std::lock_guard lock(m_mutex);
        // Trace: Expect, then the worker's Close before Show sets m_closed; here `ended` is true,
        // both flags reset, and Show returns false without making a window.
        bool ended = m_expected && m_closed;
        m_expected = false;
        m_closed = false;
        // The flags are consumed on every call, so a later Close without a new Expect and with no
        // open dialog does nothing; a second Show while one is open returns false.
        if (ended || m_open)
            return false;
        // Creation and setting m_open happen in one locked section, so Close never sees a
        // half-made dialog.
        if (!dialog.CreateWait(parent))
            return false;
        m_open = &dialog;
    }
    // Blocks until the dialog ends, normally through Close's DoOK; the lock is not held here, so
    // Close can take it.
    runner(dialog);
    std::lock_guard lock(m_mutex);
    m_open = nullptr;
    return true;
}

void WaitDialogSlot::Close()
{
    std::lock_guard lock(m_mutex);
    // An open dialog is ended; a wait that is only expected is remembered for Show; otherwise
    // nothing happens.
    if (m_open)
        m_open->DoOK();
    else if (m_expected)
        m_closed = true;
}

bool WaitDialogSlot::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open != nullptr;
}

DownloadWaitDlg::DownloadWaitDlg(std::function<void()> onCancel)
    : m_onCancel(std::move(onCancel))
{
}

bool DownloadWaitDlg::CreateDownload(MWindow* parent)
{
    if (!Create(parent ? parent->GetSafeHwnd() : nullptr, L"DownloadDlg", kPopupStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight)))
        return false;
    CenterWindow(parent && parent->IsWindowVisible() ? parent : nullptr);
    return true;
}

void DownloadWaitDlg::InitUI(CRect client)
{
    m_paint_manager.SetBackColor(RGB(22, 30, 42), RGB(16, 168, 253));
    // The frame mode is set only when the background image loads.
    if (LoadBKImage(L"bk_prompt.png"))
        SetBackMode(BACK_MODE_FRAME, 30);
    EnableWndDrag(1);
    auto* animation = dynamic_cast<CGifPicture*>(CreateControl(L"CGifPicture", kIdAnimation, CRect(20, 18, 20 + kAnimationSize, 18 + kAnimationSize)));
    if (animation && animation->SetImage(L"loading.gif", 60))
        animation->SetRunState(1, 0);
    // The text starts from PercentText with m_percent at 0.
    if (auto* text = dynamic_cast<MControlFont*>(CreateControl(L"MText", kIdText, CRect(80, 18, client.right - 20, 66), PercentText().c_str()))) {
        text->SetFontWidth(14);
        text->SetAlignment(DT_LEFT, DT_VCENTER);
    }
    if (auto* bar = dynamic_cast<MProgress*>(CreateControl(L"MProgress", kIdProgress, CRect(20, 78, client.right - 20, 88))))
        bar->SetRange(0, 100);
    // For a client 360 wide, the 120-wide button starts at 120; it is 36 high, ending 16 above the
    // bottom.
    int const left = (client.Width() - 120) / 2;
    std::wstring const cancel = DialogText(kTextCancel);
    if (auto* button = dynamic_cast<MControlFont*>(CreateControl(L"MButton", kIdCancel, CRect(left, client.bottom - 52, left + 120, client.bottom - 16), cancel.c_str()))) {
        button->SetImage(L"btn_secondary.png", 4);
        button->SetAlignment(DT_CENTER, DT_VCENTER);
    }
}

int DownloadWaitDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    ModifyExStyle(0, WS_EX_TOPMOST);
    SetMTimer(kAnimationPeriodMs);
    return 1;
}

std::wstring DownloadWaitDlg::PercentText() const
{
    std::wstring text = DialogText(kTextDownloading);
    // Example: "... %d%%" with m_percent 42 becomes "... 42%"; only the first "%d" and the first
    // "%%" are replaced.
    if (auto at = text.find(L"%d"); at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(m_percent));
    if (auto at = text.find(L"%%"); at != std::wstring::npos)
        text.replace(at, 2, L"%");
    return text;
}

void DownloadWaitDlg::SetPercent(int percent)
{
    // Out-of-range values are clamped, so 130 becomes 100; an unchanged value skips the control
    // updates.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_percent)
        return;
    m_percent = percent;
    // The controls are found by id, so before InitUI made them only m_percent changes.
    if (auto* bar = dynamic_cast<MProgress*>(GetControl(kIdProgress)))
        bar->SetPos(percent);
    if (auto* text = dynamic_cast<MControlFont*>(GetControl(kIdText)))
        text->SetTitle(PercentText());
}

void DownloadWaitDlg::Cancel()
{
    // Repeated clicks or Escape presses run the handler only once.
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (auto* button = GetControl(kIdCancel))
        button->SetControlEnabled(0);
    // An empty handler is allowed; the flag and the disabled button still record the request.
    if (m_onCancel)
        m_onCancel();
}

LRESULT DownloadWaitDlg::OnMessage(unsigned id, unsigned code, WPARAM, LPARAM)
{
    // Only a click on Cancel is handled (result 1); every other notification gets 0.
    if (id != kIdCancel || code != NOTIFY_CLICK)
        return 0;
    Cancel();
    return 1;
}

int DownloadWaitDlg::OnKeyDown(WPARAM vk, LPARAM)
{
    if (vk == VK_ESCAPE)
        Cancel();
    return 0;
}

}
