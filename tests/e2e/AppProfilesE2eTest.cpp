// Profiles that follow the active application, with the real program, the
// window manager and the keyboard emulator: two application windows with
// their own class hints, a rule given through the profile list's
// Applications dialog by mouse and others in the database, then each window
// is activated and the current profile, the list and the keyboard's key map
// follow; a quick alternation between windows writes the key map once.
// Xutil.h needs the Xlib types that PageDriving.h takes away again.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "DesktopSession.h"
#include "PageDriving.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <iterator>
#include <regex>
#include <thread>

using namespace E2e;

namespace {

constexpr std::chrono::milliseconds kQuickChange { 60 };
// Well beyond the program's settle time of 450 ms.
constexpr std::chrono::milliseconds kSettled { 1500 };

// The profile list of the key page and its menu: Rename, Delete, Applications.
constexpr int kProfileRowX = 150;
constexpr int kFirstProfileRowY = 544;
constexpr int kApplicationsEntry = 2;
// The Applications dialog (600 × 490).
constexpr Point kAddRunning { 505, 269 };
constexpr Point kSwitchingCheck { 45, 426 };
constexpr Point kSave { 490, 459 };

constexpr int kEsc = 0x29;
constexpr int kF1 = 58;
constexpr int kF2 = 59;
constexpr int kBaseLayerByte = 1;

std::string KeyMapEntry(int key, int value)
{
    return "{\"layer\":" + std::to_string(kBaseLayerByte) + ",\"key\":" + std::to_string(key) + ",\"value\":" + std::to_string(value) + "}";
}

// Application windows of another program, created on the test's own
// connection, activated the way a pager asks the window manager to.
class ApplicationWindows {
public:
    explicit ApplicationWindows(std::string const& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
    }
    ~ApplicationWindows()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ApplicationWindows(ApplicationWindows const&) = delete;
    ApplicationWindows& operator=(ApplicationWindows const&) = delete;

    bool Ready() const { return m_display != nullptr; }

    Window Open(char const* instance, char const* className, char const* title, int x)
    {
        // Below the main window, which covers 160-1440 × 90-810 of the screen.
        Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, 830, 300, 50, 0, 0, 0x335577);
        XClassHint hint { const_cast<char*>(instance), const_cast<char*>(className) };
        XSetClassHint(m_display, window, &hint);
        XStoreName(m_display, window, title);
        XMapRaised(m_display, window);
        XSync(m_display, False);
        return window;
    }

    void Activate(Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager's request
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    }

    Window Active()
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && data && count == 1)
            active = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return active;
    }

    bool ActivateAndWait(Window window)
    {
        Activate(window);
        return DesktopSession::WaitFor([&] { return Active() == window; }, kStateTimeoutMs);
    }

private:
    Display* m_display;
};

