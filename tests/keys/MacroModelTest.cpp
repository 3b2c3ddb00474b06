/*
 * Tests the pure macro helpers and MacroStore. UniqueMacroName, PlayTimesFromText, CheckMacroName
 * and the event-list edits MoveEventUp, MoveEventDown, DeleteEvent and CountKeyEvents are checked
 * with tables and need no database. MacroStoreTest opens a fresh database per test and loads the
 * forbidden-name list. It checks how MacroStore copies a macro with its settings and events,
 * passes a rename on to the key rows, deletes, replaces stored events in list order and clamps
 * playback values.
 */
#include "keys/ForbiddenNames.h"
#include "keys/MacroModel.h"
#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

class MacroStoreTest : public ::testing::Test {
protected:
    // SetUp is used so that a failed open stops the test before its body runs. FillForbiddenNames
    // loads the list that CheckMacroName consults.
    void SetUp() override
    {
        ASSERT_TRUE(m_db.OpenDatabase(m_dir.path().wstring() + L"/", L"KB301"));
        FillForbiddenNames();
    }

    // A key row on profile 1 that points at a macro: type 3, macro_value is the macro id,
    // macro_desc its name. fn_layer is left unset, and the tests read these rows back on layer 0.
    KeyMacroData MacroKey(int code, int macroId, std::wstring const& name)
    {
        KeyMacroData key;
        key.profile = 1;
        key.key_code = code;
        key.macro_type = 3;
        key.macro_value = macroId;
        key.macro_desc = name;
        return key;
    }

    TestSupport::TempDir m_dir;
    DeviceDatabase m_db;
    MacroStore m_store { m_db };
};

std::vector<MacroEvent> const kHi {
    { L"H", kMacroEventPress, 72, 90 }, { L"H", kMacroEventRelease, 72, 40 },
    { L"I", kMacroEventPress, 73, 85 }, { L"I", kMacroEventRelease, 73, 0 },
};

}

// The result is base, a space and the smallest number from 1 that is not already shown. Only exact
// matches block a number, so "Macro1" does not take "Macro 1". With "M 1" to "M 1000" all taken,
// "M 1000" is returned anyway.
TEST(MacroNames, UniqueNameTakesTheFirstFreeNumber)
{
    struct Case {
        std::vector<std::wstring> shown;
        std::wstring base, expected;
    };
    Case const cases[] = {
        { {}, L"Macro", L"Macro 1" },
        { { L"Macro 1", L"Macro 3" }, L"Macro", L"Macro 2" },
        { { L"Macro 1", L"Macro 2" }, L"Macro", L"Macro 3" },
        { { L"Fire" }, L"Fire -", L"Fire - 1" },
        { { L"Fire", L"Fire - 1" }, L"Fire -", L"Fire - 2" },
        { { L"Macro1" }, L"Macro", L"Macro 1" },
    };
    for (Case const& c : cases)
        EXPECT_EQ(UniqueMacroName(c.base, c.shown), c.expected);
    std::vector<std::wstring> all;
    for (int n = 1; n <= 1000; ++n)
        all.push_back(L"M " + std::to_wstring(n));
    EXPECT_EQ(UniqueMacroName(L"M", all), L"M 1000") << "gives up after 1000";
}

TEST(MacroNames, PlayTimesAndNameChecks)
{
    struct Times {
        wchar_t const* text;
        int expected;
    };
    // Leading digits are read and the result is held to 1..99: "0", "-3", "abc" and "" give 1,
    // "250" and the 11-digit number give 99, and "12x" gives 12.
    Times const times[] = { { L"0", 1 }, { L"250", 99 }, { L"abc", 1 }, { L"", 1 }, { L"5", 5 }, { L"99", 99 },
        { L"-3", 1 }, { L"12x", 12 }, { L"99999999999", 99 } };
    for (Times const& t : times)
        EXPECT_EQ(PlayTimesFromText(t.text), t.expected) << t.text;
    FillForbiddenNames();
    EXPECT_EQ(CheckMacroName(L"Combo"), MacroNameCheck::Accepted);
    EXPECT_EQ(CheckMacroName(L""), MacroNameCheck::Empty);
    EXPECT_EQ(CheckMacroName(ForbiddenNames().front()), MacroNameCheck::ForbiddenWord);
    std::wstring upper = ForbiddenNames().front();
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    // Forbidden words match anywhere inside the name and regardless of case.
    EXPECT_EQ(CheckMacroName(L"x" + upper + L"y"), MacroNameCheck::ForbiddenWord);
    EXPECT_EQ(CheckMacroName(L"a" + ForbiddenNames().back()), MacroNameCheck::ForbiddenWord);
}

