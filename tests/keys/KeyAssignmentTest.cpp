// The rules of assigning functions to keys and of the key-assignment dialog,
// against a real database file.
#include "keys/CustomKeyChoice.h"
#include "keys/KeyAssignment.h"
#include "keys/KeyFunction.h"
#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// Language identifiers handed to TipOf and CustomKeyChoice. The tests only compare the results for
// the two languages with each other.
constexpr int kEnglish = 1033;
constexpr int kChinese = 2052;
constexpr int kEscape = 0x29;
constexpr int kLockedKey = 0x39; // Caps Lock, locked on the Fn layer below

// Each test gets its own temporary folder and a database opened in it under the name KB301. m_dir
// is declared first, so the folder exists before the constructor opens the database and outlives
// the destructor's CloseDatabase call. A failed open is only reported with EXPECT_TRUE, so the
// test body still runs.
class KeyAssignmentTest : public testing::Test {
protected:
    KeyAssignmentTest() { EXPECT_TRUE(m_database.OpenDatabase(m_dir.path().wstring() + L"/", L"KB301")); }
    ~KeyAssignmentTest() override { m_database.CloseDatabase(); }

    // Fills the layer with `count` records of `type` on keys 1000, 1001, …
    void FillLayer(int layer, int count, int type)
    {
        // Key codes start at 1000, far from kEscape and kLockedKey, so filler rows never land on
        // the key a test checks. ASSERT_GT on a failed save only leaves this helper; the calling
        // test goes on.
        for (int i = 0; i < count; ++i) {
            KeyMacroData record;
            record.profile = 1;
            record.fn_layer = layer;
            record.key_code = 1000 + i;
            record.macro_type = type;
            record.macro_value = 4;
            ASSERT_GT(m_database.SaveKeyMacroData(record), 0);
        }
    }

    // Returns the new macro's id. Its records get record_index 0, 1, 2… in the order of
    // recordTypes, each with value 65. The tests below choose the types so that a macro whose
    // records are all type 1, or that has no records, counts as having no key events.
    int AddMacro(std::wstring const& name, std::vector<int> recordTypes)
    {
        int const id = m_database.AddMacro(name);
        int index = 0;
        for (int type : recordTypes) {
            MacroRecord record;
            record.macro_id = id;
            record.type = type;
            record.record_index = index++;
            record.value = 65;
            m_database.AddMacroRecord(record);
        }
        return id;
    }

    TestSupport::TempDir m_dir;
    DeviceDatabase m_database;
    // Declared after m_database so it is built from an existing DeviceDatabase, with kLockedKey as
    // the only locked key.
    KeyAssignment m_rules { m_database, { kLockedKey } };
};

// Each case opens its own database, so the rows of one case cannot reach the next. The table fixes
// the order of the checks. On layer 1, kLockedKey gives FnLocked even with 200 rows, and keys 175
// and 98 give Unassignable even with 200 rows, so both checks come before the limit. The key limit
// is hit at exactly 200 rows: 199 still gives None. On layer 0 the lock list has no effect.
TEST_F(KeyAssignmentTest, PanelClickRefusalsInTheirOrder)
{
    struct Case {
        int layer;
        int key;
        int keyRecords; // type-2 records already in the layer
        KeyRefusal expected;
    };
    std::vector<Case> const cases {
        { 0, kEscape, 0, KeyRefusal::None },
        { 1, kEscape, 0, KeyRefusal::None },
        { 0, kLockedKey, 0, KeyRefusal::None },
        { 1, kLockedKey, 0, KeyRefusal::FnLocked },
        { 1, kLockedKey, 200, KeyRefusal::FnLocked },
        { 0, 175, 0, KeyRefusal::Unassignable },
        { 1, 98, 0, KeyRefusal::Unassignable },
        { 0, 98, 200, KeyRefusal::Unassignable },
        { 0, kEscape, 199, KeyRefusal::None },
        { 0, kEscape, 200, KeyRefusal::KeyLimit },
        { 1, kEscape, 200, KeyRefusal::KeyLimit },
    };
    for (auto const& c : cases) {
        TestSupport::TempDir dir;
        DeviceDatabase database;
        ASSERT_TRUE(database.OpenDatabase(dir.path().wstring() + L"/", L"KB301"));
        for (int i = 0; i < c.keyRecords; ++i) {
            KeyMacroData record;
            record.profile = 1;
            record.fn_layer = c.layer;
            record.key_code = 1000 + i;
            // Alternating FuncKeyHigh and FuncKey shows that both types count toward the key
            // limit: 200 rows are 100 of each.
            record.macro_type = i % 2 ? FuncKeyHigh : FuncKey;
            record.macro_value = 4;
            ASSERT_GT(database.SaveKeyMacroData(record), 0);
        }
        KeyAssignment rules(database, { kLockedKey });
        EXPECT_EQ(rules.CheckPanelClick({ 1, c.layer, c.key }), c.expected)
            << "layer " << c.layer << " key " << c.key << " records " << c.keyRecords;
        database.CloseDatabase();
    }
}

