// The profile list's rules against a real database file: names, the current
// profile, the limit, the neighbour after a delete and what a rename stores.
#include "keys/ForbiddenNames.h"
#include "profiles/ProfileList.h"
#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessera;

namespace {

constexpr int kEnglish = ProfileList::kLanguageEnglish;
constexpr int kChinese = ProfileList::kLanguageChinese;
// Taken from ProfileList itself so the cases follow whatever word it uses for the Chinese texts.
const std::wstring kChineseWord = ProfileList::kChineseWord;

class ProfileListTest : public testing::Test {
protected:
    ProfileListTest()
    {
        // Loads the forbidden names before any list is built; the rename cases rely on them.
        FillForbiddenNames();
        EXPECT_TRUE(m_database.OpenDatabase(m_dir.path().wstring() + L"/", L"KB301"));
    }
    ~ProfileListTest() override { m_database.CloseDatabase(); }

    // Stores profiles named `names` (none active) in an empty database.
    void Store(std::vector<std::wstring> const& names)
    {
        for (auto const& name : names) {
            ProfileData row;
            row.name = name;
            ASSERT_GT(m_database.AddProfile(row), 0);
        }
    }

    std::vector<std::wstring> Texts(ProfileList const& list)
    {
        std::vector<std::wstring> texts;
        for (auto const& row : list.Rows())
            texts.push_back(row.text);
        return texts;
    }

    std::wstring StoredName(int id)
    {
        std::wstring name;
        EXPECT_TRUE(m_database.GetProfileName(id, name));
        return name;
    }

    TestSupport::TempDir m_dir;
    DeviceDatabase m_database;
};

TEST_F(ProfileListTest, NewDatabaseShowsThreeDefaultsAndTheFirstIsCurrentAndActive)
{
    ProfileList list(m_database, kEnglish, L"Profile");
    // Fill on an empty database stores three profiles numbered 1 to 3 with the given word, flags
    // the first active and returns its id.
    int const current = list.Fill();
    EXPECT_EQ(Texts(list), (std::vector<std::wstring> { L"Profile 1", L"Profile 2", L"Profile 3" }));
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(current, list.Rows()[0].id);
    EXPECT_EQ(m_database.GetActiveProfile(), current);
}

TEST_F(ProfileListTest, CurrentProfileFollowsTheActiveFlagAcrossFills)
{
    Store({ L"A", L"B", L"C" });
    struct Case {
        int activeRow; // -1: no active flag
        int expectedRow;
    };
    // Each case fills a list and either selects a row, which stores the active flag, or clears the
    // flag; a second list over the same database must start on that row, and with no flag it takes
    // the first row and flags it active.
    for (Case c : std::vector<Case> { { 2, 2 }, { 1, 1 }, { -1, 0 } }) {
        ProfileList list(m_database, kEnglish, L"Profile");
        list.Fill();
        if (c.activeRow >= 0)
            list.Select(c.activeRow);
        else
            ASSERT_TRUE(m_database.SetActiveProfile(0)); // the flag was lost
        ProfileList again(m_database, kEnglish, L"Profile");
        int const current = again.Fill();
        EXPECT_EQ(current, again.Rows()[static_cast<size_t>(c.expectedRow)].id) << "active row " << c.activeRow;
        EXPECT_EQ(m_database.GetActiveProfile(), current);
    }
}

TEST_F(ProfileListTest, DisplayNameTranslatesTheOtherLanguagesWord)
{
    struct Case {
        int language;
        std::wstring word;
        std::wstring stored;
        std::wstring shown;
    };
    // DisplayName swaps the other language's word before the number for this list's word, so
    // stored "Profile 4" shows as the Chinese word plus " 4" under Chinese; near misses such as
    // "Profil 4" or a lone character stay as stored, and the list built with 1031 and "Profil"
    // leaves "Profile 2" unchanged.
    std::vector<Case> const cases {
        { kChinese, kChineseWord, L"Profile 4", kChineseWord + L" 4" },
        { kChinese, kChineseWord, L"Profil 4", L"Profil 4" },
        { kChinese, kChineseWord, kChineseWord + L" 2", kChineseWord + L" 2" },
        { kEnglish, L"Profile", kChineseWord + L" 2", L"Profile 2" },
        { kEnglish, L"Profile", L"Profile 2", L"Profile 2" },
        { kEnglish, L"Profile", L"\u914D\u7F6E 2", L"Profile 2" }, // the Chinese texts' own word
        { kEnglish, L"Profile", L"\u914D 2", L"\u914D 2" },
        { 1031, L"Profil", L"Profile 2", L"Profile 2" },
    };
    for (auto const& c : cases) {
        ProfileList list(m_database, c.language, c.word);
        EXPECT_EQ(list.DisplayName(c.stored), c.shown) << c.language;
    }
}

TEST_F(ProfileListTest, AddPicksTheFirstFreeNumberAndAppendsTheRow)
{
    struct Case {
        std::vector<std::wstring> existing;
        std::wstring added;
    };
    // Add takes the smallest n for which "Profile n" is not already shown: the match is
    // case-sensitive, so "profile 2" does not take 2, and a Chinese-word name counts by its
    // English display form.
    std::vector<Case> const cases {
        { { L"Profile 1", L"Profile 2", L"Profile 4" }, L"Profile 3" },
        { { L"Profile 2" }, L"Profile 1" },
        { { L"Profile 1", L"profile 2" }, L"Profile 2" },
        { { kChineseWord + L" 1" }, L"Profile 2" }, // shown as "Profile 1"
    };
    // Each case opens its own database so rows from other cases do not count.
    for (auto const& c : cases) {
        TestSupport::TempDir dir;
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring() + L"/", L"KB301"));
        for (auto const& name : c.existing) {
            ProfileData row;
            row.name = name;
            ASSERT_GT(database.AddProfile(row), 0);
        }
        ProfileList list(database, kEnglish, L"Profile");
        list.Fill();
        auto const result = list.Add();
        ASSERT_EQ(result.status, ProfileList::AddStatus::Added);
        // The new row is appended, so its index equals the number of rows before the add.
        EXPECT_EQ(result.row, static_cast<int>(c.existing.size()));
        EXPECT_EQ(list.Rows().back().text, c.added);
        std::wstring stored;
        EXPECT_TRUE(database.GetProfileName(list.Rows().back().id, stored));
        EXPECT_EQ(stored, c.added);
        database.CloseDatabase();
    }
}

