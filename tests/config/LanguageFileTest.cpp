/*
 * Tests language-text lookup. LanguageIni::Parse turns a file's bytes into sections of key=value
 * texts. GetLangText resolves a section and a numeric key through a LanguageSource, which supplies
 * the program folder and the language id, and it reads the matching file under language/ again at
 * each call. FixedSource is the test's source: tests assign its public language field between
 * calls to make the next lookup open a different file. Utf16Le builds UTF-16 files with a byte
 * order mark, so encoding detection can be checked against plain UTF-8 files. ShippedLanguageId is
 * checked for which id is shown when a folder lacks the wanted file.
 */
#include "config/LanguageFile.h"
#include "config/LanguageIni.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

using namespace Tessera;

namespace {

// A LanguageSource fixed to one program folder. language starts at 1033, and tests change it
// directly so the next GetLangText opens another file.
class FixedSource : public LanguageSource {
public:
    explicit FixedSource(std::wstring folder) : m_folder(std::move(folder)) { }
    std::wstring ProgramFolder() const override { return m_folder; }
    int LanguageId() const override { return language; }
    int language { 1033 };

private:
    std::wstring m_folder;
};

// Puts the FF FE mark first, then writes each UTF-16 code unit low byte first. A character outside
// the BMP is already a surrogate pair in std::u16string, so U+1F600 becomes the four bytes 3D D8
// 00 DE.
std::string Utf16Le(std::u16string const& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}

TEST(LanguageIni, IniRulesOfTheLanguageFiles)
{
    // Shows the parse rules. Only the first value of a repeated key counts, so 65 stays Profile.
    // Spaces around key and value are trimmed. One pair of double quotes is stripped while the
    // spaces inside it are kept. A line without '=' is skipped, and "67=" gives an empty text, not
    // nullopt. Section names match regardless of case, and only the first section of a name is
    // searched, so 68, which sits in a second [KB.DIALOG], is not found.
    auto ini = LanguageIni::Parse("; comment\r\n[Other]\r\n65=wrong\r\n[kb.dialog]\r\n 65 = Profile \r\n"
                                  "66=\"  quoted  \"\r\n65=second\r\nnoequals\r\n67=\r\n[KB.DIALOG]\r\n68=later section\r\n");
    EXPECT_EQ(ini.Find(L"KB.DIALOG", L"65"), L"Profile");
    EXPECT_EQ(ini.Find(L"KB.DIALOG", L"66"), L"  quoted  ");
    EXPECT_EQ(ini.Find(L"KB.DIALOG", L"67"), L"");
    EXPECT_EQ(ini.Find(L"KB.DIALOG", L"68"), std::nullopt);
    EXPECT_EQ(ini.Find(L"KB.DIALOG", L"69"), std::nullopt);
    EXPECT_EQ(ini.Find(L"Missing", L"65"), std::nullopt);
}

TEST(LanguageIni, Utf16WithMarkAndUtf8AreBothRead)
{
    auto utf16 = LanguageIni::Parse(Utf16Le(u"[KB.DIALOG]\r\n65=\u914d\u7f6e\r\n66=\U0001F600\r\n"));
    EXPECT_EQ(utf16.Find(L"KB.DIALOG", L"65"), L"\u914d\u7f6e");
    // The expected L"\U0001F600" is one character where wchar_t is 32 bits, so the parser must
    // join the surrogate pair rather than keep two units.
    EXPECT_EQ(utf16.Find(L"KB.DIALOG", L"66"), L"\U0001F600");
    // EF BB BF is the UTF-8 byte order mark. The lines here end in a bare \n, not \r\n.
    auto utf8 = LanguageIni::Parse("\xEF\xBB\xBF[KB.DIALOG]\n65=\xE9\x85\x8D\xE7\xBD\xAE\n");
    EXPECT_EQ(utf8.Find(L"KB.DIALOG", L"65"), L"\u914d\u7f6e");
    // An invalid byte inside UTF-8 text becomes U+FFFD and the letters around it survive. The
    // literal is split so that b is not read as part of the \xFF hex escape.
    auto broken = LanguageIni::Parse("[KB.DIALOG]\n65=a\xFF" "b\n");
    EXPECT_EQ(broken.Find(L"KB.DIALOG", L"65"), L"a\uFFFDb");
}

TEST(GetLangText, ReadsTheFileOfTheCurrentLanguageAtEveryCall)
{
    TestSupport::TempDir dir;
    dir.write("language/1033.lan", "[KB.DIALOG]\n65=Profile\n");
    dir.write("language/2052.lan", Utf16Le(u"[KB.DIALOG]\r\n65=\u914d\u7f6e\r\n"));
    FixedSource source(dir.path().wstring());
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"Profile");
    source.language = 2052;
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"\u914d\u7f6e");
    // No 1031 file exists, so the lookup gives an empty text instead of falling back to another
    // language. A section the file lacks also gives an empty text.
    source.language = 1031;
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"");
    EXPECT_EQ(GetLangText(source, L"OTHER", 65), L"");
}

