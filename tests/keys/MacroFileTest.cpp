/*
 * Checks the macro file format through WriteMacroFile, ReadMacroFile and MacroNameFromPath. A
 * written macro must begin with an exact XML header and first item line, then read back into the
 * same events and playback settings. A bare root element yields default settings and no events. A
 * table of broken, oversized or out-of-range documents maps each one to a single MacroFileError
 * with an empty event list. Missing files, folders and files without read permission give
 * Unreadable. A write into a folder without write permission must fail and leave the folder empty.
 */
#include "keys/MacroFile.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tessera;

namespace {

// Maximum number of key events passed to ReadMacroFile; the 81-event case exceeds it by one.
constexpr int kLimit = 80;

// Values are pasted in without escaping, so tests can put raw negative numbers, unknown types and
// very long text straight into the file.
std::string Item(std::string const& type, std::string const& value, std::string const& delay, std::string const& desc = "A")
{
    return "<item desc=\"" + desc + "\" type=\"" + type + "\" value=\"" + value + "\" delay_time=\"" + delay + "\"/>\r\n";
}

std::string MacroXml(std::string const& items, std::string const& name = "m")
{
    // Every document gets the same settings (times 2, type 3, delaytime 20) and CRLF line endings.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo name=\"" + name
        + "\" times=\"2\" type=\"3\" delaytime=\"20\"/>\r\n<macroitems>\r\n" + items + "</macroitems>\r\n</macro>\r\n";
}

// Covers press and release, zero delays, the largest accepted delay of 31000, a name made of XML
// special characters and a non-ASCII name, so the round trip checks escaping and UTF-8 encoding.
std::vector<MacroEvent> const kEvents {
    { L"Shift", kMacroEventPress, 160, 35 }, { L"H", kMacroEventPress, 72, 90 },
    { L"H", kMacroEventRelease, 72, 12 }, { L"Shift", kMacroEventRelease, 160, 31000 },
    { L"<&\"'>", kMacroEventPress, 108, 0 }, { L"中文", kMacroEventRelease, 108, 0 },
};

}

TEST(MacroFile, WrittenFileReadsBackWithEveryEventAndTheFileLayout)
{
    TestSupport::TempDir dir;
    MacroData data;
    data.name = L"Hi";
    data.play_times = 4;
    data.delay_type = 3;
    data.delay_time = 25;
    std::wstring path = (dir / "hi.macro.xml").wstring();
    ASSERT_TRUE(WriteMacroFile(path, data, kEvents));
    std::string bytes = TestSupport::read_file(dir / "hi.macro.xml");
    // rfind with position 0 only matches at the start, so this asserts the file begins with the
    // exact header and with the Shift press written as type 2.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo name=\"Hi\" times=\"4\" type=\"3\" delaytime=\"25\"/>\r\n<macroitems>\r\n<item desc=\"Shift\" type=\"2\" value=\"160\" delay_time=\"35\"/>", 0), 0u) << bytes;
    MacroFileRead read = ReadMacroFile(path, kLimit);
    ASSERT_EQ(read.error, MacroFileError::None);
    EXPECT_EQ(read.content.events, kEvents);
    EXPECT_EQ(read.content.data.play_times, 4);
    EXPECT_EQ(read.content.data.delay_type, 3);
    EXPECT_EQ(read.content.data.delay_time, 25);
    // A path without a dot in its last part gives the whole file name, even when a folder above it
    // has a dot.
    EXPECT_EQ(MacroNameFromPath(path), L"hi") << "named after the file up to its first dot";
    EXPECT_EQ(MacroNameFromPath(L"/a/b.c/Plain"), L"Plain");
}

TEST(MacroFile, FileWithoutSettingsOrEventsGivesDefaults)
{
    TestSupport::TempDir dir;
    auto path = dir.write("bare.xml", "<macro/>");
    MacroFileRead read = ReadMacroFile(path.wstring(), kLimit);
    ASSERT_EQ(read.error, MacroFileError::None);
    // A file that gives neither value yields 1 for play_times and for delay_type.
    EXPECT_EQ(read.content.data.play_times, 1);
    EXPECT_EQ(read.content.data.delay_type, 1);
    EXPECT_TRUE(read.content.events.empty());
}

