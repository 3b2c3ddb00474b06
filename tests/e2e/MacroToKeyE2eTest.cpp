// A macro crosses two pages: recorded on the macro page by typing into
// another program, given to F5 of both layers through the key page's menu and
// dialog, then deleted on the macro page; the keyboard emulator and the
// database file show the key taking the macro and losing it again in both
// layers, whichever layer the page shows.
#include "DesktopSession.h"
#include "PageDriving.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

using namespace E2e;

namespace {

// The TK301 picture's top-left corner in the window, and F5 in it.
constexpr Point kPictureTopLeft { 104, 150 };
constexpr int kKeyHalf = 21;
constexpr int kF5Code = 0x3E;
constexpr Point kF5 { kPictureTopLeft.x + 317 + kKeyHalf, kPictureTopLeft.y + 18 + kKeyHalf };
// The key dialog's list of values (macros in macro mode) and the first row
// of its drop-down list (30 pixels a row).
constexpr Point kValueList { 510, 179 };
constexpr Point kFirstListRow { 60, 15 };
// The layer buttons right of the picture; the keyboard's layer bytes.
constexpr Point kBaseLayerButton { 1219, 165 };
constexpr Point kFnLayerButton { 1219, 201 };
constexpr int kBaseLayerByte = 1;
constexpr int kFnLayerByte = 2;
constexpr int kMacroFunctionType = 3;

std::string MacroBlockOf(int layerByte, int key)
{
    return "{\"layer\":" + std::to_string(layerByte) + ",\"key\":" + std::to_string(key) + ",\"data\":\"";
}

// The bytes of a hex text.
std::vector<unsigned> Bytes(std::string const& hex)
{
    std::vector<unsigned> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class MacroToKeyOnADesktop : public KeyPageDesktopTest {
protected:
    void SetUp() override
    {
        if (std::string missing = MissingPageTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        ASSERT_NO_FATAL_FAILURE(StartOnTK301());
    }

    // The hex data of the key's macro block, empty when the key has none.
    std::string MacroBlock(int layerByte, int key)
    {
        std::string dump = Dump();
        std::string const start = MacroBlockOf(layerByte, key);
        size_t at = dump.find(start);
        if (at == std::string::npos)
            return {};
        at += start.size();
        return dump.substr(at, dump.find('"', at) - at);
    }

    std::string Steps()
    {
        return Sql("SELECT r.type || ' ' || r.value || ' ' || r.desc FROM t_macrorecord r JOIN t_macro_data m "
                   "ON m.macro_id = r.macro_id WHERE m.name = 'Macro 1' ORDER BY r.record_index;");
    }
    std::string KeyRow(int layer, int key)
    {
        return Sql("SELECT macro_type || ',' || macro_value FROM t_key_macro_data WHERE profile=1 AND fn_layer=" + std::to_string(layer)
            + " AND key_code=" + std::to_string(key) + ";");
    }

    // Records the typing of "Hi!" and Enter into the other window as a new macro.
    void RecordHi(OtherWindow& other)
    {
        ASSERT_TRUE(Click(kMacroTab));
        Settle();
        ASSERT_TRUE(Click(kNewMacro));
        Settle();
        ASSERT_TRUE(Click(kRecordButton));
        Settle();
        other.Focus();
        ASSERT_TRUE(Xdotool({ "type", "--delay", "120", "Hi!" }));
        ASSERT_TRUE(Xdotool({ "key", "--delay", "120", "Return" }));
        Settle();
        EXPECT_EQ(other.KeysReceived(), 0) << "the other program got keys while recording";
        ASSERT_TRUE(Click(kRecordButton));
        Settle();
    }

    // F5's key menu, its macro entry: the key dialog in macro mode.
    void OpenMacroDialogOfF5()
    {
        ASSERT_TRUE(ClickIn("Tessera", kF5, 3));
        ASSERT_TRUE(WaitForWindow("Menu Window"));
        ASSERT_TRUE(ClickIn("Menu Window", { kMenuEntryX, MenuEntryY(kMacro) }));
        ASSERT_TRUE(WaitForWindow("CustomKeyDlg"));
        Settle();
    }

    // Picks the first macro of the open key dialog's list and confirms.
    void PickFirstMacroAndConfirm(std::string const& listShot)
    {
        ASSERT_TRUE(ClickIn("CustomKeyDlg", kValueList));
        ASSERT_TRUE(WaitForWindow("ComboBox Window"));
        std::cout << "macro list: " << Shot("ComboBox Window", listShot) << "\n";
        ASSERT_TRUE(ClickIn("ComboBox Window", kFirstListRow));
        ASSERT_TRUE(WaitGone("ComboBox Window"));
        ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm));
        ASSERT_TRUE(WaitGone("CustomKeyDlg"));
        WaitIdle();
    }
};

}

