/*
 * Tests for the desktop autostart entry, with XDG_CONFIG_HOME pointed into a temporary folder for
 * each test. They check where the entry goes, the exact text and 0644 mode written, that removal
 * succeeds even when nothing is there, how Exec quotes and escapes the program path, that refused
 * paths write nothing, that a blocked folder fails without damage, and, when desktop-file-validate
 * is installed, that the file passes it.
 */
#include "platform/Autostart.h"

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Tessera;

namespace {

class AutostartTest : public ::testing::Test {
protected:
    TestSupport::TempDir m_dir;
    // Members initialize in declaration order: the folder exists before the variable is set, and
    // the variable is set before m_entry computes the path from it.
    TestSupport::ScopedEnv m_config { "XDG_CONFIG_HOME", (m_dir.path() / "config").string() };
    std::wstring m_entry { AutostartEntryPath(L"Tessera") };
};

TEST_F(AutostartTest, TheEntryLivesInTheAutostartFolderOfTheConfigHome)
{
    EXPECT_EQ(m_entry, (m_dir.path() / "config" / "autostart" / "Tessera.desktop").wstring());
}

TEST_F(AutostartTest, WritingAndRemovingMakesTheEntryAppearAndGo)
{
    EXPECT_FALSE(IsAutostartEntryPresent(m_entry));
    ASSERT_TRUE(WriteAutostartEntry(m_entry, L"Tessera", L"/opt/tessera/tessera"));
    EXPECT_TRUE(IsAutostartEntryPresent(m_entry));
    EXPECT_EQ(TestSupport::read_file(m_entry),
        "[Desktop Entry]\nType=Application\nName=Tessera\nExec=/opt/tessera/tessera\nTerminal=false\nNoDisplay=true\n"
        "X-GNOME-Autostart-enabled=true\n");
    // Masking with perms::all compares only the permission bits.
    EXPECT_EQ(std::filesystem::status(m_entry).permissions() & std::filesystem::perms::all,
        std::filesystem::perms(0644));
    ASSERT_TRUE(RemoveAutostartEntry(m_entry));
    EXPECT_FALSE(IsAutostartEntryPresent(m_entry));
    // Removing an entry that is not there is no failure.
    EXPECT_TRUE(RemoveAutostartEntry(m_entry));
}

TEST_F(AutostartTest, ExecQuotesAndEscapesWhatTheDesktopWouldSplitOrExpand)
{
    struct Case {
        std::wstring program;
        std::string exec;
    };
    // A space makes the whole value quoted, and % is doubled without quotes. Inside quotes, $, "
    // and ` each get a backslash, and every backslash is doubled again as the file's own escaping:
    // the literal "\\\\$" is two backslashes then $. Non-ASCII characters are written as UTF-8
    // bytes.
    for (Case const& c : std::vector<Case> {
             { L"/home/me/my build/tessera", "Exec=\"/home/me/my build/tessera\"\n" },
             { L"/opt/100%/tessera", "Exec=/opt/100%%/tessera\n" },
             { L"/opt/a$b/te\"s`t", "Exec=\"/opt/a\\\\$b/te\\\\\"s\\\\`t\"\n" },
             { L"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\"\n" },
             { L"/opt/\u6d4b\u8bd5/tessera", "Exec=/opt/\xe6\xb5\x8b\xe8\xaf\x95/tessera\n" },
         }) {
        auto text = AutostartEntryText(L"Tessera", c.program);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(c.exec), std::string::npos) << *text;
    }
    // A line break or a relative path gives no text, and the write then fails without creating an
    // entry.
    EXPECT_FALSE(AutostartEntryText(L"Tessera", L"/opt/line\nbreak"));
    EXPECT_FALSE(AutostartEntryText(L"Tessera", L"relative/tessera"));
    EXPECT_FALSE(WriteAutostartEntry(m_entry, L"Tessera", L"relative/tessera"));
    EXPECT_FALSE(IsAutostartEntryPresent(m_entry));
}

TEST_F(AutostartTest, TheEntryPassesTheDesktopFileValidator)
{
    // The path is put in single quotes so the shell keeps the space in "my build" as one argument.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    ASSERT_TRUE(WriteAutostartEntry(m_entry, L"Tessera", L"/home/me/my build/tessera"));
    std::string command = "desktop-file-validate '" + std::filesystem::path(m_entry).string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenLeavesNothing)
{
    // The autostart folder's place is taken by a plain file.
    m_dir.write("config/autostart", "x");
    EXPECT_FALSE(WriteAutostartEntry(m_entry, L"Tessera", L"/opt/tessera/tessera"));
    EXPECT_EQ(TestSupport::read_file(m_dir / "config" / "autostart"), "x");
}

}
