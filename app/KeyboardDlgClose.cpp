// The tray icon, the close behaviour and the ways the program ends.

#include "app/CloseWindowTipDlg.h"
#include "app/KeyboardDlg.h"
#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/PopupWindows.h"
#include "app/worker/TaskWorker.h"
#include "platform/PathText.h"

#include <lumoui/Image.h>
#include <lumoui/Manager.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr int kExitModeTray = 1;
// The program's own tray menu: wide enough for both texts in either language.
constexpr int kTrayMenuWidth = 240;
constexpr char kTrayIconName[] = "tessera";
// The sizes trays draw their icons at; a host scales the nearest.
constexpr int kTrayPixmapSizes[] = { 16, 22, 24, 32, 48, 64 };

// The program's icon from the theme folder as pixels, in every size the
// folder has of those above.
std::vector<TrayIcon::Pixmap> TrayPixmaps(std::wstring const& themeFolder)
{
    std::vector<TrayIcon::Pixmap> pixmaps;
    for (int size : kTrayPixmapSizes) {
        std::wstring const edge = std::to_wstring(size);
        std::wstring const name(std::begin(kTrayIconName), std::end(kTrayIconName) - 1);
        std::wstring const path = themeFolder + L"/hicolor/" + edge + L"x" + edge + L"/apps/" + name + L".png";
        MImage const image = MImage::LoadFromFile(path.c_str());
        if (image.IsNull())
            continue;
        TrayIcon::Pixmap pixmap { image.Width(), image.Height(), {} };
        pixmap.argb.reserve(static_cast<std::size_t>(pixmap.width) * static_cast<std::size_t>(pixmap.height));
        for (int y = 0; y < pixmap.height; ++y) {
            for (int x = 0; x < pixmap.width; ++x)
                pixmap.argb.push_back(image.GetPixel(x, y));
        }
        pixmaps.push_back(std::move(pixmap));
    }
    return pixmaps;
}

}

std::vector<TrayIcon::MenuItem> KeyboardDlg::TrayMenu() const
{
    return { { kCommandCloseBehaviour, DialogText(kTextTrayCloseBehaviour) }, { kCommandQuit, DialogText(kTextTrayQuit) } };
}

void KeyboardDlg::AddTrayIcon()
{
    if (!m_services.tray || m_trayAdded)
        return;
    TrayIcon::Appearance appearance;
    appearance.id = "tessera";
    appearance.title = Manager::GetDeviceName();
    appearance.iconName = kTrayIconName;
    std::wstring const iconFolder = m_services.appFolder + L"icons";
    appearance.iconThemePath = ToNativePath(iconFolder);
    appearance.pixmaps = TrayPixmaps(iconFolder);
    appearance.menu = TrayMenu();
    // The tray calls on its own thread: post what it reports to the window.
    HWND window = GetSafeHwnd();
    TrayIcon::Callbacks callbacks;
    callbacks.activate = [window] { LumoUI::PostMessageW(window, kMsgTrayCallback, 0, WM_LBUTTONDOWN); };
    callbacks.contextMenu = [window](int, int) { LumoUI::PostMessageW(window, kMsgTrayCallback, 0, WM_RBUTTONUP); };
    callbacks.menuItem = [window](unsigned id) { LumoUI::PostMessageW(window, WM_COMMAND, id, 0); };
    // The tray is removed before the window goes away, so the queue outlives
    // every call of the tray's thread.
    callbacks.hostLost = [this] { m_calls.Call([this] { OnTrayHostLost(); }); };
    m_trayAdded = m_services.tray->Add(appearance, std::move(callbacks));
}

void KeyboardDlg::RemoveTrayIcon()
{
    if (!m_trayAdded)
        return;
    m_services.tray->Remove();
    m_trayAdded = false;
}

void KeyboardDlg::OnTrayMessage(LPARAM lParam)
{
    switch (static_cast<unsigned>(lParam)) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        RaiseWindow();
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    default:
        // The update downloader reports its progress with the same message.
        break;
    }
}

void KeyboardDlg::ShowTrayMenu()
{
    if (m_trayMenu)
        PopupWindows::Instance().Remove(m_trayMenu.get());
    m_trayMenu = std::make_unique<MenuWnd>(this);
    CPoint cursor;
    GetCursorPos(cursor);
    if (!m_trayMenu->Create(GetSafeHwnd(), cursor, WM_COMMAND, L"bk_menu.png", 30, kTrayMenuWidth, BACK_MODE_FRAME))
        return;
    m_trayMenu->AddMenu(DialogText(kTextTrayCloseBehaviour), kCommandCloseBehaviour);
    m_trayMenu->AddMenu(DialogText(kTextTrayQuit), kCommandQuit);
    PopupWindows::Instance().Add(m_trayMenu.get());
}

void KeyboardDlg::OnTrayCommand(unsigned command)
{
    if (command == kCommandQuit) {
        QuitProgram();
    } else if (command == kCommandCloseBehaviour) {
        // Asked from the tray, an unanswered question changes nothing.
        [[maybe_unused]] bool const answered = ChooseCloseBehaviour();
    }
}

bool KeyboardDlg::ChooseCloseBehaviour()
{
    ClosePopupWindows();
    CloseWindowTipDlg tip(m_services.settings);
    bool const shown = tip.CreateTip(this);
    if (shown)
        m_services.modalRunner(tip);
    m_frame.SetCloseTooltip(ExitMode());
    // A dialog that could not be shown leaves the stored rule to decide.
    return !shown || tip.Answered();
}

void KeyboardDlg::OnCloseButton()
{
    // Closing the question without an answer takes the close back: the
    // window stays as it is.
    if (ExitMode() == 0 && !ChooseCloseBehaviour())
        return;
    if (ExitMode() == kExitModeTray)
        HideToTray();
    else
        QuitProgram();
}

void KeyboardDlg::HideToTray()
{
    // Without a tray host nothing would show the hidden window again but a
    // second start: minimise it instead.
    if (m_services.tray && m_trayAdded && m_services.tray->IsShown())
        ShowWindow(SW_HIDE);
    else
        ShowWindow(SW_MINIMIZE);
}

void KeyboardDlg::OnTrayHostLost()
{
    // A window hidden to the tray has no way back once the tray is gone. It
    // is shown again, without taking the keyboard focus: the tray and the
    // task bar usually live in the same panel, so a window minimised into a
    // task bar that went away with the tray would be as lost as a hidden
    // one. Closing it again minimises it until a tray host returns.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
}

void KeyboardDlg::RaiseWindow()
{
    ShowWindow(SW_SHOWNORMAL);
    BringToTop();
    Invalidate();
}

void KeyboardDlg::QuitProgram()
{
    // A second request (a signal while the first quit waits) changes nothing.
    if (m_quitStarted)
        return;
    m_quitStarted = true;
    RemoveTrayIcon();
    // The window goes at once; what the worker still has to write is the
    // user's last change and runs while nothing is left to click.
    ShowWindow(SW_HIDE);
    [[maybe_unused]] std::size_t const dropped = m_worker ? m_worker->FinishForQuit() : DropQueuedTasks(m_tasks);
    m_services.database.CloseDatabase();
    m_services.exitProcess(0);
}

}
