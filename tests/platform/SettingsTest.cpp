/*
 * Tests how settings are read, written and defaulted. The fallback tests run the language and
 * integer helpers against MemorySettingsStore, whose state (Open, Missing, Unreadable) and
 * creatability are set per case, and check whether a read created the store. SettleLanguage picks
 * the language shown at start-up from the stored value, the system language and a lookup of
 * shipped languages. The IniStore fixture drives the file-backed store in a temp dir: creating it
 * on first read, keeping damaged files aside, refusing unusable places and values, and finding it
 * through XDG_CONFIG_HOME. The UiLanguage tests map locale names and environment variables to
 * language ids.
 */
#include "platform/IniSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "platform/UiLanguage.h"

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace Tessera;
using State = SettingsStore::State;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

TEST(SettingsFallbacks, LanguageReadFollowsTheStoreState)
{
    // Each case gives the store's situation, the LCID text in it, the id GetLanguageId must give,
    // and whether the store is Open afterwards, that is, whether the read created it.
    struct Case {
        char const* name;
        State state;
        bool creatable;
        wchar_t const* stored; // nullptr: no value
        int language;
        bool openAfterwards;
    };
    // A value is read as its leading number after blanks, so " 1033x" gives 1033 and "abc" gives
    // 0. An Unreadable store gives 0 even with a value in it.
    Case const cases[] = {
        { "stored value", State::Open, true, L"1031", 1031, true },
        { "value missing", State::Open, true, nullptr, 0, true },
        { "value not a number", State::Open, true, L"abc", 0, true },
        { "leading number", State::Open, true, L" 1033x", 1033, true },
        { "store missing, created", State::Missing, true, nullptr, 0, true },
        // No language read: the caller takes the system's language.
        { "store missing, cannot be created", State::Missing, false, nullptr, 0, false },
        { "store unreadable", State::Unreadable, true, L"1033", 0, false },
    };
    for (auto const& c : cases) {
        MemorySettingsStore store(c.state, c.creatable);
        // Values are seeded directly whatever the state. In the Unreadable case, this shows that
        // the state, not the data, decides the result.
        if (c.stored)
            store.Set(L"LCID", c.stored);
        EXPECT_EQ(GetLanguageId(store), c.language) << c.name;
        EXPECT_EQ(store.Probe() == State::Open, c.openAfterwards) << c.name;
    }
}

TEST(SettingsFallbacks, IntegerReadCreatesAMissingStoreAndGivesZero)
{
    MemorySettingsStore missing(State::Missing);
    // A read creates a missing store, then finds no value there and gives 0.
    EXPECT_EQ(GetRegInt(missing, L"exit_mode"), 0);
    EXPECT_EQ(missing.Probe(), State::Open);
    MemorySettingsStore open;
    open.Set(L"exit_mode", L"2");
    EXPECT_EQ(GetRegInt(open, L"exit_mode"), 2);
    EXPECT_EQ(GetRegInt(open, L"absent"), 0);
    MemorySettingsStore unreadable(State::Unreadable);
    // An Unreadable store also gives 0, and the read does not create it.
    EXPECT_EQ(GetRegInt(unreadable, L"exit_mode"), 0);
}

TEST(SettingsFallbacks, WritesNeedAnExistingStoreAndNeverCreateOne)
{
    MemorySettingsStore missing(State::Missing);
    // Writes to a Missing store are dropped: it stays Missing, and Creates() counts no creation.
    SetRegString(missing, L"exit_mode", L"1");
    SetLanguageId(missing, 1033);
    EXPECT_EQ(missing.Probe(), State::Missing);
    EXPECT_EQ(missing.Creates(), 0);
    MemorySettingsStore open;
    SetRegString(open, L"exit_mode", L"1");
    SetLanguageId(open, 1031);
    // Only the last write for each name is kept: LCID holds 1031.
    std::map<std::wstring, std::wstring> expected { { L"LCID", L"1031" }, { L"exit_mode", L"1" } };
    EXPECT_EQ(open.Values(), expected);
}

namespace {

// Stands in for the language files of a program folder holding 1033 and 2052.
int ShippedForTest(int wanted)
{
    // Shipped ids come back unchanged. 1028, 3076 and 4100 fall back to 2052, and every other id
    // falls back to 1033.
    if (wanted == 1033 || wanted == 2052)
        return wanted;
    return wanted == 1028 || wanted == 3076 || wanted == 4100 ? 2052 : 1033;
}

}

