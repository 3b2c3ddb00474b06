#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/PopupWindows.h"

#include <lumoui/Dialog.h>

#include <functional>
#include <mutex>

namespace Tessera {

// The busy indicator shown while a queued task runs: a 102 × 102 window
// titled "WaitDlg", always on top and draggable, playing "loading.gif" on
// the grey RGB(51, 51, 51). No buttons; the worker ends it with DoOK.
class WaitDlg final : public LumoUI::MDialog {
public:
    static constexpr int kSize = 102;
    enum : unsigned { kIdAnimation = 30 };

    bool CreateWait(LumoUI::MWindow* parent);

    void InitUI(LumoUI::CRect client) override;
    int OnInitDialog() override;

private:
    PopupRegistration m_registration { this };
};

// The main window's one wait dialog. A page announces a wait (Expect) before
// it queues the task and then shows the dialog (Show); the worker closes it
// after the task (Close). A task that ends before the dialog appears makes
// Show return at once, so the window never waits for a close that already
// came.
class WaitDialogSlot {
public:
    // Window thread.
    void Expect();
    // Window thread: shows the dialog modally over `parent` until Close.
    // Returns false when the wait had already ended.
    bool Show(LumoUI::MWindow* parent, ModalRunner const& runner = DefaultModalRunner());
    // Any thread.
    void Close();
    bool IsOpen() const;

private:
    mutable std::mutex m_mutex;
    WaitDlg* m_open { nullptr };
    bool m_expected { false };
    bool m_closed { false };
};

// The wait dialog of a download: the loading animation, "Downloading the
// update: n %" over a progress bar, and a Cancel button. Not modal: the main
// window shows it while the worker downloads, feeds it the percentages and
// destroys it when the download is over. Its title "DownloadDlg" keeps it
// open when the program's pop-ups are closed before a device change or a
// message box. Cancel (the button or Escape) calls the handler once and
// disables the button. Window thread only.
class DownloadWaitDlg final : public LumoUI::MDialog {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 156;
    enum : unsigned { kIdAnimation = 30, kIdText = 31, kIdProgress = 32, kIdCancel = 33 };

    explicit DownloadWaitDlg(std::function<void()> onCancel);

    bool CreateDownload(LumoUI::MWindow* parent);
    // 0-100; values outside are clamped. Updates the bar and the text.
    void SetPercent(int percent);
    int Percent() const { return m_percent; }
    bool CancelRequested() const { return m_cancelled; }

    void InitUI(LumoUI::CRect client) override;
    int OnInitDialog() override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    int OnKeyDown(LumoUI::WPARAM vk, LumoUI::LPARAM lParam) override;

private:
    void Cancel();
    std::wstring PercentText() const;

    std::function<void()> m_onCancel;
    int m_percent { 0 };
    bool m_cancelled { false };
};

}
