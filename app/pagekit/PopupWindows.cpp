/*
 * Keeps a mutex-guarded list of pop-up windows. CloseAll uses each window's title to pick whether
 * to post WM_CLOSE, hide it or skip it.
 */
#include "app/pagekit/PopupWindows.h"

#include <algorithm>

namespace Tessera {

namespace {

// Negative sentinels that CloseAll tells apart from the WM_CLOSE parameters IDCANCEL and 0.
constexpr int kHide = -1;
constexpr int kLeave = -2;

}

PopupWindows& PopupWindows::Instance()
{
    // A function-local static, created on first use.
    static PopupWindows s_instance;
    return s_instance;
}

void PopupWindows::Add(LumoUI::MWindow* window)
{
    std::lock_guard lock(m_mutex);
    m_windows.push_back(window);
}

void PopupWindows::Remove(LumoUI::MWindow* window)
{
    std::lock_guard lock(m_mutex);
    // Removes every occurrence of the pointer.
    std::erase(m_windows, window);
}

int PopupWindows::CloseParameterFor(std::wstring const& title)
{
    if (title == L"MessageBox")
        return LumoUI::IDCANCEL;
    if (title == L"CloseWindowTipDlg" || title == L"CustomKeyDlg" || title == L"AppProfilesDlg" || title == L"WaitDlg" || title == L"Menu Window")
        return 0;
    if (title == L"KeyboardTip Window" || title == L"ComboWnd")
        return kHide;
    // Any other title, such as "DownloadDlg", is left alone.
    return kLeave;
}

int PopupWindows::CloseAll()
{
    std::vector<LumoUI::MWindow*> windows;
    {
        std::lock_guard lock(m_mutex);
        // The list is copied under the lock and the windows are acted on after it is released, so
        // Add and Remove do not wait on window calls.
        windows = m_windows;
    }
    int count = 0;
    for (LumoUI::MWindow* window : windows) {
        LumoUI::CString title;
        window->GetWindowTextW(title);
        int parameter = CloseParameterFor(title);
        // Windows without a handle are skipped and not counted.
        if (parameter == kLeave || !window->GetSafeHwnd())
            continue;
        if (parameter == kHide)
            window->ShowWindow(LumoUI::SW_HIDE);
        else
            window->PostMessageW(LumoUI::WM_CLOSE, static_cast<LumoUI::WPARAM>(parameter), 0);
        ++count;
    }
    return count;
}

}
