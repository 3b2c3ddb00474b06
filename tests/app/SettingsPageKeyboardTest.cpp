// The settings page and the profile file actions with the worker running
// against the keyboard emulator: what they change reaches the keyboard.
#include "AttachedWindowFixture.h"
#include "SettingsPageTestHost.h"

#include "device/DeviceTaskQueue.h"
#include "profiles/page/ProfileFileActions.h"
#include "profiles/page/SettingsPage.h"

#include <cstdio>
#include <regex>

using namespace MainWindowTest;

namespace {

// Fixture with the emulator as model 301 on a cable. SetUp waits until the worker queue is empty
// and the model 301 tables are loaded, so every later change in the emulator's state comes from
// the test.
class SettingsWithKeyboard : public AttachedWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEmulator({ "--model", "301", "--cable" }));
        OpenAttached();
        ASSERT_TRUE(PumpUntil([this] { return m_window->Tasks().Empty() && m_window->ModelTables()->deviceType == 301; }));
        m_host = std::make_unique<ScriptedHost>(*m_window, m_files);
        // Without this the scripted host would not pass queued tasks on to the window's worker.
        m_host->forwardTasks = true;
    }

    // The emulator's full state from its dump command, or an empty string when the command gives
    // no output.
    std::string State() { return emulator->ControlOutput({ "dump" }).value_or(""); }
    // Takes the first match of "field": number, allowing spaces around the colon and a leading
    // minus sign. For example, "sleepTime" : 4 yields 4. A field that is missing gives -1, which
    // cannot be told apart from a stored -1.
    int StateNumber(std::string const& field)
    {
        std::smatch match;
        std::string state = State();
        if (!std::regex_search(state, match, std::regex("\"" + field + "\"\\s*:\\s*(-?\\d+)")))
            return -1;
        return std::stoi(match[1].str());
    }

    ScriptedFileDialogs m_files;
    std::unique_ptr<ScriptedHost> m_host;
};

TEST_F(SettingsWithKeyboard, SleepTimeAndKeyResponseTimeGoOutAtOnceAndAreStored)
{
    // Creates the config rows that the page's changes update.
    m_database.InsertDefaultConfig();
    auto& page = dynamic_cast<SettingsPage&>(*m_window->Frame().Pages()[kTabSettings]);
    // No pumping happens between these calls and the state checks, so both values have already
    // reached the emulator when the calls return.
    page.ChangeSleepTime(4);
    page.ChangeKeyResponseTime(3);
    EXPECT_EQ(StateNumber("sleepTime"), 4);
    EXPECT_EQ(StateNumber("keyResponseTime"), 3);
    std::wstring stored;
    // The value is stored as text under the lower-case key sleeptime.
    ASSERT_TRUE(m_database.GetConfigValue(L"sleeptime", stored));
    EXPECT_EQ(stored, L"4");
}

TEST_F(SettingsWithKeyboard, AnImportedProfileWithANewMacroPlaysItOnTheKeyboard)
{
    // Keys A (4) and B (5) play macro 77 of another computer: H pressed and
    // released, twice.
    m_data.write("Night.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"x\"/>\r\n<keyitems>\r\n"
        "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"4\" layout_desc=\"A\" macro_type=\"3\" macro_value=\"77\" "
        "macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Hi\"/>\r\n"
        "<item fn_layer=\"0\" key_code=\"5\" layout_value=\"5\" layout_desc=\"B\" macro_type=\"3\" macro_value=\"77\" "
        "macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Hi\"/>\r\n"
        "</keyitems>\r\n"
        "<macroinfo name=\"Hi\" macro_id=\"77\" times=\"2\" type=\"1\" delaytime=\"10\">\r\n<macroitems>\r\n"
        "<item desc=\"H\" type=\"2\" value=\"72\" delay_time=\"30\"/>\r\n<item desc=\"H\" type=\"3\" value=\"72\" delay_time=\"30\"/>\r\n"
        "</macroitems>\r\n</macroinfo>\r\n"
        "<macroinfo name=\"Hi\" macro_id=\"77\" times=\"2\" type=\"1\" delaytime=\"10\">\r\n<macroitems>\r\n"
        "<item desc=\"H\" type=\"2\" value=\"72\" delay_time=\"30\"/>\r\n<item desc=\"H\" type=\"3\" value=\"72\" delay_time=\"30\"/>\r\n"
        "</macroitems>\r\n</macroinfo>\r\n</profile>\r\n");
    // The scripted open dialog answers the import with this file.
    m_files.answers = { (m_data / "Night.xml").wstring() };

    int profile = ProfileFileActions(*m_host).ImportProfile();
    ASSERT_GT(profile, 0);
    std::vector<MacroData> macros;
    // Macro 77 appears twice in the file and is used by two keys, yet it is stored as a single
    // row.
    ASSERT_EQ(m_database.LoadMacroData(macros), 1); // once, though two keys play it
    // Waits until the write tasks queued by the import have run on the emulator.
    ASSERT_TRUE(PumpUntil([this] { return m_window->Tasks().Empty(); }));

    // Both keys hold the block of the key: play count 2, two steps, H (usage
    // 0x0B) pressed and released with their delays.
    std::string state = State();
    std::smatch block;
    for (int key : { 4, 5 }) {
        // Finds the key's entry on layer 1 in the dump and captures its hex data.
        std::regex pattern("\\{\"layer\":1,\"key\":" + std::to_string(key) + ",\"data\":\"([0-9A-Fa-f]+)\"\\}");
        ASSERT_TRUE(std::regex_search(state, block, pattern)) << state.substr(0, 2000);
        // 16 hex digits plus the terminator. For key 4 the expected text is 010402020b030b83, with
        // the key's number placed as the second byte.
        char expected[17];
        std::snprintf(expected, sizeof expected, "01%02x02020b030b83", key);
        // Only the first 16 digits, meaning the first eight bytes, are compared. Anything after
        // them in the block is not checked.
        EXPECT_EQ(block[1].str().substr(0, 16), expected);
    }
}

}
