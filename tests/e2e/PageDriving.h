#pragma once

// What the end-to-end tests of the keyboard's pages share: where the macro
// page and the key page draw what they click, a macro typed into another
// program's window, and small file helpers.
#include "DesktopSession.h"

#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

#include <unistd.h>

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace E2e {

struct Point {
    int x, y;
};

// The tab bar of the main window.
inline constexpr Point kKeysTab { 95, 96 };
inline constexpr Point kMacroTab { 245, 96 };

// The macro page (window coordinates).
inline constexpr Point kFirstMacro { 174, 176 };
inline constexpr Point kNewMacro { 86, 572 };
inline constexpr Point kDeleteMacro { 262, 572 };
inline constexpr Point kImport { 174, 616 };
inline constexpr Point kExport { 262, 616 };
inline constexpr Point kRecordButton { 884, 356 }; // start, and stop in the same place
inline constexpr Point kFirstEvent { 554, 176 };

// The events of "Hi!" and Enter as xdotool types them, as the database keeps
// them (type 2 press, 3 release; virtual key; name). xdotool lets Shift go
// before the key it shifted.
inline constexpr char kHiSteps[] = "2 160 Shift\n2 72 H\n3 160 Shift\n3 72 H\n2 73 I\n3 73 I\n"
                                   "2 160 Shift\n2 49 1\n3 160 Shift\n3 49 1\n2 13 Enter\n3 13 Enter\n";
// The same events as HID usages, in the order the keyboard plays them.
inline constexpr unsigned char kHiUsages[] = { 0xE1, 0x0B, 0xE1, 0x0B, 0x0C, 0x0C, 0xE1, 0x1E, 0xE1, 0x1E, 0x28, 0x28 };

// The key menu of the key page: entries 35 pixels high below a margin of 6.
inline int MenuEntryY(int index) { return 6 + 35 * index + 17; }
inline constexpr int kMenuEntryX = 60;
enum MenuEntry { kRestore = 0, kMacro = 1, kShortcut = 2, kDisable = 3 };
// The confirm button of the key dialog (660 × 360).
inline constexpr Point kCustomKeyConfirm { 550, 329 };

// A program of the PATH by its full name (the tests start programs directly).
inline std::string Which(std::string const& program)
{
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(path, folder, ':');) {
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return program;
}

// Empty when the desktop's tools and sqlite3 (to read the database file) are
// installed, else the name of one that is missing.
inline std::string MissingPageTool()
{
    if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
        return missing;
    return std::system("command -v sqlite3 >/dev/null") == 0 ? "" : "sqlite3";
}

// The program's windows by title: shown, or gone.
inline bool WaitForWindow(DesktopSession& session, std::string const& title)
{
    return DesktopSession::WaitFor([&] { return session.FindWindow(title) != 0; }, kStateTimeoutMs);
}
inline bool WaitWindowGone(DesktopSession& session, std::string const& title)
{
    return DesktopSession::WaitFor([&] { return session.FindWindow(title) == 0; }, kStateTimeoutMs);
}

inline std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- Driving a session: xdotool, the pointer, the database file, the emulator ----

// A resting spot of every window (the page title, the dialogs' caption) and
// how long the pointer rests there and over its target.
inline constexpr Point kPointerRestSpot { 2, 2 };
inline constexpr std::chrono::milliseconds kPointerRestTime { 150 };

inline bool RunXdotool(DesktopSession& session, std::vector<std::string> words)
{
    words.insert(words.begin(), Which("xdotool"));
    return RunToEnd(words, session.Environment(), 20000).exitCode == 0;
}

// The pointer travels as a hand does: it leaves for the resting spot, moves
// to the target, rests, and only then presses.
inline bool ClickLikeAHand(DesktopSession& session, unsigned long window, Point at, int button = 1)
{
    if (!window)
        return false;
    auto move = [&](Point to) {
        bool moved = RunXdotool(session, { "mousemove", "--sync", "--window", std::to_string(window), std::to_string(to.x), std::to_string(to.y) });
        std::this_thread::sleep_for(kPointerRestTime);
        return moved;
    };
    move(kPointerRestSpot);
    return move(at) && RunXdotool(session, { "click", std::to_string(button) });
}

// sqlite3's answer on the database file of a model ("TK301"), without the
// line end.
inline std::string SqlOfModel(DesktopSession& session, std::string const& model, std::string const& query)
{
    auto database = session.Folder() / "data" / "Tessera Files" / "db" / (model + "_data_v1.db");
    std::string out = RunToEnd({ Which("sqlite3"), database.string(), query }, session.Environment(), 10000).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

inline RunResult RunEmulator(DesktopSession& session, std::vector<std::string> words)
{
    words.insert(words.begin(), (TestSupport::build_dir() / "bin" / "tessera-emulator").string());
    return RunToEnd(words, session.Environment(), 10000);
}

// A fixture of the key page's end-to-end cases: the program with one TK301
// on its cable, and the steps they share (windows by title, clicks as a hand
// makes them, the emulator's state, the model's database).
class KeyPageDesktopTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure() && m_session) {
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
            std::cerr << "--- emulator\n" << Dump() << "\n---\n";
        }
    }

    // Starts the program and waits until the first connection stored the
    // profiles and wrote the key map.
    void StartOnTK301(std::string locale = "en_US.UTF-8")
    {
        DesktopSession::Options options;
        options.emulator = { "--model", "301", "--cable" };
        options.locale = std::move(locale);
        m_session = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
        ASSERT_TRUE(m_session->StartTessera()) << "the main window did not appear";
        ASSERT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT count(*) FROM t_profile_data;") == "3"; }, kStateTimeoutMs));
        WaitIdle();
    }

    unsigned long Window(std::string const& title) { return m_session->FindWindow(title); }
    bool WaitForWindow(std::string const& title) { return DesktopSession::WaitFor([&] { return Window(title) != 0; }, kStateTimeoutMs); }
    bool WaitGone(std::string const& title) { return DesktopSession::WaitFor([&] { return Window(title) == 0; }, kStateTimeoutMs); }
    // The wait dialog of a keyboard write is gone.
    void WaitIdle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(WaitGone("WaitDlg"));
    }
    // Lets the program handle what it was sent.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

    bool Xdotool(std::vector<std::string> words) { return RunXdotool(*m_session, std::move(words)); }
    bool ClickIn(std::string const& title, Point at, int button = 1) { return ClickLikeAHand(*m_session, Window(title), at, button); }
    bool Click(Point at) { return ClickIn("Tessera", at); }
    std::string Shot(std::string const& title, std::string const& name)
    {
        std::string path = m_session->SaveScreenshot(Window(title), name);
        std::cout << name << ": " << path << "\n";
        return path;
    }

    RunResult Emulator(std::vector<std::string> words) { return RunEmulator(*m_session, std::move(words)); }
    std::string Dump() { return Emulator({ "dump" }).output; }
    std::string Sql(std::string const& query) { return SqlOfModel(*m_session, "TK301", query); }

    std::unique_ptr<DesktopSession> m_session;
};

// Another program's window with the keyboard focus, counting the keys it gets.
class OtherWindow {
public:
    explicit OtherWindow(std::string const& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 1300, 100, 200, 100, 0, 0, 0xFFFFFF);
        XStoreName(m_display, m_window, "other program");
        XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~OtherWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OtherWindow(OtherWindow const&) = delete;
    OtherWindow& operator=(OtherWindow const&) = delete;

    void Focus()
    {
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    int KeysReceived()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            m_keys += event.type == KeyPress || event.type == KeyRelease ? 1 : 0;
        }
        return m_keys;
    }
    bool Ready() const { return m_display != nullptr; }

private:
    Display* m_display;
    Window m_window { 0 };
    int m_keys { 0 };
};

}