class AppProfilesOnADesktop : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = MissingPageTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    void TearDown() override
    {
        if (HasFailure() && m_session) {
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
            std::cerr << "--- emulator\n" << Dump() << "\n---\n";
        }
    }

    void Start(std::string locale)
    {
        DesktopSession::Options options;
        options.emulator = { "--model", "301", "--cable" };
        options.locale = std::move(locale);
        m_session = std::make_unique<DesktopSession>(std::move(options));
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
        ASSERT_TRUE(m_session->StartTessera()) << "the main window did not appear";
        ASSERT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT count(*) FROM t_profile_data;") == "3"; }, kStateTimeoutMs));
        // The first connection's key-map write has ended.
        std::this_thread::sleep_for(kSettled);
        EXPECT_TRUE(WaitGone("WaitDlg"));
    }

    unsigned long MainWindow() { return m_session->FindWindow("Tessera"); }
    unsigned long Popup(std::string const& title) { return m_session->FindWindow(title); }
    bool WaitForPopup(std::string const& title) { return WaitForWindow(*m_session, title); }
    bool WaitGone(std::string const& title) { return WaitWindowGone(*m_session, title); }
    bool ClickIn(unsigned long window, int x, int y, int button) { return ClickLikeAHand(*m_session, window, Point { x, y }, button); }
    bool ClickDialog(Point point) { return ClickIn(Popup("AppProfilesDlg"), point.x, point.y, 1); }

    // The Applications dialog of the selected profile, from the list's menu.
    bool OpenApplicationsDialog()
    {
        return ClickIn(MainWindow(), kProfileRowX, kFirstProfileRowY, 3) && WaitForPopup("Menu Window")
            && ClickIn(Popup("Menu Window"), kMenuEntryX, MenuEntryY(kApplicationsEntry), 1) && WaitForPopup("AppProfilesDlg");
    }

    std::string Dump()
    {
        if (!m_session)
            return {};
        auto emulator = (TestSupport::build_dir() / "bin" / "tessera-emulator").string();
        return RunToEnd({ emulator, "dump" }, m_session->Environment(), 10000).output;
    }
    std::string Trace()
    {
        auto emulator = (TestSupport::build_dir() / "bin" / "tessera-emulator").string();
        return RunToEnd({ emulator, "trace" }, m_session->Environment(), 10000).output;
    }
    // How often the keyboard's key functions were cleared: each key-map
    // write (task 6) begins so.
    int KeyMapWrites()
    {
        std::smatch match;
        std::string const dump = Dump();
        static std::regex const resets("\"keyFunctionResets\":([0-9]+)");
        return std::regex_search(dump, match, resets) ? std::stoi(match[1]) : -1;
    }
    // The same writes as the reports the keyboard received: the command
    // that clears the key functions (0F after the AA 55 CC 33 signature).
    int KeyMapWritesInTrace()
    {
        static std::regex const reset("write .*aa ?55 ?cc ?33 ?0f", std::regex::icase);
        std::string const trace = Trace();
        return static_cast<int>(std::distance(std::sregex_iterator(trace.begin(), trace.end(), reset), std::sregex_iterator()));
    }
    bool EmulatorShows(std::string const& fragment)
    {
        return DesktopSession::WaitFor([&] { return Dump().find(fragment) != std::string::npos; }, kStateTimeoutMs);
    }
    bool EmulatorLacks(std::string const& fragment)
    {
        return DesktopSession::WaitFor([&] { return Dump().find(fragment) == std::string::npos; }, kStateTimeoutMs);
    }
    bool CurrentProfileBecomes(std::string const& name)
    {
        return DesktopSession::WaitFor([&] { return Sql("SELECT name FROM t_profile_data WHERE status=1;") == name; }, kStateTimeoutMs);
    }

    std::string Sql(std::string const& query)
    {
        std::string const database = (m_session->Folder() / "data" / "Tessera Files" / "db" / "TK301_data_v1.db").string();
        std::string out = RunToEnd({ Which("sqlite3"), database, query }, m_session->Environment(), 10000).output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    void StoreKey(int profile, int key, int value)
    {
        Sql("INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
            "VALUES ("
            + std::to_string(profile) + ", 0, " + std::to_string(key) + ", 0, '', 2, " + std::to_string(value) + ", 0, 0, 'F');");
    }

    std::unique_ptr<DesktopSession> m_session;
};

}