TEST(MacroEvents, MoveAndDeleteKeepTheSelectionOnTheLine)
{
    struct Case {
        char op;
        int line;
        std::vector<int> expected; // values after the operation
        int selected;
    };
    // 'u' moves up, 'd' moves down and 'x' deletes. The returned selection follows the moved line:
    // up from 2 gives 1, down from 0 gives 1. Up from the first line or down from the last changes
    // nothing. Deleting the last line selects the one before it. An index of -1 or 7 leaves the
    // list alone and comes back unchanged.
    Case const cases[] = {
        { 'u', 0, { 1, 2, 3 }, 0 }, { 'u', 2, { 1, 3, 2 }, 1 }, { 'd', 2, { 1, 2, 3 }, 2 },
        { 'd', 0, { 2, 1, 3 }, 1 }, { 'x', 1, { 1, 3 }, 1 }, { 'x', 2, { 1, 2 }, 1 },
        { 'x', -1, { 1, 2, 3 }, -1 }, { 'u', 7, { 1, 2, 3 }, 7 },
    };
    for (Case const& c : cases) {
        std::vector<MacroEvent> events { { L"a", 2, 1, 0 }, { L"b", 2, 2, 0 }, { L"c", 2, 3, 0 } };
        int selected = c.op == 'u' ? MoveEventUp(events, c.line) : c.op == 'd' ? MoveEventDown(events, c.line) : DeleteEvent(events, c.line);
        std::vector<int> values;
        for (auto const& e : events)
            values.push_back(e.value);
        EXPECT_EQ(values, c.expected) << c.op << c.line;
        EXPECT_EQ(selected, c.selected) << c.op << c.line;
    }
    std::vector<MacroEvent> one { { L"a", 2, 1, 0 } };
    EXPECT_EQ(DeleteEvent(one, 0), -1);
    // Only types 2 and 3 count, so the type-1 pause in the middle is left out.
    EXPECT_EQ(CountKeyEvents({ { L"a", 2, 1, 0 }, { L"p", 1, 0, 50 }, { L"a", 3, 1, 0 } }), 2);
}

// Fixed mode is stored as delay_type 3. Copy returns a larger id and carries over play times,
// delay settings and events under the new name; a missing source returns 0. Rename rewrites
// macro_desc only on key rows whose macro_value is the renamed id.
TEST_F(MacroStoreTest, CopyCarriesSettingsAndEventsAndRenameReachesTheKeys)
{
    int source = m_store.Create(L"Fire");
    ASSERT_GT(source, 0);
    ASSERT_TRUE(m_store.SavePlayback(source, 3, DelayMode::Fixed, 40));
    ASSERT_TRUE(m_store.StoreEvents(source, kHi));
    int copy = m_store.Copy(source, L"Fire - 1");
    ASSERT_GT(copy, source);
    MacroData data;
    ASSERT_TRUE(m_db.GetMacroData(copy, data));
    EXPECT_EQ(data.name, L"Fire - 1");
    EXPECT_EQ(data.play_times, 3);
    EXPECT_EQ(data.delay_type, 3);
    EXPECT_EQ(data.delay_time, 40);
    EXPECT_EQ(m_store.LoadEvents(copy), kHi);
    EXPECT_EQ(m_store.Copy(9999, L"none"), 0) << "a missing source adds nothing";

    m_db.SaveKeyMacroData(MacroKey(4, source, L"Fire"));
    m_db.SaveKeyMacroData(MacroKey(5, copy, L"Fire - 1"));
    ASSERT_TRUE(m_store.Rename(source, L"Blaze"));
    KeyMacroData key;
    ASSERT_TRUE(m_db.GetKeyMacroData(1, 0, 4, key));
    EXPECT_EQ(key.macro_desc, L"Blaze");
    ASSERT_TRUE(m_db.GetKeyMacroData(1, 0, 5, key));
    EXPECT_EQ(key.macro_desc, L"Fire - 1") << "only the renamed macro's keys change";
}

// Delete(0) fails. A real delete removes the macro and its events but keeps key rows that point at
// it.
TEST_F(MacroStoreTest, DeleteRemovesTheEventsAndLeavesKeysToTheWorker)
{
    int macro = m_store.Create(L"Gone");
    ASSERT_TRUE(m_store.StoreEvents(macro, kHi));
    m_db.SaveKeyMacroData(MacroKey(4, macro, L"Gone"));
    EXPECT_FALSE(m_store.Delete(0));
    ASSERT_TRUE(m_store.Delete(macro));
    MacroData data;
    EXPECT_FALSE(m_db.GetMacroData(macro, data));
    EXPECT_TRUE(m_store.LoadEvents(macro).empty());
    KeyMacroData key;
    EXPECT_TRUE(m_db.GetKeyMacroData(1, 0, 4, key)) << "task 7 decides about the key assignments";
}

// The second StoreEvents replaces the first four events rather than adding to them, leaving 3
// records in the new order. SavePlayback holds 250 to 99, stores Measured as delay_type 1, and
// puts 10 in place of the given 40 outside fixed mode.
TEST_F(MacroStoreTest, StoringEventsReplacesThemInListOrderAndPlaybackIsClamped)
{
    int macro = m_store.Create(L"M");
    ASSERT_TRUE(m_store.StoreEvents(macro, kHi));
    std::vector<MacroEvent> reordered { kHi[2], kHi[3], kHi[0] };
    ASSERT_TRUE(m_store.StoreEvents(macro, reordered));
    EXPECT_EQ(m_store.LoadEvents(macro), reordered);
    EXPECT_EQ(m_db.CountMacroKeyRecords(macro), 3);
    ASSERT_TRUE(m_store.SavePlayback(macro, 250, DelayMode::Measured, 40));
    MacroData data;
    ASSERT_TRUE(m_db.GetMacroData(macro, data));
    EXPECT_EQ(data.play_times, 99);
    EXPECT_EQ(data.delay_type, 1);
    EXPECT_EQ(data.delay_time, 10) << "the fixed delay is kept only for the fixed mode";
}
