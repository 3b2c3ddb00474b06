// The settings page of the real program on a private desktop, used with the
// mouse: the keyboard options reach the emulated keyboard, the autostart
// entry comes and goes, the language changes while the window stays open,
// and restore defaults resets the keyboard and the database.
#include "DesktopSession.h"
#include "MainWindowAreas.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>
#include <chrono>

using namespace E2e;

namespace {

// The settings tab: the fourth item of the tab bar (150 px each from x 20).
constexpr int kSettingsTabX = 20 + 3 * 150 + 75;
constexpr int kTabY = 96;
// The page's controls (window coordinates) and the rows of their lists,
// which open below them with 30 px per row.
constexpr int kLanguageX = 310;
constexpr int kLanguageY = 525;
constexpr int kLanguageListTop = 542;
constexpr int kAutoStartX = 70;
constexpr int kAutoStartY = 569;
constexpr int kSleepX = 710;
constexpr int kSleepY = 525;
constexpr int kSleepListTop = 542;
constexpr int kResponseX = 710;
constexpr int kResponseY = 569;
constexpr int kResponseListTop = 586;
constexpr int kListRow = 30;
// A drop-down list is a window of its own; once its rows show, a moment for
// it to take the pointer.
constexpr std::chrono::milliseconds kListSettlePause { 200 };
constexpr int kRestoreX = 1131;
constexpr int kRestoreY = 613;
// The message box's first button (Yes).
constexpr int kYesX = 120;
constexpr int kYesY = 162;
// Where the page's texts are drawn: a language switch changes these pixels.
constexpr Area kSettingsTexts { 60, 480, 860, 640 };

std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int JsonNumber(std::string const& json, std::string const& field)
{
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + field + "\"\\s*:\\s*(-?\\d+)")))
        return -1;
    return std::stoi(match[1].str());
}

class SettingsPageOnADesktop : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        m_session = std::make_unique<DesktopSession>(DesktopSession::Options {});
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
        ASSERT_TRUE(m_session->StartTessera()) << "the main window did not appear; see " << m_session->Folder();
        // The keyboard on its cable shows the tab bar; then the settings tab.
        ASSERT_TRUE(DesktopSession::WaitFor([this] { return Differs(Window(), kTabBar); }, kStateTimeoutMs));
        ASSERT_TRUE(m_session->Click(MainWindow(), kSettingsTabX, kTabY));
        ASSERT_TRUE(DesktopSession::WaitFor([this] { return Differs(Window(), kSettingsTexts); }, kStateTimeoutMs));
    }

    void TearDown() override
    {
        if (HasFailure() && m_session)
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
    }

    // The main window found at the start (a search can miss it while it repaints).
    unsigned long MainWindow()
    {
        if (!m_window)
            m_window = m_session->FindWindow("Tessera");
        return m_window;
    }
    Picture Window() { return m_session->Capture(MainWindow()); }
    bool Differs(Picture const& shot, Area area)
    {
        Picture background = LoadPng((TestSupport::dist_dir() / "skins" / "theme1" / "bk_main.png").string());
        return !shot.Empty() && Difference(shot, background, area) > 1.5;
    }
    std::string EmulatorState()
    {
        std::vector<std::string> argv { (TestSupport::build_dir() / "bin" / "tessera-emulator").string(), "dump" };
        return RunToEnd(argv, m_session->Environment(), 10000).output;
    }
    bool StateShows(std::string const& field, int value)
    {
        return DesktopSession::WaitFor([&] { return JsonNumber(EmulatorState(), field) == value; }, kStateTimeoutMs);
    }
    // A click at (x, y) of the main window. The pointer leaves the spot
    // first: a move to where it already is never ends a synchronous move.
    bool ClickAt(int x, int y)
    {
        RunToEnd({ "/usr/bin/xdotool", "mousemove", "--window", std::to_string(MainWindow()), "1", "1" }, m_session->Environment(), 10000);
        return m_session->Click(MainWindow(), x, y);
    }
    // Opens a list, waits until its rows are on the screen, and clicks row
    // `index`.
    void Pick(int x, int y, int listTop, int index)
    {
        Area const rows { x - 90, listTop + 2, x + 90, listTop + kListRow * 2 };
        Picture closed = Window();
        ASSERT_TRUE(ClickAt(x, y));
        ASSERT_TRUE(DesktopSession::WaitFor([&] { return Difference(Window(), closed, rows) > 3.0; }, kStateTimeoutMs))
            << "the list did not open; " << m_session->SaveScreenshot(MainWindow(), "settings-list-closed");
        std::this_thread::sleep_for(kListSettlePause);
        ASSERT_TRUE(ClickAt(x, listTop + index * kListRow + kListRow / 2));
    }
    // Runs SQL on a database file with the sqlite3 tool; what it printed.
    std::string Sql(std::string const& file, std::string const& sql)
    {
        return RunToEnd({ "/usr/bin/sqlite3", file, sql }, m_session->Environment(), 10000).output;
    }
    std::filesystem::path AutostartEntry() { return m_session->Folder() / "config" / "autostart" / "Tessera.desktop"; }

    std::unique_ptr<DesktopSession> m_session;
    unsigned long m_window { 0 };
};