TEST(SettingsFallbacks, StartUpShowsAndStoresAShippedLanguage)
{
    // Each case gives the store's situation, the system language, the id expected on screen, and
    // the LCID text expected in the store afterwards.
    struct Case {
        char const* name;
        State state;
        bool creatable;
        wchar_t const* stored; // nullptr: no value
        int system;
        int shown;
        wchar_t const* storedAfterwards; // nullptr: nothing stored
    };
    // A stored non-zero number wins over the system language even when it is not a shipped id, and
    // it goes through the lookup, so -1 on a Chinese system shows and stores 1033. Unreadable or
    // uncreatable stores keep nothing, yet the system language still picks what is shown.
    Case const cases[] = {
        { "first run, Chinese system", State::Missing, true, nullptr, 2052, 2052, L"2052" },
        { "first run, English system", State::Missing, true, nullptr, 1033, 1033, L"1033" },
        { "first run, German system", State::Missing, true, nullptr, 1031, 1033, L"1033" },
        { "first run, British system", State::Missing, true, nullptr, 2057, 1033, L"1033" },
        { "first run, Taiwanese system", State::Missing, true, nullptr, 1028, 2052, L"2052" },
        { "first run, Hong Kong system", State::Missing, true, nullptr, 3076, 2052, L"2052" },
        { "stored English on a Chinese system", State::Open, true, L"1033", 2052, 1033, L"1033" },
        { "stored Chinese on a German system", State::Open, true, L"2052", 1031, 2052, L"2052" },
        { "stored -1", State::Open, true, L"-1", 2052, 1033, L"1033" },
        { "stored 99999999", State::Open, true, L"99999999", 2052, 1033, L"1033" },
        { "stored garbage, German system", State::Open, true, L"abc", 1031, 1033, L"1033" },
        { "unreadable store, German system", State::Unreadable, true, nullptr, 1031, 1033, nullptr },
        { "unreadable store, Chinese system", State::Unreadable, true, nullptr, 2052, 2052, nullptr },
        { "store cannot be created, English system", State::Missing, false, nullptr, 1033, 1033, nullptr },
    };
    for (auto const& c : cases) {
        MemorySettingsStore store(c.state, c.creatable);
        if (c.stored)
            store.Set(L"LCID", c.stored);
        // The current id is reset before each case, so the check below sees only what this case
        // set.
        SetCurrentLanguageId(0);
        EXPECT_EQ(SettleLanguage(store, c.system, ShippedForTest), c.shown) << c.name;
        EXPECT_EQ(GetCurrentLanguageId(), c.shown) << c.name;
        auto values = store.Values();
        auto found = values.find(L"LCID");
        if (c.storedAfterwards) {
            ASSERT_NE(found, values.end()) << c.name;
            EXPECT_EQ(found->second, c.storedAfterwards) << c.name;
        } else {
            EXPECT_EQ(found, values.end()) << c.name;
        }
    }
}

class IniStore : public testing::Test {
protected:
    // The path lies under cfg/Tessera, which does not exist yet, so the store must make both
    // folders.
    std::wstring Path() const { return (m_dir / "cfg" / "Tessera" / "settings.ini").wstring(); }
    // Every report the store makes is collected for the tests to count and search.
    IniSettingsStore MakeStore() { return IniSettingsStore(Path(), [this](std::wstring const& m) { m_reports.push_back(m); }); }
    std::string FileText() const { return TestSupport::read_file(m_dir / "cfg" / "Tessera" / "settings.ini"); }

    TempDir m_dir;
    std::vector<std::wstring> m_reports;
};