// Layer 0 gets 200 shortcut rows and layer 1 gets 199 macro rows. Macro and shortcut commands
// share one limit: on layer 0 both are refused with MacroLimit although every row is a shortcut.
// Disable and Restore are never refused by the limit, and layer 1's 199 rows stay under it.
TEST_F(KeyAssignmentTest, MacroAndShortcutLimitCountsOnlyTheirTypesInTheLayer)
{
    FillLayer(0, 200, FuncShortcut);
    FillLayer(1, 199, FuncMacro);
    struct Case {
        int layer;
        int command;
        KeyRefusal expected;
    };
    for (Case c : std::vector<Case> {
             { 0, kKeyMenuMacro, KeyRefusal::MacroLimit },
             { 0, kKeyMenuShortcut, KeyRefusal::MacroLimit },
             { 0, kKeyMenuDisable, KeyRefusal::None },
             { 0, kKeyMenuRestore, KeyRefusal::None },
             { 1, kKeyMenuMacro, KeyRefusal::None },
         }) {
        EXPECT_EQ(m_rules.CheckMenuCommand({ 1, c.layer, kEscape }, c.command), c.expected) << c.layer << " " << c.command;
    }
    // The 200 shortcut rows do not count toward the key limit of a panel click.
    EXPECT_EQ(m_rules.CheckPanelClick({ 1, 0, kEscape }), KeyRefusal::None);
    // The Fn-layer lock is checked even for Restore.
    EXPECT_EQ(m_rules.CheckMenuCommand({ 1, 1, kLockedKey }, kKeyMenuRestore), KeyRefusal::FnLocked);
}

// Every save to profile 2, layer 1, kEscape replaces that key's row, so type and value always
// follow the latest record. A key value of 0x04 is stored as FuncKey and 500 as FuncKeyHigh.
// Disable stores FuncDisabled with value 1. Restore deletes the row and returns no positive id,
// and it does the same again when the row is already gone.
TEST_F(KeyAssignmentTest, SaveStoresForTheSelectionAndRestoreRemovesTheRow)
{
    KeySelection const at { 2, 1, kEscape };
    struct Step {
        KeyMacroData record;
        bool stored;
        int type;
        int value;
    };
    std::vector<Step> const steps {
        { PanelRecord(0x04, 0, 0, L"A"), true, FuncKey, 0x04 },
        { PanelRecord(500, 0, 0, L"High"), true, FuncKeyHigh, 500 },
        { DisableRecord(L"Disabled"), true, FuncDisabled, 1 },
        { RestoreRecord(), false, 0, 0 },
        { RestoreRecord(), false, 0, 0 }, // a key without a row stays without
    };
    for (auto const& step : steps) {
        int const id = m_rules.Save(at, step.record);
        EXPECT_EQ(id > 0, step.stored);
        KeyMacroData stored;
        bool const found = m_database.GetKeyMacroData(2, 1, kEscape, stored);
        EXPECT_EQ(found, step.stored);
        if (found) {
            EXPECT_EQ(stored.macro_type, step.type);
            EXPECT_EQ(stored.macro_value, step.value);
        }
        KeyMacroData other;
        EXPECT_FALSE(m_database.GetKeyMacroData(2, 0, kEscape, other)) << "the base layer is untouched";
    }
}

