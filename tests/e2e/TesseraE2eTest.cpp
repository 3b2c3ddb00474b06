// The real program on a private desktop, driven like a person would: the
// keyboard emulator is plugged and switched, the window is clicked with
// xdotool, and what the window shows is read from its pixels.
#include "DesktopSession.h"
#include "MainWindowAreas.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace E2e;

namespace {

// The close-behaviour dialog's controls.
constexpr int kTrayChoiceX = 42;
constexpr int kTrayChoiceY = 77;
// The close-behaviour dialog's confirm button, in the dialog's own window coordinates like the
// tray choice above; it is clicked after the tray choice, and the dialog window is then expected
// to go.
constexpr int kConfirmX = 180;
constexpr int kConfirmY = 164;
// How long after its window appears a start is watched for further windows.
constexpr std::chrono::seconds kStartWatch { 2 };

// The path of a file in the theme1 skin folder of the distribution, as a string for LoadPng and
// Composite.
std::string Skin(std::string const& name) { return (TestSupport::dist_dir() / "skins" / "theme1" / name).string(); }

// The whole file as one string; a file that cannot be opened gives an empty string, so the later
// find checks report npos instead of throwing.
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test starts its own DesktopSession; m_window holds the main window last found, 0 while none
// is found.
class TesseraOnADesktop : public testing::Test {
protected:
    // The background is loaded once per test, before any session exists; without it every
    // Difference against it would be meaningless, so an empty picture stops the test.
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        m_background = LoadPng(Skin("bk_main.png"));
        ASSERT_FALSE(m_background.Empty());
    }

    void TearDown() override
    {
        // A failure shows what the program said, before its folder goes.
        if (HasFailure() && m_session)
            std::cerr << "--- tessera.log\n" << ReadFile((m_session->Folder() / "tessera.log").string()) << "---\n";
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a failure is still recorded, and each test then checks m_window itself.
    DesktopSession& Start(DesktopSession::Options options = {})
    {
        m_session = std::make_unique<DesktopSession>(std::move(options));
        EXPECT_TRUE(m_session->Ready()) << m_session->Error();
        // Ready() && keeps StartTessera from being tried on a session that never came up.
        EXPECT_TRUE(m_session->Ready() && m_session->StartTessera()) << "the main window did not appear; see " << m_session->Folder();
        m_window = m_session->FindWindow("Tessera");
        return *m_session;
    }

    // Searches again on every call and stores what it finds, so m_window follows a window that was
    // mapped anew; 0 when none is found.
    unsigned long MainWindow() { return m_window = m_session->FindWindow("Tessera"); }
    // No window gives an empty Picture, which every Shows check below reads as false.
    Picture Window() { return MainWindow() ? m_session->Capture(m_window) : Picture {}; }
    // The area shows nothing but the window's background picture.
    bool ShowsBackground(Picture const& shot, Area area) { return !shot.Empty() && Difference(shot, m_background, area) < 0.5; }
    // The thresholds leave a gap: an area differing by between 0.5 and 1.5 counts as neither
    // background nor something, so a half-painted area never satisfies either check.
    bool ShowsSomething(Picture const& shot, Area area) { return !shot.Empty() && Difference(shot, m_background, area) > 1.5; }

    // Which connection icon the window shows: the skin image composed over
    // the background, whichever is nearer.
    std::string ConnectionIcon(Picture const& shot)
    {
        // An area identical to the background means no icon at all; only otherwise are the two
        // skin icons compared.
        if (ShowsBackground(shot, kConnectionIcon))
            return "none";
        // Each reference is the icon composed over the background at the icon's place, so the shot
        // is compared with what the window would show for that connection; a tie goes to
        // "receiver".
        double cable = DifferenceAt(shot, kConnectionIcon, Composite(m_background, Skin("icon/mode_usb.png"), kIconLeft, kIconTop), kIconLeft, kIconTop);
        double receiver = DifferenceAt(shot, kConnectionIcon, Composite(m_background, Skin("icon/mode_24g.png"), kIconLeft, kIconTop), kIconLeft, kIconTop);
        return cable < receiver ? "cable" : "receiver";
    }

    // The battery shows a level read from the keyboard, not an empty outline.
    bool ShowsBatteryLevel(Picture const& shot)
    {
        // The empty outline over the background is the picture of a battery without a level; a
        // level drawn inside kBatteryLevel moves the mean difference above 20.
        Picture empty = Composite(m_background, Skin("img_battery.png"), kBatteryLeft, kBatteryTop);
        return !shot.Empty() && Difference(shot, empty, kBatteryLevel) > 20.0;
    }

    bool ShowsConnected(std::string const& icon)
    {
        Picture shot = Window();
        // All three checks read one capture, so they describe the same moment of the window.
        return ConnectionIcon(shot) == icon && ShowsBatteryLevel(shot) && ShowsSomething(shot, kTabBar);
    }

    bool ShowsNoKeyboard()
    {
        Picture shot = Window();
        // No keyboard: the tab bar and the battery are cleared back to the background and the
        // message area holds drawn text.
        return ShowsBackground(shot, kTabBar) && ShowsBackground(shot, kBattery) && ShowsSomething(shot, kNoKeyboardMessage);
    }

    // Only tells whether the window is viewable now; unlike MainWindow it leaves m_window
    // unchanged.
    bool MainWindowVisible() { return m_session->FindWindow("Tessera") != 0; }

    // m_session stays null until a test creates it, which TearDown checks before reading the log.
    Picture m_background;
    std::unique_ptr<DesktopSession> m_session;
    unsigned long m_window { 0 };
};

}

