// The tray host (the desktop panel that shows the notification icon) goes
// away while the window is hidden to the tray: the window must not be
// stranded. It comes back on the screen, painted.
#include "DesktopSession.h"
#include "MainWindowAreas.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <regex>

using namespace E2e;

namespace {

// ICCCM WM_STATE of a window on the screen.
constexpr long kNormalState = 1;

std::string Skin(std::string const& name) { return (TestSupport::dist_dir() / "skins" / "theme1" / name).string(); }

// The ICCCM state the window manager gave the window; nullopt while it has
// none (a withdrawn window: hidden, or never shown).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::optional<long> WindowState(std::string const& displayName, unsigned long window)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return std::nullopt;
    // A window that is gone has no state; Xlib's default handler would end the test.
    XSetErrorHandler(IgnoreXError);
    std::optional<long> state;
    Atom wmState = XInternAtom(display, "WM_STATE", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (wmState != None
        && XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &items, &after, &data) == Success
        && data && format == 32 && items >= 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return state;
}

class TrayHostLeaves : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        m_background = LoadPng(Skin("bk_main.png"));
        ASSERT_FALSE(m_background.Empty());
        m_cableIcon = Composite(m_background, Skin("icon/mode_usb.png"), kConnectionIcon.left, kConnectionIcon.top);
        m_emptyBattery = Composite(m_background, Skin("img_battery.png"), kBatteryLeft, kBatteryTop);
    }

    // The window is up, painted and shows the keyboard on the cable: a click
    // now is one that a user makes.
    bool ShowsKeyboard()
    {
        m_window = m_session->FindWindow("Tessera");
        Picture shot = m_window ? m_session->Capture(m_window) : Picture {};
        return !shot.Empty() && Difference(shot, m_background, kTabBar) > 1.5
            && DifferenceAt(shot, kConnectionIcon, m_cableIcon, kConnectionIcon.left, kConnectionIcon.top) < 1.0
            && Difference(shot, m_emptyBattery, kBatteryLevel) > 20.0;
    }

    Picture m_background;
    Picture m_cableIcon;
    Picture m_emptyBattery;
    std::unique_ptr<DesktopSession> m_session;
    unsigned long m_window { 0 };
};

}

TEST_F(TrayHostLeaves, WhileTheWindowIsHiddenTheWindowComesBackOnTheScreen)
{
    DesktopSession::Options options;
    options.trayHost = true;
    options.exitMode = "1"; // closing hides the window to the tray
    m_session = std::make_unique<DesktopSession>(std::move(options));
    DesktopSession& session = *m_session;
    ASSERT_TRUE(session.Ready()) << session.Error();
    ASSERT_TRUE(session.StartTessera()) << "the main window did not appear; see " << session.Folder();
    ChildProcess* host = session.TrayHost();
    ASSERT_NE(host, nullptr);
    auto registered = host->ReadLine(kStateTimeoutMs);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->rfind("registered ", 0), 0u) << *registered;
    // The icon as pixels, for hosts that do not read the icon theme: a few
    // sizes, the first 16 × 16 with 4 bytes a pixel (busctl's notation).
    std::string item = registered->substr(registered->find(' ') + 1);
    RunResult pixmap = RunToEnd({ "/usr/bin/busctl", "--user", "get-property", "--", item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "IconPixmap" },
        session.Environment(), 10000);
    EXPECT_EQ(pixmap.exitCode, 0) << pixmap.output;
    EXPECT_TRUE(std::regex_search(pixmap.output, std::regex("^a\\(iiay\\) [1-9] 16 16 1024 "))) << pixmap.output.substr(0, 80);
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return ShowsKeyboard(); }, kStateTimeoutMs))
        << "keyboard not shown; " << session.SaveScreenshot(m_window, "tray-host-start");
    unsigned long const window = m_window;

    // One click on the close button hides the window to the tray, also when
    // it lands while the window is busy with the keyboard.
    ASSERT_TRUE(session.Click(window, kCloseX, kCloseY));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return session.FindWindow("Tessera") == 0; }, kStateTimeoutMs))
        << "the close click did not hide the window";
    EXPECT_EQ(WindowState(session.Display(), window), std::nullopt) << "a hidden window is withdrawn";

    // The panel ends: its bus connection and the watcher name go with it.
    host->Stop();
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return session.FindWindow("Tessera") == window && ShowsKeyboard(); }, kStateTimeoutMs))
        << "the window did not come back; state " << WindowState(session.Display(), window).value_or(-1) << "; "
        << session.SaveScreenshot(window, "tray-host-gone");
    EXPECT_EQ(WindowState(session.Display(), window), kNormalState);
    EXPECT_TRUE(session.Tessera()->IsRunning());
    session.SaveScreenshot(window, "tray-host-gone-window-back");
}