TEST_F(ProfileListTest, TwoHundredProfilesAreTheLimit)
{
    std::vector<std::wstring> names;
    for (int i = 1; i <= 199; ++i)
        names.push_back(L"P" + std::to_wstring(i));
    // 199 stored plus one added reach 200; the next Add reports Full and stores nothing.
    Store(names);
    ProfileList list(m_database, kEnglish, L"Profile");
    list.Fill();
    EXPECT_EQ(list.Add().status, ProfileList::AddStatus::Added); // the 200th
    EXPECT_EQ(list.Add().status, ProfileList::AddStatus::Full);
    std::vector<ProfileData> stored;
    EXPECT_EQ(m_database.LoadProfiles(stored), 200);
    EXPECT_EQ(list.Rows().size(), 200u);
}

TEST_F(ProfileListTest, DeleteSelectsTheRowThatTakesThePlaceOrTheNewLastRow)
{
    struct Case {
        int rows;
        int deleted;
        ProfileList::DeleteStatus status;
        int selected; // row afterwards
        std::wstring current; // its name
    };
    // After deleting row r the row that moves into r is selected, or the new last row when r was
    // last, e.g. deleting row 2 of A, B, C selects row 1, B; deleting the only profile or an index
    // out of range is refused and stores no change.
    std::vector<Case> const cases {
        { 3, 0, ProfileList::DeleteStatus::Deleted, 0, L"B" },
        { 3, 1, ProfileList::DeleteStatus::Deleted, 1, L"C" },
        { 3, 2, ProfileList::DeleteStatus::Deleted, 1, L"B" },
        { 1, 0, ProfileList::DeleteStatus::Refused, -1, L"" },
        { 3, -1, ProfileList::DeleteStatus::Refused, -1, L"" },
        { 3, 3, ProfileList::DeleteStatus::Refused, -1, L"" },
    };
    for (auto const& c : cases) {
        TestSupport::TempDir dir;
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring() + L"/", L"KB301"));
        std::vector<std::wstring> const all { L"A", L"B", L"C" };
        for (int i = 0; i < c.rows; ++i) {
            ProfileData row;
            row.name = all[static_cast<size_t>(i)];
            ASSERT_GT(database.AddProfile(row), 0);
        }
        ProfileList list(database, kEnglish, L"Profile");
        list.Fill();
        auto const result = list.Delete(c.deleted);
        EXPECT_EQ(result.status, c.status) << "delete row " << c.deleted << " of " << c.rows;
        std::vector<ProfileData> stored;
        database.LoadProfiles(stored);
        if (c.status != ProfileList::DeleteStatus::Deleted) {
            EXPECT_EQ(static_cast<int>(stored.size()), c.rows);
            database.CloseDatabase();
            continue;
        }
        EXPECT_EQ(static_cast<int>(stored.size()), c.rows - 1);
        EXPECT_EQ(result.row, c.selected);
        ASSERT_GE(result.row, 0);
        // The returned profile is the id of the selected row and must still be stored.
        EXPECT_EQ(list.Rows()[static_cast<size_t>(result.row)].id, result.profile);
        std::wstring name;
        EXPECT_TRUE(database.GetProfileName(result.profile, name)) << "the new current profile exists";
        EXPECT_EQ(name, c.current);
        database.CloseDatabase();
    }
}