TEST_F(MacroToKeyOnADesktop, ARecordedMacroGoesToAKeyAndLeavesItWhenDeleted)
{
    OtherWindow other(m_session->Display());
    ASSERT_TRUE(other.Ready());
    ASSERT_NO_FATAL_FAILURE(RecordHi(other));
    ASSERT_EQ(Steps() + "\n", kHiSteps);
    std::string const macroId = Sql("SELECT macro_id FROM t_macro_data WHERE name='Macro 1';");

    // The key page: F5's menu, its macro entry, the recorded macro.
    ASSERT_TRUE(Click(kKeysTab));
    Settle();
    ASSERT_NO_FATAL_FAILURE(OpenMacroDialogOfF5());
    std::cout << "dialog: " << Shot("CustomKeyDlg", "macro-to-key-dialog-en") << "\n";
    ASSERT_NO_FATAL_FAILURE(PickFirstMacroAndConfirm("macro-to-key-macro-list-en"));

    // The keyboard holds the macro for F5: layer, key, play count, step
    // count, then usage and action of each step, a release with bit 7.
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return !MacroBlock(kBaseLayerByte, kF5Code).empty(); }, kStateTimeoutMs));
    std::vector<unsigned> block = Bytes(MacroBlock(kBaseLayerByte, kF5Code));
    constexpr size_t kSteps = sizeof kHiUsages;
    ASSERT_GE(block.size(), 4 + 2 * kSteps);
    EXPECT_EQ(block[0], unsigned(kBaseLayerByte));
    EXPECT_EQ(block[1], unsigned(kF5Code));
    EXPECT_EQ(block[2], 1u) << "played once";
    EXPECT_EQ(block[3], kSteps);
    std::istringstream steps(kHiSteps);
    std::string step;
    for (size_t i = 0; i < kSteps && std::getline(steps, step); ++i) {
        EXPECT_EQ(block[4 + 2 * i], kHiUsages[i]) << "step " << i;
        bool const release = step.starts_with("3 ");
        EXPECT_EQ((block[5 + 2 * i] & 0x80) != 0, release) << "step " << i;
    }
    std::string const macroRecord = std::to_string(kMacroFunctionType) + "," + macroId;
    EXPECT_EQ(KeyRow(0, kF5Code), macroRecord);
    std::cout << "key page: " << Shot("Tessera", "macro-to-key-marked-en") << "\n";

    // F5 of the Fn layer gets the macro too; the user goes back to the base layer.
    ASSERT_TRUE(Click(kFnLayerButton));
    Settle();
    ASSERT_NO_FATAL_FAILURE(OpenMacroDialogOfF5());
    ASSERT_NO_FATAL_FAILURE(PickFirstMacroAndConfirm("macro-to-key-macro-list-fn-en"));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return !MacroBlock(kFnLayerByte, kF5Code).empty(); }, kStateTimeoutMs));
    EXPECT_EQ(KeyRow(1, kF5Code), macroRecord);
    std::cout << "key page, Fn layer: " << Shot("Tessera", "macro-to-key-marked-fn-en") << "\n";
    ASSERT_TRUE(Click(kBaseLayerButton));
    Settle();

    // Deleting the macro on its page takes it off the key.
    ASSERT_TRUE(Click(kMacroTab));
    Settle();
    ASSERT_TRUE(Click(kFirstMacro));
    Settle();
    ASSERT_TRUE(Click(kDeleteMacro));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT count(*) FROM t_macro_data;") == "0"; }, kStateTimeoutMs));
    WaitIdle();
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return MacroBlock(kBaseLayerByte, kF5Code).empty(); }, kStateTimeoutMs))
        << "F5 keeps the deleted macro on the keyboard";
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return MacroBlock(kFnLayerByte, kF5Code).empty(); }, kStateTimeoutMs))
        << "F5 of the Fn layer keeps the deleted macro on the keyboard";
    EXPECT_EQ(KeyRow(0, kF5Code), "");
    EXPECT_EQ(KeyRow(1, kF5Code), "");
    ASSERT_TRUE(Click(kKeysTab));
    Settle();
    std::cout << "key page after the delete: " << Shot("Tessera", "macro-to-key-unmarked-en") << "\n";

    // The key dialog no longer offers the macro: confirming stores nothing.
    ASSERT_NO_FATAL_FAILURE(OpenMacroDialogOfF5());
    std::cout << "dialog without macros: " << Shot("CustomKeyDlg", "macro-to-key-dialog-empty-en") << "\n";
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm));
    Settle();
    EXPECT_NE(Window("CustomKeyDlg"), 0ul) << "the dialog stays with nothing to choose";
    ASSERT_TRUE(Xdotool({ "key", "--clearmodifiers", "Escape" }));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    EXPECT_EQ(KeyRow(0, kF5Code), "");
}