TEST_F(SettingsPageOnADesktop, SleepTimeAndKeyResponseTimeReachTheKeyboard)
{
    m_session->SaveScreenshot(MainWindow(), "settings-page-en");
    Pick(kSleepX, kSleepY, kSleepListTop, 2);
    EXPECT_TRUE(StateShows("sleepTime", 3)) << EmulatorState();
    Pick(kResponseX, kResponseY, kResponseListTop, 1);
    EXPECT_TRUE(StateShows("keyResponseTime", 2)) << EmulatorState();
    m_session->SaveScreenshot(MainWindow(), "settings-page-options");
}

TEST_F(SettingsPageOnADesktop, TheAutostartTickWritesAndRemovesAValidEntry)
{
    ASSERT_FALSE(std::filesystem::exists(AutostartEntry()));
    ASSERT_TRUE(ClickAt(kAutoStartX, kAutoStartY));
    ASSERT_TRUE(DesktopSession::WaitFor([this] { return std::filesystem::exists(AutostartEntry()); }, kStateTimeoutMs));
    std::string entry = ReadFile(AutostartEntry());
    EXPECT_NE(entry.find("Exec=" + (TestSupport::dist_dir() / "tessera").string()), std::string::npos) << entry;
    RunResult valid = RunToEnd({ "/usr/bin/desktop-file-validate", AutostartEntry().string() }, m_session->Environment(), 10000);
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    m_session->SaveScreenshot(MainWindow(), "settings-autostart-on");

    ASSERT_TRUE(ClickAt(kAutoStartX, kAutoStartY));
    EXPECT_TRUE(DesktopSession::WaitFor([this] { return !std::filesystem::exists(AutostartEntry()); }, kStateTimeoutMs));
}

TEST_F(SettingsPageOnADesktop, ChoosingChineseChangesTheTextsWhileTheWindowStaysOpen)
{
    Picture english = Window();
    m_session->SaveScreenshot(MainWindow(), "settings-language-before");
    unsigned long window = m_session->FindWindow("Tessera");
    Pick(kLanguageX, kLanguageY, kLanguageListTop, 0);
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return Difference(Window(), english, kSettingsTexts) > 3.0; }, kStateTimeoutMs));
    EXPECT_GT(Difference(Window(), english, kTabBar), 3.0);
    EXPECT_EQ(m_session->FindWindow("Tessera"), window);
    m_session->SaveScreenshot(MainWindow(), "settings-language-after-zh");
    EXPECT_NE(ReadFile(m_session->SettingsFile()).find("2052"), std::string::npos);
}

TEST_F(SettingsPageOnADesktop, RestoreDefaultsResetsTheKeyboardAndTheDatabase)
{
    Pick(kSleepX, kSleepY, kSleepListTop, 3);
    ASSERT_TRUE(StateShows("sleepTime", 4));
    int resets = JsonNumber(EmulatorState(), "deviceResets");
    // A macro of the user's, written beside the running program.
    std::string database = (m_session->Folder() / "data" / "Tessera Files" / "db" / "TK301_data_v1.db").string();
    ASSERT_EQ(Sql(database, "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (1, 1, 0, 0, 'Mine');"), "");
    ASSERT_EQ(Sql(database, "SELECT count(*) FROM t_macro_data WHERE name = 'Mine';"), "1\n");
    ASSERT_TRUE(ClickAt(kRestoreX, kRestoreY));
    unsigned long question = 0;
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return (question = m_session->FindWindow("MessageBox")) != 0; }, kStateTimeoutMs));
    m_session->SaveScreenshot(question, "settings-restore-question");
    ASSERT_TRUE(m_session->Click(question, kYesX, kYesY));
    EXPECT_TRUE(StateShows("deviceResets", resets + 1)) << EmulatorState();
    // The keyboard's own reset clears its options.
    EXPECT_TRUE(StateShows("sleepTime", 0)) << EmulatorState();
    // The database was made anew: the user's macro is gone, the file works.
    EXPECT_EQ(Sql(database, "SELECT count(*) FROM t_macro_data;"), "0\n");
    m_session->SaveScreenshot(MainWindow(), "settings-after-restore");
}

}