TEST_F(ProfileListTest, DeleteKeepsTheProfilesKeyRowsAndNeverReusesItsId)
{
    Store({ L"A", L"B" });
    ProfileList list(m_database, kEnglish, L"Profile");
    list.Fill();
    int const deletedId = list.Rows()[1].id;
    KeyMacroData key;
    key.profile = deletedId;
    key.key_code = 4;
    key.macro_type = 2;
    key.macro_value = 5;
    // A key row attached to the profile that is about to be deleted.
    ASSERT_GT(m_database.SaveKeyMacroData(key), 0);
    ASSERT_EQ(list.Delete(1).status, ProfileList::DeleteStatus::Deleted);
    std::vector<KeyMacroData> rows;
    // Delete removes the profile but its key rows stay in the table.
    EXPECT_EQ(m_database.LoadProfileKeyMacroData(deletedId, rows), 1);
    auto const added = list.Add();
    ASSERT_EQ(added.status, ProfileList::AddStatus::Added);
    // A later Add gets a higher id than the deleted one, so the leftover key rows do not belong to
    // the new profile.
    EXPECT_GT(list.Rows()[static_cast<size_t>(added.row)].id, deletedId);
}

TEST_F(ProfileListTest, RenameStoresCleanTextAndRefusesEmptyOrForbiddenNames)
{
    struct Case {
        std::wstring typed;
        ProfileList::RenameStatus status;
        std::wstring stored; // the name in the database afterwards
    };
    std::wstring const longText(5000, L'x');
    // Rename trims surrounding whitespace, drops control characters, U+FFFD and lone surrogates,
    // and cuts to kMaxNameLength; text that ends up empty or matches a forbidden name is refused,
    // and the stored name stays "A".
    std::vector<Case> const cases {
        { L"Gaming", ProfileList::RenameStatus::Renamed, L"Gaming" },
        { L"  Work  ", ProfileList::RenameStatus::Renamed, L"Work" },
        { L"", ProfileList::RenameStatus::Refused, L"A" },
        { L"   ", ProfileList::RenameStatus::Refused, L"A" },
        { L"\t\r\n", ProfileList::RenameStatus::Refused, L"A" },
        { L"my NaZi set", ProfileList::RenameStatus::Refused, L"A" },
        { longText, ProfileList::RenameStatus::Renamed, std::wstring(ProfileList::kMaxNameLength, L'x') },
        { L"Line\r\nbreak\x01\x7F", ProfileList::RenameStatus::Renamed, L"Linebreak" },
        { L"Bad\xFFFD\xD800utf8", ProfileList::RenameStatus::Renamed, L"Badutf8" },
        { L"\xFFFD\xFFFD", ProfileList::RenameStatus::Refused, L"A" },
        { kChineseWord + L" 9", ProfileList::RenameStatus::Renamed, kChineseWord + L" 9" },
    };
    for (auto const& c : cases) {
        TestSupport::TempDir dir;
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring() + L"/", L"KB301"));
        ProfileData row;
        row.name = L"A";
        int const id = database.AddProfile(row);
        ProfileList list(database, kEnglish, L"Profile");
        list.Fill();
        auto const result = list.Rename(0, c.typed);
        EXPECT_EQ(result.status, c.status) << c.typed.size();
        std::wstring stored;
        EXPECT_TRUE(database.GetProfileName(id, stored));
        EXPECT_EQ(stored, c.stored);
        // In each case the row text and the returned text are the display form of what is stored,
        // so a refused rename shows the old name again.
        EXPECT_EQ(list.Rows()[0].text, list.DisplayName(c.stored));
        EXPECT_EQ(result.text, list.Rows()[0].text);
        database.CloseDatabase();
    }
}

TEST_F(ProfileListTest, SelectMakesTheRowsProfileActive)
{
    Store({ L"A", L"B", L"C" });
    ProfileList list(m_database, kEnglish, L"Profile");
    list.Fill();
    EXPECT_EQ(list.Select(2), list.Rows()[2].id);
    EXPECT_EQ(m_database.GetActiveProfile(), list.Rows()[2].id);
    // An index past the rows returns 0 and leaves the active profile as it was.
    EXPECT_EQ(list.Select(7), 0);
    EXPECT_EQ(m_database.GetActiveProfile(), list.Rows()[2].id);
}

}