TEST_F(AppProfilesOnADesktop, TheActiveApplicationChoosesTheProfileAndTheKeyMapFollowsOncePerSettle)
{
    ASSERT_NO_FATAL_FAILURE(Start("en_US.UTF-8"));
    ApplicationWindows apps(m_session->Display());
    ASSERT_TRUE(apps.Ready());
    Window const alpha = apps.Open("alphaedit", "AlphaEdit", "Alpha window", 100);
    Window const beta = apps.Open("betaview", "BetaView", "Beta window", 500);
    Window const gamma = apps.Open("gammaplay", "GammaPlay", "Gamma window", 900);
    // Profile 2 is the default and sends F1 for Esc; profile 3 follows the
    // beta viewer by its instance name and sends F2.
    StoreKey(2, kEsc, kF1);
    StoreKey(3, kEsc, kF2);
    Sql("UPDATE t_profile_data SET app='#apps 1' || char(10) || 'default=1' WHERE profile=2;"
        "UPDATE t_profile_data SET app='#apps 1' || char(10) || 'app=BETAVIEW' WHERE profile=3;");
    ASSERT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 1");

    // By mouse: profile 1 follows the first running application (AlphaEdit),
    // and switching is turned on.
    ASSERT_TRUE(OpenApplicationsDialog());
    m_session->SaveScreenshot(Popup("AppProfilesDlg"), "app-profiles-dialog-en");
    ASSERT_TRUE(ClickDialog(kAddRunning));
    ASSERT_TRUE(ClickDialog(kSwitchingCheck));
    m_session->SaveScreenshot(Popup("AppProfilesDlg"), "app-profiles-dialog-filled-en");
    ASSERT_TRUE(ClickDialog(kSave));
    ASSERT_TRUE(WaitGone("AppProfilesDlg"));
    EXPECT_EQ(Sql("SELECT app FROM t_profile_data WHERE profile=1;"), "#apps 1\napp=AlphaEdit");
    EXPECT_NE(ReadFile(m_session->SettingsFile()).find("app_profiles=1"), std::string::npos) << ReadFile(m_session->SettingsFile());
    // The program's own window is active: nothing switches.
    std::this_thread::sleep_for(kSettled);
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 1");

    // Each window brings its profile and the keyboard follows.
    ASSERT_TRUE(apps.ActivateAndWait(beta));
    EXPECT_TRUE(CurrentProfileBecomes("Profile 3"));
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kEsc, kF2)));
    m_session->SaveScreenshot(MainWindow(), "app-profiles-list-switched-en");
    ASSERT_TRUE(apps.ActivateAndWait(gamma));
    EXPECT_TRUE(CurrentProfileBecomes("Profile 2")) << "no rule: the default profile";
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kEsc, kF1)));
    ASSERT_TRUE(apps.ActivateAndWait(alpha));
    EXPECT_TRUE(CurrentProfileBecomes("Profile 1"));
    EXPECT_TRUE(EmulatorLacks(KeyMapEntry(kEsc, kF1)));
    std::this_thread::sleep_for(kSettled);

    // Alt-tab through the windows: one write, for the window it stops at.
    int const before = KeyMapWrites();
    int const tracedBefore = KeyMapWritesInTrace();
    ASSERT_GE(before, 1);
    ASSERT_EQ(tracedBefore, before) << Trace();
    for (Window window : { beta, gamma, alpha, gamma, beta }) {
        apps.Activate(window);
        std::this_thread::sleep_for(kQuickChange);
    }
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return apps.Active() == beta; }, kStateTimeoutMs));
    EXPECT_TRUE(CurrentProfileBecomes("Profile 3"));
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kEsc, kF2)));
    std::this_thread::sleep_for(kSettled);
    EXPECT_EQ(KeyMapWrites(), before + 1) << Trace();
    EXPECT_EQ(KeyMapWritesInTrace(), tracedBefore + 1);

    // Away and straight back: nothing is written.
    apps.Activate(gamma);
    std::this_thread::sleep_for(kQuickChange);
    apps.Activate(beta);
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return apps.Active() == beta; }, kStateTimeoutMs));
    std::this_thread::sleep_for(kSettled);
    EXPECT_EQ(KeyMapWrites(), before + 1);
    EXPECT_EQ(KeyMapWritesInTrace(), tracedBefore + 1);
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 3");
}

TEST_F(AppProfilesOnADesktop, TheApplicationsDialogInChinese)
{
    ASSERT_NO_FATAL_FAILURE(Start("zh_CN.UTF-8"));
    ApplicationWindows apps(m_session->Display());
    ASSERT_TRUE(apps.Ready());
    apps.Open("alphaedit", "AlphaEdit", "Alpha window", 100);
    Sql("UPDATE t_profile_data SET app='#apps 1' || char(10) || 'app=firefox' || char(10) || 'app=Gimp' || char(10) WHERE profile=1;");
    ASSERT_TRUE(OpenApplicationsDialog());
    m_session->SaveScreenshot(Popup("AppProfilesDlg"), "app-profiles-dialog-zh");
    ASSERT_TRUE(RunXdotool(*m_session, { "key", "--clearmodifiers", "Escape" }));
    ASSERT_TRUE(WaitGone("AppProfilesDlg"));
    EXPECT_EQ(Sql("SELECT app FROM t_profile_data WHERE profile=1;"), "#apps 1\napp=firefox\napp=Gimp") << "Escape stores nothing";
}