TEST_F(TesseraOnADesktop, StartShowsTheCableWithBatteryAndFallsBackToTheReceiver)
{
    DesktopSession& session = Start();
    ASSERT_NE(m_window, 0u);
    // WaitFor polls until the whole cable state shows; the streamed message, and with it the
    // screenshot, is only evaluated when the check fails.
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("cable"); }, kStateTimeoutMs))
        << "cable state not shown; " << session.SaveScreenshot(MainWindow(), "cable-expected");
    EXPECT_FALSE(session.SaveScreenshot(MainWindow(), "connected-en").empty());

    // With the cable gone the emulated keyboard is still reachable through the receiver, so the
    // window should switch icon rather than show no keyboard.
    ASSERT_TRUE(session.Emulator({ "unplug", "cable" }));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("receiver"); }, kStateTimeoutMs))
        << "receiver state not shown; " << session.SaveScreenshot(MainWindow(), "receiver-expected");
    session.SaveScreenshot(MainWindow(), "receiver-en");
}

TEST_F(TesseraOnADesktop, StartMapsOneMainWindowOnly)
{
    // The session is made without StartTessera, so the log can be watching before the program maps
    // anything.
    m_session = std::make_unique<DesktopSession>(DesktopSession::Options {});
    ASSERT_TRUE(m_session->Ready()) << m_session->Error();
    // The log follows the server's map events from here on, so even a window that appears and
    // vanishes during the start is counted.
    MappedWindowLog log(m_session->Display(), "Tessera");
    ASSERT_TRUE(log.Watching());
    ASSERT_TRUE(m_session->LaunchTessera());
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return MainWindowVisible(); }, kStartTimeoutMs));
    // Windows mapped shortly after the main one shows are still caught during this pause.
    std::this_thread::sleep_for(kStartWatch);
    // Exactly one, and it is the window that stays.
    EXPECT_EQ(log.Mapped(), std::set<unsigned long> { MainWindow() });
}

