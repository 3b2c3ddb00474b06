// Keys whose function the program carries out: the F13-F24 code each gets,
// the records the key-assignment dialog stores for them and its refusals,
// against a real database file.
#include "keys/CustomKeyChoice.h"
#include "keys/HostKeyCodes.h"
#include "keys/KeyFunction.h"
#include "store/DeviceDatabase.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

constexpr int kEnglish = 1033;
constexpr int kF13 = 0x68;
// F24 is F13 + 11, so the host codes are twelve in a row, the kHostKeyCount used below.
constexpr int kF24 = 0x73;
constexpr int kKeyA = 0x04;
constexpr int kKeyB = 0x05;
using Status = CustomKeyChoice::ConfirmStatus;

// Every record belongs to profile 1, the profile the dialog tests use.
KeyMacroData Record(int layer, int key, int type, int value, int value2)
{
    KeyMacroData record;
    record.profile = 1;
    record.fn_layer = layer;
    record.key_code = key;
    record.macro_type = type;
    record.macro_value = value;
    record.macro_value2 = value2;
    return record;
}

// Turns a text number into "t" and that number, so any text built from it shows which number it
// came from.
std::wstring FakeText(int number) { return L"t" + std::to_wstring(number); }

TEST(HostKeyCodeTest, ChoosesTheLowestCodeNoKeyOfTheProfileSends)
{
    struct Case {
        char const* name;
        std::vector<KeyMacroData> records;
        int layer;
        int key;
        std::optional<int> expected;
    };
    std::vector<KeyMacroData> allTaken;
    for (int i = 0; i < kHostKeyCount; ++i)
        allTaken.push_back(Record(i % 2, 0x10 + i, FuncTypeText, 1 + i, kF13 + i));
    // Codes are shared across both layers; a plain key's sent value counts as taken; the chosen
    // key's own record on the same layer does not; and values of macro and shortcut records are
    // ignored.
    std::vector<Case> const cases {
        { "empty profile", {}, 0, kKeyA, kF13 },
        { "first taken on the base layer", { Record(0, kKeyB, FuncOpenWebsite, 1, kF13) }, 0, kKeyA, kF13 + 1 },
        { "taken on the Fn layer counts too", { Record(1, kKeyB, FuncLaunchProgram, 1, kF13) }, 0, kKeyA, kF13 + 1 },
        { "a gap is filled first", { Record(0, kKeyB, FuncTypeText, 1, kF13), Record(1, 0x06, FuncTypeText, 2, kF13 + 2) }, 0, kKeyA, kF13 + 1 },
        { "a key sending F13 takes it", { Record(0, kKeyB, FuncKey, kF13, 0) }, 0, kKeyA, kF13 + 1 },
        { "the key's own old code is free again", { Record(0, kKeyA, FuncTypeText, 1, kF13) }, 0, kKeyA, kF13 },
        { "same key on the other layer keeps its code", { Record(1, kKeyA, FuncTypeText, 1, kF13) }, 0, kKeyA, kF13 + 1 },
        { "other types' values do not count", { Record(0, kKeyB, FuncMacro, kF13, 0), Record(0, 0x06, FuncShortcut, 2, kF13) }, 0, kKeyA, kF13 },
        { "all twelve taken", allTaken, 0, kKeyA, std::nullopt },
        { "all taken but the key's own", allTaken, 0, 0x10, kF13 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(ChooseHostKeyCode(c.records, c.layer, c.key), c.expected) << c.name;
}

TEST(HostKeyCodeTest, PlainKeyOfARecordIsTheSentKeyOrNone)
{
    struct Case {
        KeyMacroData record;
        std::optional<int> expected;
    };
    // A plain key gives its macro_value, a host-function record its macro_value2 when that lies in
    // F13 to F24; anything else gives no code.
    std::vector<Case> const cases {
        { Record(0, kKeyA, FuncKey, kKeyB, 4), kKeyB },
        { Record(0, kKeyA, FuncLaunchProgram, 7, kF13), kF13 },
        { Record(0, kKeyA, FuncOpenWebsite, 7, kF24), kF24 },
        { Record(0, kKeyA, FuncTypeText, 7, kF24 + 1), std::nullopt }, // beyond F24: not a host key
        { Record(0, kKeyA, FuncSwitchProfile, 7, 0), std::nullopt },   // stored before codes existed
        { Record(0, kKeyA, FuncMacro, 7, 0), std::nullopt },
        { Record(0, kKeyA, FuncDisabled, 1, 0), std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(PlainKeyCodeOf(c.record), c.expected) << c.record.macro_type;
    // Only host-function records with a code become host keys, each pairing the code with its row
    // in macro_value; the plain key sending F13 + 1 is left out.
    EXPECT_EQ(HostKeysOf({ Record(0, kKeyA, FuncTypeText, 7, kF13), Record(1, kKeyB, FuncKey, kF13 + 1, 0), Record(1, 0x06, FuncSwitchProfile, 9, kF24) }),
        (std::vector<HostKey> { { kF13, 7 }, { kF24, 9 } }));
}

class HostKeyDialogTest : public testing::Test {
protected:
    HostKeyDialogTest() { EXPECT_TRUE(m_database.OpenDatabase(m_dir.path().wstring() + L"/", L"KB301")); }
    ~HostKeyDialogTest() override { m_database.CloseDatabase(); }

    // Builds a dialog in shortcut mode for profile 1 and picks the type; EXPECT, not ASSERT, since
    // this function returns a value.
    CustomKeyChoice Choice(int layer, int key, int type)
    {
        CustomKeyChoice choice(m_database, { 1, layer, key }, CustomKeyChoice::kModeShortcut, kEnglish, FakeText);
        EXPECT_TRUE(choice.SetFunctionType(type));
        return choice;
    }

    TestSupport::TempDir m_dir;
    DeviceDatabase m_database;
};

TEST_F(HostKeyDialogTest, OffersTheFourHostTypesAfterTheModesType)
{
    CustomKeyChoice macros(m_database, { 1, 0, kKeyA }, CustomKeyChoice::kModeMacro, kEnglish, FakeText);
    // Shortcut mode's type is not offered in macro mode, so setting it fails and the type stays
    // FuncMacro.
    EXPECT_EQ(macros.FunctionTypes(), (std::vector<int> { FuncMacro, FuncLaunchProgram, FuncOpenWebsite, FuncTypeText, FuncSwitchProfile }));
    EXPECT_FALSE(macros.SetFunctionType(FuncShortcut));
    EXPECT_EQ(macros.FunctionType(), FuncMacro);
    EXPECT_TRUE(macros.SetFunctionType(FuncSwitchProfile));
    EXPECT_EQ(macros.TypeText(), 3400);
    EXPECT_EQ(macros.TitleText(), 3400) << "the title names the chosen type";
    // Switching profile is chosen from the entry list, not typed.
    EXPECT_FALSE(macros.TakesText());

    // Added after the dialog was built, yet it shows up as the last entry, so entries are read
    // when asked for.
    int const work = m_database.AddProfile([] { ProfileData p; p.name = L"Work"; return p; }());
    auto const entries = macros.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), (CustomKeyEntry { L"Work", work }));
    EXPECT_TRUE(macros.SetFunctionType(FuncMacro));
    EXPECT_EQ(macros.TitleText(), 206) << "back to the mode's title";
}

TEST_F(HostKeyDialogTest, StoresTheSideRowAndTheKeyWithItsCode)
{
    int const work = m_database.AddProfile([] { ProfileData p; p.name = L"Work"; return p; }());
    struct Case {
        int type;
        std::wstring input; // typed value, or empty for the profile entry
        std::wstring desc;
        std::wstring param;
    };
    // A program path is trimmed and described by its file name; an address is trimmed; typed text
    // is stored as typed, spaces included; a profile is described by name with its id as the
    // parameter.
    std::vector<Case> const cases {
        { FuncLaunchProgram, L" /usr/bin/gnome-calculator ", L"gnome-calculator", L"/usr/bin/gnome-calculator" },
        { FuncOpenWebsite, L"  example.org ", L"example.org", L"" },
        { FuncTypeText, L" Hello, 世界 ", L" Hello, 世界 ", L"" },
        { FuncSwitchProfile, L"", L"Work", std::to_wstring(work) },
    };
    int key = kKeyA;
    int expectedCode = kF13;
    for (auto const& c : cases) {
        // key % 2 alternates layers (0x04 on layer 0, 0x05 on layer 1, ...), yet codes still rise
        // F13, F14, ... because they are shared across layers.
        auto choice = Choice(key % 2, key, c.type);
        Status const status = c.type == FuncSwitchProfile ? choice.Confirm({ L"Work", work }) : choice.ConfirmTyped(c.input);
        ASSERT_EQ(status, Status::Saved) << c.type;
        KeyMacroData stored;
        ASSERT_TRUE(m_database.GetKeyMacroData(1, key % 2, key, stored));
        EXPECT_EQ(stored.macro_type, c.type);
        EXPECT_EQ(stored.macro_value2, expectedCode) << "each key gets the next free code";
        EXPECT_EQ(stored.macro_value3, 0);
        EXPECT_EQ(stored.macro_desc, c.desc);
        std::wstring desc, param;
        int type = 0;
        // macro_value holds the row of the side record that keeps the description, parameter and
        // type.
        m_database.GetKeyOtherData(stored.macro_value, desc, param, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(desc, c.desc);
        EXPECT_EQ(param, c.param);
        ++key;
        ++expectedCode;
    }
}

TEST_F(HostKeyDialogTest, RefusesEmptyValuesWithAMessageAndStoresNothing)
{
    struct Case {
        int type;
        std::wstring input;
        Status status;
        int message;
    };
    // A path ending in a slash names no program, and spaces or tabs alone are no address; each
    // refusal has its own message number.
    std::vector<Case> const cases {
        { FuncLaunchProgram, L"", Status::NoProgram, 3401 },
        { FuncLaunchProgram, L"/usr/bin/", Status::NoProgram, 3401 },
        { FuncOpenWebsite, L"", Status::NoAddress, 3402 },
        { FuncOpenWebsite, L" \t ", Status::NoAddress, 3402 },
        { FuncTypeText, L"", Status::NoText, 3403 },
    };
    for (auto const& c : cases) {
        auto choice = Choice(0, kKeyA, c.type);
        EXPECT_EQ(choice.ConfirmTyped(c.input), c.status) << c.type;
        EXPECT_EQ(CustomKeyChoice::MessageTextOf(c.status), c.message);
        KeyMacroData stored;
        // A refused confirm stores no record for the key.
        EXPECT_FALSE(m_database.GetKeyMacroData(1, 0, kKeyA, stored));
    }
    // No profile chosen: nothing to say, nothing stored.
    EXPECT_EQ(Choice(0, kKeyA, FuncSwitchProfile).Confirm({ L"", 0 }), Status::NothingChosen);
    // Saved needs no message, given as 0.
    EXPECT_EQ(CustomKeyChoice::MessageTextOf(Status::Saved), 0);
}

TEST_F(HostKeyDialogTest, ThirteenthKeyIsRefusedAndARestoredKeysCodeIsReused)
{
    // Keys 0x10 to 0x1B take all twelve codes, F13 to F24.
    for (int i = 0; i < kHostKeyCount; ++i)
        ASSERT_EQ(Choice(i % 2, 0x10 + i, FuncTypeText).ConfirmTyped(L"x"), Status::Saved) << i;
    EXPECT_EQ(Choice(0, kKeyA, FuncOpenWebsite).ConfirmTyped(L"example.org"), Status::NoFreeKey);
    EXPECT_EQ(CustomKeyChoice::MessageTextOf(Status::NoFreeKey), 3404);
    KeyMacroData stored;
    EXPECT_FALSE(m_database.GetKeyMacroData(1, 0, kKeyA, stored));

    // Reassigning a host key keeps a code for it; restoring one frees its code.
    ASSERT_EQ(Choice(1, 0x10 + 5, FuncOpenWebsite).ConfirmTyped(L"example.org"), Status::Saved);
    ASSERT_TRUE(m_database.GetKeyMacroData(1, 1, 0x10 + 5, stored));
    EXPECT_EQ(stored.macro_value2, kF13 + 5);
    // Restoring key 0x13 (i = 3) frees F13 + 3, which is then the lowest free code for key A.
    m_database.SaveKeyMacroData(Record(1, 0x10 + 3, FuncDefault, 0, 0));
    ASSERT_EQ(Choice(0, kKeyA, FuncTypeText).ConfirmTyped(L"y"), Status::Saved);
    ASSERT_TRUE(m_database.GetKeyMacroData(1, 0, kKeyA, stored));
    EXPECT_EQ(stored.macro_value2, kF13 + 3);
}

}