TEST_F(IniStore, FirstReadCreatesFolderAndFileThenValuesPersist)
{
    auto store = MakeStore();
    // Probe only looks. The first read below is what makes the file.
    EXPECT_EQ(store.Probe(), State::Missing);
    EXPECT_EQ(GetLanguageId(store), 0);
    // A newly created file holds just the section header.
    EXPECT_EQ(FileText(), "[Settings]\n");
    SetLanguageId(store, 2052);
    SetRegString(store, L"exit_mode", L"1");
    SetLanguageId(store, 1033);
    // LCID was written twice but appears once, with the later value, still above exit_mode.
    EXPECT_EQ(FileText(), "[Settings]\nLCID=1033\nexit_mode=1\n");
    auto again = MakeStore();
    EXPECT_EQ(GetLanguageId(again), 1033);
    EXPECT_EQ(GetRegInt(again, L"exit_mode"), 1);
    // Only the settings file is left: the temporary files were renamed.
    int entries = 0;
    // Each entry in the folder is counted. A temporary file left over from the writes would make
    // the count more than 1.
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(m_dir / "cfg" / "Tessera"))
        ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(IniStore, ReadsHandWrittenFilesWithCommentsBlanksAndCrLf)
{
    // A comment line, a blank line, CRLF line ends and blanks around the name and value are all
    // accepted. exit_mode=x is not a number, so it reads as 0.
    m_dir.write("cfg/Tessera/settings.ini", "; note\r\n\r\n[Settings]\r\n LCID = 1031 \r\nexit_mode=x\r\n");
    auto store = MakeStore();
    EXPECT_EQ(GetLanguageId(store), 1031);
    EXPECT_EQ(GetRegInt(store, L"exit_mode"), 0);
}

TEST_F(IniStore, DamagedFileIsReportedKeptAndReplaced)
{
    // Each text counts as damaged: bytes that are not text, an unclosed section header, embedded
    // NULs, and a file one byte over kMaxFileBytes.
    std::string const damaged[] = {
        std::string("LCID=2052\n\xFF\xFE garbage\n"),
        std::string("[Settings\nLCID=1\n"),
        std::string("LCID=1\0\0\0", 9),
        std::string(IniSettingsStore::kMaxFileBytes + 1, 'x'),
    };
    for (auto const& text : damaged) {
        m_reports.clear();
        // The previous case's copy is removed so that each case is kept as plain .damaged rather
        // than under a numbered name.
        std::filesystem::remove(m_dir / "cfg" / "Tessera" / "settings.ini.damaged");
        m_dir.write("cfg/Tessera/settings.ini", text);
        auto store = MakeStore();
        // A damaged file gives no language even if it had an LCID line. It is reported once,
        // copied byte for byte to settings.ini.damaged, and replaced by a file holding only the
        // header.
        EXPECT_EQ(GetLanguageId(store), 0);
        EXPECT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(FileText(), "[Settings]\n");
        EXPECT_EQ(TestSupport::read_file(m_dir / "cfg" / "Tessera" / "settings.ini.damaged"), text);
    }
}

TEST_F(IniStore, SettingsThatCannotBeReadGiveNoLanguageAndNeverBlock)
{
    auto const folder = m_dir / "cfg" / "Tessera";
    // Each case makes the place unusable in its own way and names the state Probe must report.
    struct Case {
        char const* name;
        std::function<void()> prepare;
        State state;
        // path overrides the file location for the case that needs a place outside the temp dir.
        wchar_t const* path = nullptr; // default: the test's settings file
    };
    Case const cases[] = {
        { "a folder in the file's place", [&] { std::filesystem::create_directories(folder / "settings.ini"); },
            State::Unreadable },
        { "a FIFO in the file's place",
            [&] {
                std::filesystem::create_directories(folder);
                ASSERT_EQ(::mkfifo((folder / "settings.ini").c_str(), 0600), 0);
            },
            State::Unreadable },
        { "the config folder is a file", [&] { m_dir.write("cfg/Tessera", "not a folder"); }, State::Missing },
        { "a folder that cannot be written (the process table, read-only even for root)", [] {}, State::Missing,
            L"/proc/self/Tessera/settings.ini" },
    };
    for (auto const& c : cases) {
        // Everything under cfg is removed so that no case sees another's folders or files.
        std::filesystem::remove_all(m_dir / "cfg");
        c.prepare();
        IniSettingsStore store(c.path ? c.path : Path(), [this](std::wstring const& m) { m_reports.push_back(m); });
        // A folder or FIFO at the file's path is Unreadable. A folder that cannot exist or be
        // written makes the file Missing. The FIFO case also shows that reading does not wait for
        // a writer.
        EXPECT_EQ(store.Probe(), c.state) << c.name;
        EXPECT_EQ(GetLanguageId(store), 0) << c.name;
        EXPECT_EQ(GetRegInt(store, L"exit_mode"), 0) << c.name;
        // Reads give 0 and writes fail, and none of this is reported as damage.
        EXPECT_FALSE(store.WriteValue(L"LCID", L"1")) << c.name;
        EXPECT_TRUE(m_reports.empty()) << c.name;
    }
}