TEST_F(KeyAssignmentTest, TipsShowCategoryAndDescriptionByType)
{
    // Builds a record with value 1 and only the type and description that matter to TipOf.
    auto record = [](int type, std::wstring desc) {
        KeyMacroData r;
        r.macro_type = type;
        r.macro_value = 1;
        r.macro_desc = std::move(desc);
        return r;
    };
    struct Case {
        KeyMacroData record;
        int language;
        bool hasTip;
        int category;
        std::wstring description;
    };
    // Both key types share one category, and disabled has its own category with an empty
    // description. Macros and shortcuts each have their own category, while switch-profile and
    // default records get no tip. In a macro description the stored leading word is swapped for
    // the word passed for the language: "Macro7" shown in Chinese starts with the Chinese word,
    // and a stored Chinese-word name shown in English becomes "Macro3".
    std::vector<Case> const cases {
        { record(FuncKey, L"B"), kEnglish, true, 205, L"B" },
        { record(FuncKeyHigh, L"X"), kEnglish, true, 205, L"X" },
        { record(FuncDisabled, L"Disabled"), kEnglish, true, 202, L"" },
        { record(FuncMacro, L"Macro7"), kChinese, true, 206, L"\u5B8F7" },
        { record(FuncMacro, L"Macro7"), kEnglish, true, 206, L"Macro7" },
        { record(FuncMacro, L"\u5B8F3"), kEnglish, true, 206, L"Macro3" },
        { record(FuncShortcut, L"Copy"), kEnglish, true, 209, L"Copy" },
        { record(FuncSwitchProfile, L"P2"), kEnglish, false, 0, L"" },
        { record(FuncDefault, L""), kEnglish, false, 0, L"" },
    };
    for (auto const& c : cases) {
        std::wstring const word = c.language == kChinese ? L"\u5B8F" : L"Macro";
        auto tip = TipOf(c.record, c.language, word);
        ASSERT_EQ(tip.has_value(), c.hasTip) << c.record.macro_type;
        if (!tip)
            continue;
        EXPECT_EQ(tip->categoryText, c.category);
        EXPECT_EQ(tip->description, c.description);
    }
}

TEST_F(KeyAssignmentTest, RefusalsShowTheirTitleAndMessage)
{
    struct Case {
        KeyRefusal refusal;
        int title;
        int message;
    };
    // Each refusal maps to a fixed pair of text numbers, checked as plain numbers.
    for (Case c : std::vector<Case> {
             { KeyRefusal::FnLocked, 205, 260 },
             { KeyRefusal::Unassignable, 366, 365 },
             { KeyRefusal::KeyLimit, 368, 367 },
             { KeyRefusal::MacroLimit, 364, 363 },
         }) {
        EXPECT_EQ(RefusalMessageOf(c.refusal).titleText, c.title);
        EXPECT_EQ(RefusalMessageOf(c.refusal).messageText, c.message);
    }
}

// Turns a text number into "t" followed by the number, so assertions can see which text number the
// dialog asked for.
std::wstring FakeText(int number) { return L"t" + std::to_wstring(number); }