TEST(MacroFile, BadFilesAreRefusedWithTheirReason)
{
    // full is a valid two-item document. many holds 10,000 items alternating press (type 2) and
    // release (type 3).
    std::string full = MacroXml(Item("2", "65", "10") + Item("3", "65", "0"));
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += Item(i % 2 ? "3" : "2", "65", "10");
    std::string utf16 { '\xff', '\xfe' };
    // Offset 30 is just past encoding=" in the declaration, so the 5 characters of UTF-8 become
    // UTF-16. Each byte is then followed by a zero byte after the FF FE mark, which makes a
    // little-endian UTF-16 file for this ASCII text.
    std::string declaredUtf16 = MacroXml(Item("2", "65", "10")).replace(30, 5, "UTF-16");
    for (char c : declaredUtf16) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        char const* what;
        std::string bytes;
        MacroFileError expected;
    };
    // Both entity cases, one with nested internal entities and one with an external entity, are
    // refused as Malformed. For "81 key events": every item has the same length, so many.size() /
    // 10000 is one item's length and times 81 keeps the first 81 items, one over kLimit.
    Case const cases[] = {
        { "truncated", full.substr(0, full.size() / 2), MacroFileError::Malformed },
        { "not XML", "just some text\n", MacroFileError::Malformed },
        { "empty", "", MacroFileError::Malformed },
        { "UTF-16", utf16, MacroFileError::NotUtf8 },
        { "two roots", "<macro/><macro/>", MacroFileError::Malformed },
        { "billion laughs", "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><macro><macroinfo name=\"&lol2;\"/></macro>", MacroFileError::Malformed },
        { "external entity", "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><macro><macroinfo name=\"&x;\"/></macro>", MacroFileError::Malformed },
        { "another root", "<profile/>", MacroFileError::NotAMacroFile },
        { "10,000 steps", MacroXml(many), MacroFileError::TooManyEvents },
        { "81 key events", MacroXml(many.substr(0, many.size() / 10000 * 81)), MacroFileError::TooManyEvents },
        { "unknown type", MacroXml(Item("7", "65", "10")), MacroFileError::BadEvent },
        { "type 0", MacroXml(Item("0", "65", "10")), MacroFileError::BadEvent },
        { "negative delay", MacroXml(Item("2", "65", "-5")), MacroFileError::BadEvent },
        { "delay above 31 s", MacroXml(Item("2", "65", "31001")), MacroFileError::BadEvent },
        { "negative key", MacroXml(Item("2", "-1", "10")), MacroFileError::BadEvent },
        { "5,000-character name", MacroXml("", std::string(5000, 'n')), MacroFileError::TextTooLong },
        { "5,000-character key name", MacroXml(Item("2", "65", "10", std::string(5000, 'k'))), MacroFileError::TextTooLong },
    };
    TestSupport::TempDir dir;
    for (Case const& c : cases) {
        auto path = dir.write("bad.xml", c.bytes);
        MacroFileRead read = ReadMacroFile(path.wstring(), kLimit);
        EXPECT_EQ(read.error, c.expected) << c.what;
        // No error leaves partly read events behind.
        EXPECT_TRUE(read.content.events.empty()) << c.what;
    }
    EXPECT_EQ(ReadMacroFile((dir / "missing.xml").wstring(), kLimit).error, MacroFileError::Unreadable);
    EXPECT_EQ(ReadMacroFile(dir.path().wstring(), kLimit).error, MacroFileError::Unreadable) << "a folder";
    auto locked = dir.write("locked.xml", full);
    // A mode of 0 blocks reading for everyone but root, which ignores file permissions, so the
    // check runs only for other users.
    chmod(locked.c_str(), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(ReadMacroFile(locked.wstring(), kLimit).error, MacroFileError::Unreadable);
    }
    // The good file at the end shows that the earlier errors came from content, not from the
    // folder.
    EXPECT_EQ(ReadMacroFile(dir.write("ok.xml", full).wstring(), kLimit).error, MacroFileError::None);
}

TEST(MacroFile, SaveIntoAFolderWithoutWritePermissionLeavesNoFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    TestSupport::TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    // 0555 forbids creating entries in the folder. is_empty afterwards shows the failed write left
    // no partial or side file, and 0755 is restored so TempDir can delete the folder.
    chmod((dir / "ro").c_str(), 0555);
    MacroData data;
    data.name = L"x";
    EXPECT_FALSE(WriteMacroFile((dir / "ro" / "x.xml").wstring(), data, kEvents));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "ro"));
    chmod((dir / "ro").c_str(), 0755);
}
