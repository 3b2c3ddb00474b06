// The macro page on a private desktop: a macro recorded by typing while the
// keyboard is grabbed, exported and imported through the desktop's file
// chooser (a scripted portal on the test bus) and through the program's own
// dialog where no portal answers.
#include "DesktopSession.h"
#include "MainWindowAreas.h"
#include "PageDriving.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace E2e;

namespace {

// The program's own file dialog: the name field and the save button.
constexpr Point kDialogName { 350, 342 };
// Both points are relative to the "Export macro" dialog's own window, not the main window. They
// are passed with the dialog's id to session.Click.
constexpr Point kDialogConfirm { 376, 436 };

// Resolves a file of the first skin theme under the built distribution. The test loads the main
// background from it to know when the program has drawn over it.
std::string Skin(std::string const& name) { return (TestSupport::dist_dir() / "skins" / "theme1" / name).string(); }

// Each test builds one fixture. Start must run before any helper that touches m_session or
// m_window, because both stay empty until then.
class MacroPageOnADesktop : public testing::Test {
protected:
    void SetUp() override
    {
        // When a page-driving tool is missing, the test is skipped rather than failed. The
        // background must load, or Start's check for drawn pages would compare against an empty
        // picture.
        if (std::string missing = MissingPageTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        m_background = LoadPng(Skin("bk_main.png"));
        ASSERT_FALSE(m_background.Empty());
    }

    // The program's log is printed only for failed tests. The portal process is ended here, before
    // the fixture's destruction ends the session whose environment it was started with.
    void TearDown() override
    {
        if (HasFailure() && m_session)
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
        m_portal.reset();
    }

    DesktopSession& Start(std::string const& locale, bool portal)
    {
        // Start uses EXPECT rather than ASSERT, so it always returns the session. A failed start
        // shows up in the checks and in the steps that follow.
        DesktopSession::Options options;
        options.locale = locale;
        m_session = std::make_unique<DesktopSession>(options);
        EXPECT_TRUE(m_session->Ready()) << m_session->Error();
        if (portal) {
            // The fake portal is started on the session's bus environment, with stdin and stdout
            // piped. The test reads each request the program sends it and writes back the answer.
            m_portal = ChildProcess::Start({ .argv = { (TestSupport::build_dir() / "bin" / "fake-portal").string() },
                .env = m_session->Environment(), .logFile = {}, .pipeStdin = true, .pipeStdout = true,
                .errorToStdout = false, .passFd = -1 });
            // If the portal did not start, "" is compared with "ready", so the expectation fails
            // instead of reading through a null pointer.
            EXPECT_EQ(m_portal ? m_portal->ReadLine(kStartTimeoutMs).value_or("") : "", "ready");
        }
        EXPECT_TRUE(m_session->StartTessera());
        m_window = m_session->FindWindow("Tessera");
        // Polls screenshots until the tab bar differs from the skin background by more than 1.5.
        // That means the program has drawn its pages over the bare background.
        EXPECT_TRUE(DesktopSession::WaitFor([&] {
            Picture shot = m_session->Capture(m_window);
            return !shot.Empty() && Difference(shot, m_background, kTabBar) > 1.5;
        }, kStateTimeoutMs)) << "the keyboard's pages did not appear";
        return *m_session;
    }

    // xdotool waits for the pointer to move: it leaves the spot first, so a
    // second click on the same button (start, then stop) is a click too.
    void Click(Point at)
    {
        Xdotool({ "mousemove", "1", "1" });
        ASSERT_TRUE(m_session->Click(m_window, at.x, at.y));
    }
    // The macro page with one new macro, "Macro 1", selected.
    void NewMacroOnThePage()
    {
        Click(kMacroTab);
        Settle();
        Click(kNewMacro);
        Settle();
    }
    // Lets the program handle what it was sent.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

    // Prepends the xdotool binary and runs it on the private display with a 20-second limit.
    // Callers check exitCode for 0.
    RunResult Xdotool(std::vector<std::string> words)
    {
        words.insert(words.begin(), "/usr/bin/xdotool");
        return RunToEnd(words, m_session->Environment(), 20000);
    }

    std::filesystem::path Database()
    {
        // Searches the data folder recursively for the first file whose name ends in _data_v1.db.
        // An empty path comes back when none exists yet.
        for (auto const& entry : std::filesystem::recursive_directory_iterator(m_session->Folder() / "data")) {
            if (entry.path().filename().string().ends_with("_data_v1.db"))
                return entry.path();
        }
        return {};
    }

    // Output comes straight from the sqlite3 shell, one row per line. For example, a single name
    // reads "Macro 1\n". On a nonzero exit the text is prefixed with "error: " so any comparison
    // fails and shows the message.
    std::string Query(std::string const& sql)
    {
        RunResult result = RunToEnd({ "/usr/bin/sqlite3", Database().string(), sql }, m_session->Environment(), 10000);
        return result.exitCode == 0 ? result.output : "error: " + result.output;
    }

    std::string Steps(std::string const& macroName)
    {
        // Each record becomes one "type value desc" line, in record_index order, so the whole
        // macro can be compared with kHiSteps as one string.
        return Query("SELECT r.type || ' ' || r.value || ' ' || r.desc FROM t_macrorecord r JOIN t_macro_data m "
                     "ON m.macro_id = r.macro_id WHERE m.name = '" + macroName + "' ORDER BY r.record_index;");
    }

    std::string Delays(std::string const& macroName)
    {
        // Gives one delay_time per line, in the same order as Steps. The test parses these lines
        // into integers and compares the text after import.
        return Query("SELECT r.delay_time FROM t_macrorecord r JOIN t_macro_data m ON m.macro_id = r.macro_id "
                     "WHERE m.name = '" + macroName + "' ORDER BY r.record_index;");
    }

    std::string Screenshot(std::string const& name)
    {
        // Looks the main window up again by its title for each shot rather than using m_window.
        return m_session->SaveScreenshot(m_session->FindWindow("Tessera"), name);
    }

    // Records the typing of "Hi!" and Enter into the other window.
    void RecordHi(OtherWindow& other)
    {
        // This click starts recording. The caller clicks the same button again to stop, after
        // checking what the other window received.
        Click(kRecordButton);
        Settle();
        other.Focus();
        ASSERT_EQ(Xdotool({ "type", "--delay", "120", "Hi!" }).exitCode, 0);
        ASSERT_EQ(Xdotool({ "key", "--delay", "120", "Return" }).exitCode, 0);
        Settle();
    }

    Picture m_background;
    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<ChildProcess> m_portal;
    // The main window's X id, which stays 0 until Start finds it.
    unsigned long m_window { 0 };
};

}

TEST_F(MacroPageOnADesktop, RecordedTypingIsGrabbedExportedDeletedAndImportedAgain)
{
    DesktopSession& session = Start("en_US.UTF-8", true);
    OtherWindow other(session.Display());
    ASSERT_TRUE(other.Ready());
    NewMacroOnThePage();
    // A new macro makes the table hold exactly one row named "Macro 1".
    EXPECT_EQ(Query("SELECT name FROM t_macro_data;"), "Macro 1\n");

    RecordHi(other);
    std::cout << "recording: " << Screenshot("macro-recording-en") << "\n";
    // While recording, the typed keys must not reach the other window, because the program holds
    // the keyboard.
    EXPECT_EQ(other.KeysReceived(), 0) << "the other program got keys while recording";
    Click(kRecordButton);
    Settle();
    EXPECT_EQ(Steps("Macro 1"), kHiSteps);
    std::string delays = Delays("Macro 1");
    std::cout << "measured delays:\n" << delays;
    std::istringstream lines(delays);
    std::vector<int> measured;
    for (int delay; lines >> delay;)
        measured.push_back(delay);
    // Twelve delays are expected, one per recorded record. The last must be 0, and every earlier
    // one must fall within [0, 5000) milliseconds.
    ASSERT_EQ(measured.size(), 12u);
    EXPECT_EQ(measured.back(), 0) << "the last event keeps no delay";
    for (size_t i = 0; i + 1 < measured.size(); ++i)
        EXPECT_TRUE(measured[i] >= 0 && measured[i] < 5000) << i << ": " << measured[i];
    Click(kFirstEvent);
    Settle();
    std::cout << "events: " << Screenshot("macro-events-en") << "\n";
    other.Focus();
    // Typing after the stop must reach the other window, which shows the grab ended with the
    // recording.
    ASSERT_EQ(Xdotool({ "type", "ok" }).exitCode, 0);
    Settle();
    EXPECT_EQ(other.KeysReceived(), 4) << "the keyboard is released after the stop";

    std::string exported = (session.Folder() / "home" / "hi.macro.xml").string();
    Click(kExport);
    // The portal reports the SaveFile call as one request line. The test checks its parent, its
    // filter and the suggested name built from the macro name, then answers with the chosen path.
    std::string request = m_portal->ReadLine(kStateTimeoutMs).value_or("");
    EXPECT_TRUE(request.starts_with("request SaveFile parent=x11:")) << request;
    EXPECT_NE(request.find("filters=Macro (*.xml):*.xml;"), std::string::npos) << request;
    EXPECT_NE(request.find("name=Macro 1.xml"), std::string::npos) << request;
    m_portal->WriteLine("choose " + exported);
    ASSERT_EQ(m_portal->ReadLine(kStateTimeoutMs).value_or(""), "answered");
    // The program writes the file after the portal answers, so the test waits for the file to
    // exist.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return std::filesystem::exists(exported); }, kStateTimeoutMs));

    Click(kFirstMacro);
    Click(kDeleteMacro);
    // Deleting the only macro empties t_macro_data. The following check shows its records in
    // t_macrorecord go with it.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Query("SELECT count(*) FROM t_macro_data;") == "0\n"; }, kStateTimeoutMs));
    EXPECT_EQ(Query("SELECT count(*) FROM t_macrorecord;"), "0\n");

    Click(kImport);
    request = m_portal->ReadLine(kStateTimeoutMs).value_or("");
    EXPECT_TRUE(request.starts_with("request OpenFile parent=x11:")) << request;
    EXPECT_NE(request.find("filters=Macros (*.xml):*.xml;"), std::string::npos) << request;
    m_portal->WriteLine("choose " + exported);
    ASSERT_EQ(m_portal->ReadLine(kStateTimeoutMs).value_or(""), "answered");
    // The imported macro is looked up under the name "hi". Its steps and delays must equal what
    // was exported.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Steps("hi") == kHiSteps; }, kStateTimeoutMs)) << Steps("hi");
    EXPECT_EQ(Delays("hi"), delays) << "the delays come back as exported";

    Click(kExport);
    ASSERT_TRUE(m_portal->ReadLine(kStateTimeoutMs).value_or("").starts_with("request SaveFile"));
    // A cancel still produces an "answered" reply from the portal. The program must then not fall
    // back to its own "Export macro" dialog.
    m_portal->WriteLine("cancel");
    ASSERT_EQ(m_portal->ReadLine(kStateTimeoutMs).value_or(""), "answered");
    Settle();
    EXPECT_EQ(session.FindWindow("Export macro"), 0ul) << "a cancel opens no other dialog";
    std::cout << "list: " << Screenshot("macro-list-en") << "\n";
}

TEST_F(MacroPageOnADesktop, WithoutAPortalTheProgramsOwnDialogSaves)
{
    DesktopSession& session = Start("en_US.UTF-8", false);
    NewMacroOnThePage();
    Click(kExport);
    unsigned long dialog = 0;
    // With no portal on the bus, the program's own dialog opens. WaitFor keeps polling until a
    // window with that title exists and stores its id.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return (dialog = session.FindWindow("Export macro")) != 0; }, kStateTimeoutMs));
    std::cout << "own dialog: " << session.SaveScreenshot(dialog, "macro-own-file-dialog-en") << "\n";
    ASSERT_TRUE(session.Click(dialog, kDialogName.x, kDialogName.y));
    // Ctrl+A selects the suggested name so the typed name replaces it.
    ASSERT_EQ(Xdotool({ "key", "ctrl+a" }).exitCode, 0);
    ASSERT_EQ(Xdotool({ "type", "fallback.xml" }).exitCode, 0);
    ASSERT_TRUE(session.Click(dialog, kDialogConfirm.x, kDialogConfirm.y));
    auto saved = session.Folder() / "home" / "fallback.xml";
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return std::filesystem::exists(saved); }, kStateTimeoutMs));
    // The saved file must describe "Macro 1" with times and type both set to 1.
    EXPECT_NE(ReadFile(saved).find("<macroinfo name=\"Macro 1\" times=\"1\" type=\"1\""), std::string::npos);
}