// Macro mode lists the macros in creation order with their ids as values. The stored name "Macro1"
// comes back as "t3311", so it is built through the text function, while "Keys" is shown as
// stored. Shortcut mode always lists 15 entries with values 1 to 15 and texts 701 to 715. Mode 42
// shows that an unknown mode falls back to shortcuts.
TEST_F(KeyAssignmentTest, DialogListsMacrosOrTheFifteenShortcuts)
{
    int const first = AddMacro(L"Macro1", { 1, 3 });
    int const second = AddMacro(L"Keys", { 1 });
    CustomKeyChoice macros(m_database, { 1, 0, kEscape }, CustomKeyChoice::kModeMacro, kChinese, FakeText);
    EXPECT_EQ(macros.FunctionType(), FuncMacro);
    EXPECT_EQ(macros.TitleText(), 206);
    EXPECT_EQ(macros.Entries(), (std::vector<CustomKeyEntry> { { L"t3311", first }, { L"Keys", second } }));

    CustomKeyChoice shortcuts(m_database, { 1, 0, kEscape }, CustomKeyChoice::kModeShortcut, kEnglish, FakeText);
    EXPECT_EQ(shortcuts.FunctionType(), FuncShortcut);
    EXPECT_EQ(shortcuts.TitleText(), 209);
    auto const entries = shortcuts.Entries();
    ASSERT_EQ(entries.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(entries[static_cast<size_t>(i)].value, i + 1);
        EXPECT_EQ(entries[static_cast<size_t>(i)].text, FakeText(701 + i));
    }
    CustomKeyChoice other(m_database, { 1, 0, kEscape }, 42, kEnglish, FakeText);
    EXPECT_EQ(other.FunctionType(), FuncShortcut);
}

// Confirm refuses a macro whose records are all type 1 or that has no records (NoKeyEvents), and
// an entry with value 0 (NothingChosen). In each refused case no row is expected afterwards. A
// saved row carries the mode's type, the entry's value and text, and macro_value2 of 0.
TEST_F(KeyAssignmentTest, DialogConfirmStoresTheRecordOrRefusesAMacroWithoutKeys)
{
    int const withKeys = AddMacro(L"Keys", { 1, 2 });
    int const delaysOnly = AddMacro(L"Wait", { 1, 1 });
    int const empty = AddMacro(L"Empty", {});
    struct Case {
        int mode;
        CustomKeyEntry entry;
        CustomKeyChoice::ConfirmStatus status;
        int storedType; // 0: no row
    };
    std::vector<Case> const cases {
        { CustomKeyChoice::kModeMacro, { L"Wait", delaysOnly }, CustomKeyChoice::ConfirmStatus::NoKeyEvents, 0 },
        { CustomKeyChoice::kModeMacro, { L"Empty", empty }, CustomKeyChoice::ConfirmStatus::NoKeyEvents, 0 },
        { CustomKeyChoice::kModeMacro, { L"", 0 }, CustomKeyChoice::ConfirmStatus::NothingChosen, 0 },
        { CustomKeyChoice::kModeMacro, { L"Keys", withKeys }, CustomKeyChoice::ConfirmStatus::Saved, FuncMacro },
        { CustomKeyChoice::kModeShortcut, { L"Copy", 2 }, CustomKeyChoice::ConfirmStatus::Saved, FuncShortcut },
    };
    for (auto const& c : cases) {
        // Every case starts from the same row for profile 3, layer 1, kEscape, which has only its
        // key fields set, so the outcome of one case cannot shape the next.
        m_database.SaveKeyMacroData([] { KeyMacroData r; r.profile = 3; r.fn_layer = 1; r.key_code = kEscape; return r; }());
        CustomKeyChoice choice(m_database, { 3, 1, kEscape }, c.mode, kEnglish, FakeText);
        EXPECT_EQ(choice.Confirm(c.entry), c.status) << c.entry.text;
        KeyMacroData stored;
        bool const found = m_database.GetKeyMacroData(3, 1, kEscape, stored);
        EXPECT_EQ(found, c.storedType != 0) << c.entry.text;
        if (!found)
            continue;
        EXPECT_EQ(stored.macro_type, c.storedType);
        EXPECT_EQ(stored.macro_value, c.entry.value);
        EXPECT_EQ(stored.macro_value2, 0);
        EXPECT_EQ(stored.macro_desc, c.entry.text);
    }
}

}