TEST_F(TesseraOnADesktop, KeyboardSwitchedOffBehindTheReceiverHidesThePages)
{
    DesktopSession::Options options;
    // The emulated keyboard starts connected only through the receiver, so the first state is the
    // receiver icon.
    options.emulator = { "--model", "301", "--receiver" };
    DesktopSession& session = Start(options);
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("receiver"); }, kStateTimeoutMs))
        << session.SaveScreenshot(MainWindow(), "receiver-expected");

    // Powering off keeps the receiver plugged, so the program has to tell a silent keyboard from a
    // missing receiver.
    ASSERT_TRUE(session.Emulator({ "power", "off" }));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ShowsNoKeyboard(); }, kStateTimeoutMs))
        << "pages still shown; " << session.SaveScreenshot(MainWindow(), "off-expected");
    EXPECT_FALSE(session.SaveScreenshot(MainWindow(), "disconnected-en").empty());

    ASSERT_TRUE(session.Emulator({ "power", "on" }));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("receiver"); }, kStateTimeoutMs));
}

TEST_F(TesseraOnADesktop, ChineseTextsConnectedAndWithoutKeyboard)
{
    DesktopSession::Options options;
    options.locale = "zh_CN.UTF-8";
    DesktopSession& session = Start(options);
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("cable"); }, kStateTimeoutMs));
    EXPECT_FALSE(session.SaveScreenshot(MainWindow(), "connected-zh").empty());
    // The chosen locale is also written to the settings file as a language id.
    EXPECT_NE(ReadFile(session.SettingsFile()).find("LCID=2052"), std::string::npos);

    ASSERT_TRUE(session.Emulator({ "unplug", "cable" }));
    // Both links go, the only way to reach the no-keyboard state from a cable start.
    ASSERT_TRUE(session.Emulator({ "unplug", "receiver" }));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ShowsNoKeyboard(); }, kStateTimeoutMs));
    EXPECT_FALSE(session.SaveScreenshot(MainWindow(), "disconnected-zh").empty());
}

TEST_F(TesseraOnADesktop, SecondStartRaisesTheFirstAndEndsWithZero)
{
    DesktopSession::Options options;
    options.trayHost = true;
    // With the close behaviour already set, the close click hides the window directly instead of
    // asking.
    options.exitMode = "1";
    DesktopSession& session = Start(options);
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("cable"); }, kStateTimeoutMs));
    // Hidden in the tray, the window can only come back by a start (or the tray).
    ASSERT_TRUE(session.Click(MainWindow(), kCloseX, kCloseY));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return !MainWindowVisible(); }, kStateTimeoutMs)) << "the close click was lost";

    // The second start must hand over to the running one and exit 0; the first one's window is
    // then expected back while it keeps running.
    RunResult second = session.RunTessera({}, kStartTimeoutMs);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return MainWindowVisible(); }, kStateTimeoutMs));
    EXPECT_TRUE(session.Tessera()->IsRunning());
}

TEST_F(TesseraOnADesktop, QuitRequestEndsTheRunningProgram)
{
    DesktopSession& session = Start();
    ASSERT_NE(m_window, 0u);
    RunResult quit = session.RunTessera({ "--quit" }, kStartTimeoutMs);
    EXPECT_EQ(quit.exitCode, 0) << quit.output;
    // WaitExit gives the exit code of the first program, which must end cleanly after the request.
    EXPECT_EQ(session.Tessera()->WaitExit(kStateTimeoutMs), 0);
    // With nothing running the request says so.
    EXPECT_EQ(session.RunTessera({ "--quit" }, kStartTimeoutMs).exitCode, 1);
}

TEST_F(TesseraOnADesktop, SessionEndEndsTheProgram)
{
    DesktopSession& session = Start();
    ASSERT_NE(m_window, 0u);
    // SIGTERM stands for the session ending; the program must exit with code 0.
    ASSERT_EQ(kill(session.Tessera()->Pid(), SIGTERM), 0);
    EXPECT_EQ(session.Tessera()->WaitExit(kStateTimeoutMs), 0);
}