// Each case puts a directory, a named pipe or a 4 GiB file at the language path. A FIFO with no
// writer would block an open or a read, so the lookup has to give an empty text without waiting on
// it.
TEST(GetLangText, ALanguageFileThatIsNotAFileGivesEmptyTextsAndNeverBlocks)
{
    TestSupport::TempDir dir;
    auto const path = dir / "language" / "1033.lan";
    struct Case {
        char const* name;
        std::function<void()> place;
    };
    Case const cases[] = {
        { "a folder", [&] { std::filesystem::create_directories(path); } },
        { "a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "a huge file",
            [&] {
                dir.write("language/1033.lan", "[KB.DIALOG]\n65=Profile\n");
                // 1ull << 32 is 4294967296 bytes. resize_file pads the file with zeros after the
                // valid text, so only its size is wrong.
                std::filesystem::resize_file(path, 1ull << 32);
            } },
    };
    FixedSource source(dir.path().wstring());
    for (auto const& c : cases) {
        // A readable file first, so a cached copy could stand in.
        std::filesystem::remove_all(path);
        dir.write("language/1033.lan", "[KB.DIALOG]\n65=Profile\n");
        ASSERT_EQ(GetLangText(source, kDialogSection, 65), L"Profile");
        // remove_all also clears the directory left by the folder case, which a plain remove could
        // not delete if it were not empty.
        std::filesystem::remove_all(path);
        c.place();
        EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"") << c.name;
    }
}

TEST(GetLangText, AChangedFileIsReadAgain)
{
    TestSupport::TempDir dir;
    dir.write("language/1033.lan", "[KB.DIALOG]\n65=Profile\n");
    FixedSource source(dir.path().wstring());
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"Profile");
    dir.write("language/1033.lan", "[KB.DIALOG]\n65=Setup, longer\n");
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"Setup, longer");
    std::filesystem::remove(dir / "language/1033.lan");
    EXPECT_EQ(GetLangText(source, kDialogSection, 65), L"");
}

// A 300-character value comes back as its first 259 characters, and a value of exactly 259 is
// unchanged, so 259 itself is kept whole.
TEST(GetLangText, TextsAreCutAt259Characters)
{
    TestSupport::TempDir dir;
    dir.write("language/1033.lan", "[KB.DIALOG]\n1=" + std::string(300, 'x') + "\n2=" + std::string(259, 'y') + "\n");
    FixedSource source(dir.path().wstring());
    EXPECT_EQ(GetLangText(source, kDialogSection, 1), std::wstring(259, L'x'));
    EXPECT_EQ(GetLangText(source, kDialogSection, 2), std::wstring(259, L'y'));
}

TEST(GetLangText, ProcessWideSourceIsUsedByTheShortForm)
{
    TestSupport::TempDir dir;
    dir.write("language/1033.lan", "[KB.DIALOG]\n101=Music\n");
    FixedSource source(dir.path().wstring());
    // With no process-wide source set, the short form has no folder to read from and returns
    // empty. The source is reset to null at the end because it is process-wide and would otherwise
    // point at this test's local FixedSource.
    EXPECT_EQ(GetLangText(kDialogSection, 101), L"");
    SetLanguageSource(&source);
    EXPECT_EQ(GetLangText(kDialogSection, 101), L"Music");
    SetLanguageSource(nullptr);
}

TEST(LanguageFilePath, LanguageFolderUnderTheProgramFolder)
{
    EXPECT_EQ(LanguageFilePath(L"/opt/tessera", 2052), L"/opt/tessera/language/2052.lan");
    // A trailing slash on the program folder does not double the separator.
    EXPECT_EQ(LanguageFilePath(L"/opt/tessera/", 1033), L"/opt/tessera/language/1033.lan");
}

TEST(ShippedLanguageId, LanguagesWithoutAFileFallBackToChineseOrEnglish)
{
    TestSupport::TempDir dir;
    dir.write("both/language/1033.lan", "[KB.DIALOG]\r\n51=Keyboard\r\n");
    dir.write("both/language/2052.lan", "[KB.DIALOG]\r\n51=K\r\n");
    dir.write("both/language/1031.lan", "[KB.DIALOG]\r\n51=Tastatur\r\n");
    std::filesystem::create_directories(dir / "both" / "language" / "1036.lan"); // a folder, not a file
    dir.write("chinese/language/2052.lan", "[KB.DIALOG]\r\n51=K\r\n");
    struct Case {
        char const* folder;
        int wanted;
        int shown;
    };
    // An id with its own regular file is kept. The listed Chinese-region ids fall back to 2052.
    // Every other id, including 0, -1, a huge value and 0x10804, falls back to 1033. The chinese
    // folder shows that 1033 and 1031 go to 2052 when only 2052 exists. The none folder, with no
    // files at all, still follows the same 1033/2052 split.
    Case const cases[] = {
        { "both", 1033, 1033 }, { "both", 2052, 2052 }, { "both", 1031, 1031 },
        { "both", 2057, 1033 },     // British English
        { "both", 3079, 1033 },     // Austrian German: only 1031 is there
        { "both", 1036, 1033 },     // French: its "file" is a folder
        { "both", 1028, 2052 },     // Taiwan
        { "both", 3076, 2052 },     // Hong Kong
        { "both", 4100, 2052 },     // Singapore
        { "both", 5124, 2052 },     // Macao
        { "both", 0, 1033 }, { "both", -1, 1033 }, { "both", 99999999, 1033 }, { "both", 0x10804, 1033 },
        { "chinese", 1033, 2052 },  // a folder without English still shows texts
        { "chinese", 1031, 2052 },
        { "none", 1031, 1033 },
        { "none", 1028, 2052 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(ShippedLanguageId((dir / c.folder).wstring(), c.wanted), c.shown) << c.folder << " " << c.wanted;
    }
}