TEST_F(MacroPageOnADesktop, FullMacroStopsRecordingAndSaysSoInChinese)
{
    DesktopSession& session = Start("zh_CN.UTF-8", false);
    OtherWindow other(session.Display());
    ASSERT_TRUE(other.Ready());
    NewMacroOnThePage();
    RecordHi(other);
    std::cout << "recording: " << Screenshot("macro-recording-zh") << "\n";
    Click(kRecordButton);
    Settle();
    Click(kFirstEvent);
    Settle();
    std::cout << "events: " << Screenshot("macro-events-zh") << "\n";
    // The keyboard of device type 301 holds 60 events: 12 are there, 24 keys fill it.
    Click(kRecordButton);
    Settle();
    other.Focus();
    ASSERT_EQ(Xdotool({ "type", "--delay", "30", "abcdefghijklmnopqrstuvwxyz" }).exitCode, 0);
    unsigned long box = 0;
    // When the macro is full, the program shows a message box. The test waits for that window
    // before counting.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return (box = session.FindWindow("MessageBox")) != 0; }, kStateTimeoutMs));
    std::cout << "full: " << session.SaveScreenshot(box, "macro-full-zh") << "\n";
    std::cout << "full (window): " << Screenshot("macro-full-window-zh") << "\n";
    // Exactly 60 records means recording stopped at the capacity, not after the last letter.
    EXPECT_EQ(Query("SELECT count(*) FROM t_macrorecord;"), "60\n");
    Settle();
    // Letters typed after the limit reach the other window, so the keyboard grab ended with the
    // forced stop.
    EXPECT_GT(other.KeysReceived(), 0) << "the keys after the full macro reach the other program again";
}