TEST_F(TesseraOnADesktop, TrayMenuOffersTheCloseBehaviourAndQuit)
{
    DesktopSession::Options options;
    options.trayHost = true;
    DesktopSession& session = Start(options);
    ASSERT_NE(m_window, 0u);
    // The tray host's first line names the registered item after a space; if there is no space,
    // find gives npos, +1 wraps to 0, and the whole line is used.
    auto registered = session.TrayHost()->ReadLine(kStateTimeoutMs);
    ASSERT_TRUE(registered.has_value());
    std::string item = registered->substr(registered->find(' ') + 1);
    // What a tray host asks for to draw the menu, as busctl prints it.
    RunResult layout = RunToEnd({ "/usr/bin/busctl", "--user", "call", "--", item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout", "iias", "0", "-1", "0" },
        session.Environment(), 10000);
    // busctl prints the menu labels in quotes, which the finds below look for.
    EXPECT_EQ(layout.exitCode, 0) << layout.output;
    EXPECT_NE(layout.output.find("\"Close button behaviour\""), std::string::npos) << layout.output;
    EXPECT_NE(layout.output.find("\"Quit\""), std::string::npos) << layout.output;
    // Choosing "Quit" (item 100) ends the program.
    RunResult chosen = RunToEnd({ "/usr/bin/busctl", "--user", "call", "--", item, "/MenuBar", "com.canonical.dbusmenu", "Event", "isvu", "100", "clicked", "s", "", "0" },
        session.Environment(), 10000);
    // The event call sends item 100, "clicked", an empty string variant and timestamp 0.
    EXPECT_EQ(chosen.exitCode, 0) << chosen.output;
    EXPECT_EQ(session.Tessera()->WaitExit(kStateTimeoutMs), 0);
}

TEST_F(TesseraOnADesktop, FirstCloseAsksAndTheTrayBringsTheWindowBack)
{
    DesktopSession::Options options;
    options.trayHost = true;
    DesktopSession& session = Start(options);
    ASSERT_NE(m_window, 0u);
    ChildProcess* host = session.TrayHost();
    ASSERT_NE(host, nullptr);
    auto registered = host->ReadLine(kStateTimeoutMs);
    ASSERT_TRUE(registered.has_value());
    // The item name is made of the program's pid and a count of 1.
    EXPECT_EQ(*registered, "registered org.kde.StatusNotifierItem-" + std::to_string(session.Tessera()->Pid()) + "-1");

    ASSERT_TRUE(DesktopSession::WaitFor([&] { return ShowsConnected("cable"); }, kStateTimeoutMs));
    unsigned long tip = 0;
    ASSERT_TRUE(session.Click(MainWindow(), kCloseX, kCloseY));
    // The lambda stores the dialog's window in tip as it finds it, for the clicks that follow.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return (tip = session.FindWindow("CloseWindowTipDlg")) != 0; }, kStateTimeoutMs)) << "the close click was lost";
    session.SaveScreenshot(tip, "close-behaviour-dialog");
    // The tray choice first, then confirm; the dialog closing shows that the confirm click
    // arrived.
    ASSERT_TRUE(session.Click(tip, kTrayChoiceX, kTrayChoiceY));
    ASSERT_TRUE(session.Click(tip, kConfirmX, kConfirmY));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return session.FindWindow("CloseWindowTipDlg") == 0; }, kStateTimeoutMs)) << "the confirm click was lost";

    EXPECT_TRUE(DesktopSession::WaitFor([&] { return !MainWindowVisible(); }, kStateTimeoutMs));
    // The choice is saved as exit_mode=1, the value the SecondStart test sets in advance.
    EXPECT_NE(ReadFile(session.SettingsFile()).find("exit_mode=1"), std::string::npos);
    EXPECT_TRUE(session.Tessera()->IsRunning());

    // The tray host activates the item on "activate" and answers "activated", which should bring
    // the hidden window back.
    ASSERT_TRUE(host->WriteLine("activate"));
    EXPECT_EQ(host->ReadLine(kStateTimeoutMs), "activated");
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return MainWindowVisible(); }, kStateTimeoutMs));
}