TEST_F(IniStore, EveryDamagedFileIsKeptUnderItsOwnName)
{
    auto const folder = m_dir / "cfg" / "Tessera";
    // Each damaged file is kept under a name not yet taken (.damaged, then .damaged-2, then
    // .damaged-3), and the report names the file used.
    std::string const damaged[] = { "first\xFF", "[second", "third\xFE" };
    for (auto const& text : damaged) {
        m_dir.write("cfg/Tessera/settings.ini", text);
        auto store = MakeStore();
        EXPECT_EQ(GetLanguageId(store), 0);
    }
    EXPECT_EQ(TestSupport::read_file(folder / "settings.ini.damaged"), damaged[0]);
    EXPECT_EQ(TestSupport::read_file(folder / "settings.ini.damaged-2"), damaged[1]);
    EXPECT_EQ(TestSupport::read_file(folder / "settings.ini.damaged-3"), damaged[2]);
    ASSERT_EQ(m_reports.size(), 3u);
    EXPECT_NE(m_reports[2].find(L"settings.ini.damaged-3"), std::wstring::npos);
    EXPECT_EQ(FileText(), "[Settings]\n");
}

TEST_F(IniStore, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    auto store = MakeStore();
    ASSERT_TRUE(store.Create());
    // Names containing = or brackets, empty names, and values with a newline are refused, since
    // they could not be read back as one line.
    EXPECT_FALSE(store.WriteValue(L"a=b", L"1"));
    EXPECT_FALSE(store.WriteValue(L"[x]", L"1"));
    EXPECT_FALSE(store.WriteValue(L"", L"1"));
    EXPECT_FALSE(store.WriteValue(L"name", L"two\nlines"));
    // Wide strings are stored as UTF-8 in the file and read back unchanged.
    EXPECT_TRUE(store.WriteValue(L"name", L"\x4E2D\x6587"));
    EXPECT_EQ(store.ReadValue(L"name"), L"\x4E2D\x6587");
    EXPECT_EQ(FileText(), "[Settings]\nname=\xE4\xB8\xAD\xE6\x96\x87\n");
}

TEST_F(IniStore, DefaultPlaceFollowsXdgConfigHome)
{
    // With an absolute XDG_CONFIG_HOME, the file is that folder, then the device name, then
    // settings.ini.
    ScopedEnv config("XDG_CONFIG_HOME", (m_dir / "cfg").string());
    EXPECT_EQ(IniSettingsStore::ForDevice(L"Tessera")->Path(), Path());
    // A relative XDG_CONFIG_HOME is ignored, and .config under HOME is used instead.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnv home("HOME", m_dir.path().string());
    EXPECT_EQ(IniSettingsStore::ForDevice(L"Other")->Path(), (m_dir / ".config" / "Other" / "settings.ini").wstring());
}

TEST(UiLanguage, LocaleNamesMapToWindowsLanguageIds)
{
    struct Case {
        char const* locale;
        int id;
    };
    // Language and territory pick the id, and encoding or @ suffixes are ignored. A territory
    // without an id of its own falls back to its language's id (en_IN, de_LU). C, POSIX, empty and
    // unknown names give 1033.
    Case const cases[] = {
        { "zh_CN.UTF-8", 2052 }, { "zh_TW.UTF-8", 1028 }, { "zh", 2052 }, { "en_US.UTF-8", 1033 },
        { "en_GB", 2057 }, { "en_IN.UTF-8", 1033 }, { "de_DE.UTF-8", 1031 }, { "de_AT@euro", 3079 },
        { "de_LU", 1031 }, { "fr_FR", 1036 }, { "ja_JP.eucJP", 1041 }, { "ru_RU.UTF-8", 1049 },
        { "pt_BR", 1046 }, { "C", 1033 }, { "POSIX", 1033 }, { "C.UTF-8", 1033 }, { "", 1033 },
        { "xx_YY", 1033 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(UiLanguage, LcAllBeforeLcMessagesBeforeLang)
{
    // LC_ALL is checked first, then LC_MESSAGES, then LANG. An empty value counts as unset, and
    // with none of them set the result is 1033.
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "zh_CN.UTF-8");
    EXPECT_EQ(GetUserDefaultUILanguage(), 1031);
    ScopedEnv allEmpty("LC_ALL", "");
    EXPECT_EQ(GetUserDefaultUILanguage(), 1036);
    ScopedEnv messagesUnset("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(GetUserDefaultUILanguage(), 2052);
    ScopedEnv langUnset("LANG", std::nullopt);
    EXPECT_EQ(GetUserDefaultUILanguage(), 1033);
}
