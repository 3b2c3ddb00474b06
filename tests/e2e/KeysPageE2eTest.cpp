// The profiles-and-keys page of the real program against the keyboard
// emulator: keys are clicked on the picture and on the panel, the key menu
// and the key-assignment dialog are used, profiles are added, renamed,
// selected and deleted; after each step the emulator's state and the
// database file show what the keyboard and the store hold.
#include "DesktopSession.h"
#include "PageDriving.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace E2e;

namespace {

// Where a model's keyboard picture lies in the window (its layout file).
struct Model {
    std::string type;
    std::string name;
    int left;
    int top;
};
constexpr int kKeyHalf = 21;
constexpr std::chrono::milliseconds kPointerRest { 150 };
// A spot of every window the tests click (the main window's page title, the
// dialogs' caption) where the pointer rests between clicks.
constexpr int kRestX = 2;
constexpr int kRestY = 2;

// Keys by their rectangle's top-left corner in the picture (the same in the
// three layouts where they exist).
struct KeySpot {
    int code;
    int x;
    int y;
};
constexpr KeySpot kEsc { 0x29, 18, 18 };
constexpr KeySpot kA301 { 0x04, 98, 168 };
constexpr KeySpot kB301 { 0x05, 306, 214 };
constexpr KeySpot kWin301 { 0xE3, 76 + 6, 260 }; // 54 wide
constexpr KeySpot kFn301 { 0xAF, 536 + 6, 260 };

// The key panel below the picture and its tiles (centres).
constexpr int kPanelLeft = 350;
constexpr int kPanelTop = 490;
struct Tile {
    int code;
    int x;
    int y;
};
constexpr Tile kTileF1 { 58, kPanelLeft + 96, kPanelTop + 52 };
constexpr Tile kTileF2 { 59, kPanelLeft + 135, kPanelTop + 52 };

// The right-hand column of layer buttons.
constexpr int kColumnX = 1219;
constexpr int kBaseLayerY = 165;
constexpr int kFnLayerY = 201;
constexpr int kFnSwitchOffY = 267;
constexpr int kFnSwitchOnY = 303;
// The profile buttons and rows.
constexpr int kProfileButtonY = 506;
constexpr int kAddProfileX = 36;
constexpr int kDeleteProfileX = 74;
constexpr int kRenameProfileX = 112;
constexpr int kProfileRowX = 150;
constexpr int kFirstProfileRowY = 544;
constexpr int kProfileRowHeight = 32;

// Buttons of the message box (380 × 200).
constexpr int kYesX = 120;
constexpr int kBoxButtonY = 162;

std::string KeyMapEntry(int layerByte, int key, int value)
{
    return "{\"layer\":" + std::to_string(layerByte) + ",\"key\":" + std::to_string(key) + ",\"value\":" + std::to_string(value) + "}";
}

std::string MacroBlockOf(int layerByte, int key)
{
    return "{\"layer\":" + std::to_string(layerByte) + ",\"key\":" + std::to_string(key) + ",\"data\":";
}

class KeysPageOnADesktop : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    void TearDown() override
    {
        if (HasFailure() && m_session) {
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
            std::cerr << "--- emulator\n" << Dump() << "\n---\n";
        }
    }

    DesktopSession& Start(Model const& model, std::vector<std::string> emulator, std::string locale = "en_US.UTF-8")
    {
        m_model = model;
        DesktopSession::Options options;
        options.emulator = std::move(emulator);
        options.locale = std::move(locale);
        m_session = std::make_unique<DesktopSession>(std::move(options));
        EXPECT_TRUE(m_session->Ready()) << m_session->Error();
        EXPECT_TRUE(m_session->Ready() && m_session->StartTessera()) << "the main window did not appear";
        // The first connection writes the current profile's key map.
        EXPECT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT count(*) FROM t_profile_data;") == "3"; }, kStateTimeoutMs));
        WaitIdle();
        return *m_session;
    }

    unsigned long MainWindow() { return m_session->FindWindow("Tessera"); }
    unsigned long Popup(std::string const& title) { return m_session->FindWindow(title); }
    bool WaitForPopup(std::string const& title) { return DesktopSession::WaitFor([&] { return Popup(title) != 0; }, kStateTimeoutMs); }
    bool WaitGone(std::string const& title) { return DesktopSession::WaitFor([&] { return Popup(title) == 0; }, kStateTimeoutMs); }
    // The wait dialog of a keyboard write is gone.
    void WaitIdle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(WaitGone("WaitDlg"));
    }

    // The pointer travels as a person's hand does: it leaves the control it
    // rested on (whose tooltip then goes), rests, moves to the target and
    // rests again before the press. A jump straight into the tooltip of the
    // control it left would put the press on the tooltip window.
    bool ClickAt(int x, int y) { return ClickIn(MainWindow(), x, y, 1); }
    bool ClickIn(unsigned long window, int x, int y, int button)
    {
        if (!window)
            return false;
        auto move = [&](int toX, int toY) {
            bool moved = Xdotool({ "mousemove", "--sync", "--window", std::to_string(window), std::to_string(toX), std::to_string(toY) });
            std::this_thread::sleep_for(kPointerRest);
            return moved;
        };
        move(kRestX, kRestY);
        return move(x, y) && Xdotool({ "click", std::to_string(button) });
    }
    bool ClickKey(KeySpot key) { return ClickAt(m_model.left + key.x + kKeyHalf, m_model.top + key.y + kKeyHalf); }
    bool Xdotool(std::vector<std::string> words)
    {
        words.insert(words.begin(), Which("xdotool"));
        return RunToEnd(words, m_session->Environment(), 10000).exitCode == 0;
    }
    bool RightClickKey(KeySpot key) { return ClickIn(MainWindow(), m_model.left + key.x + kKeyHalf, m_model.top + key.y + kKeyHalf, 3); }
    bool ClickIn(std::string const& title, int x, int y) { return ClickIn(Popup(title), x, y, 1); }
    bool PressKey(std::string const& key) { return Xdotool({ "key", "--clearmodifiers", key }); }
    bool Type(std::string const& text) { return Xdotool({ "type", "--delay", "20", text }); }
    bool ChooseMenuEntry(MenuEntry entry) { return WaitForPopup("Menu Window") && ClickIn("Menu Window", kMenuEntryX, MenuEntryY(entry)); }
    std::string Shot(std::string const& name) { return m_session->SaveScreenshot(MainWindow(), name); }
    std::string PopupShot(std::string const& title, std::string const& name) { return m_session->SaveScreenshot(Popup(title), name); }

    std::string Dump()
    {
        if (!m_session)
            return {};
        auto emulator = (TestSupport::build_dir() / "bin" / "tessera-emulator").string();
        return RunToEnd({ emulator, "dump" }, m_session->Environment(), 10000).output;
    }
    bool EmulatorShows(std::string const& fragment)
    {
        return DesktopSession::WaitFor([&] { return Dump().find(fragment) != std::string::npos; }, kStateTimeoutMs);
    }
    bool EmulatorLacks(std::string const& fragment)
    {
        return DesktopSession::WaitFor([&] { return Dump().find(fragment) == std::string::npos; }, kStateTimeoutMs);
    }

    std::string Database() const
    {
        return (m_session->Folder() / "data" / "Tessera Files" / "db" / (m_model.name + "_data_v1.db")).string();
    }
    // One value (or rows joined by '|' and newlines) of a query on the
    // program's database file.
    std::string Sql(std::string const& query)
    {
        std::string out = RunToEnd({ Which("sqlite3"), Database(), query }, m_session->Environment(), 10000).output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    std::string KeyRow(int profile, int layer, int key)
    {
        return Sql("SELECT macro_type || ',' || macro_value FROM t_key_macro_data WHERE profile=" + std::to_string(profile) + " AND fn_layer="
            + std::to_string(layer) + " AND key_code=" + std::to_string(key) + ";");
    }

    // A macro named as the macro page names new ones, holding one delay.
    void StoreDelayOnlyMacro()
    {
        Sql("INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (1, 0, 0, 0, 'Macro1');"
            "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) SELECT max(macro_id), 1, 0, '', 0, 50 FROM t_macro_data;");
        ASSERT_EQ(Sql("SELECT count(*) FROM t_macrorecord;"), "1");
    }

    // Gives the key a panel tile and waits for the keyboard to take it.
    void AssignTile(KeySpot key, Tile tile)
    {
        ASSERT_TRUE(ClickKey(key));
        ASSERT_TRUE(ClickAt(tile.x, tile.y));
        WaitIdle();
    }

    Model m_model;
    std::unique_ptr<DesktopSession> m_session;
};

constexpr int kBaseLayerByte = 1;
constexpr int kFnLayerByte = 2;

}

TEST_F(KeysPageOnADesktop, KeysOfBothLayersReachTheTK301AndTheDatabase)
{
    Start({ "301", "TK301", 104, 150 }, { "--model", "301", "--cable" });
    Shot("keys-page-en");

    // A panel key for Esc.
    AssignTile(kEsc, kTileF1);
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kBaseLayerByte, kEsc.code, kTileF1.code)));
    EXPECT_EQ(KeyRow(1, 0, kEsc.code), "2," + std::to_string(kTileF1.code));

    // The key menu disables A.
    ASSERT_TRUE(RightClickKey(kA301));
    ASSERT_TRUE(WaitForPopup("Menu Window"));
    PopupShot("Menu Window", "key-menu-en");
    ASSERT_TRUE(ChooseMenuEntry(kDisable));
    WaitIdle();
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kBaseLayerByte, kA301.code, 1)));
    EXPECT_EQ(KeyRow(1, 0, kA301.code), "1,1");

    // A shortcut for B through the key dialog.
    ASSERT_TRUE(RightClickKey(kB301));
    ASSERT_TRUE(ChooseMenuEntry(kShortcut));
    ASSERT_TRUE(WaitForPopup("CustomKeyDlg"));
    PopupShot("CustomKeyDlg", "custom-key-shortcut-en");
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm.x, kCustomKeyConfirm.y));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    WaitIdle();
    EXPECT_TRUE(EmulatorShows(MacroBlockOf(kBaseLayerByte, kB301.code)));
    EXPECT_EQ(KeyRow(1, 0, kB301.code), "7,1");

    // A stored macro that holds only a delay is refused, and the dialog stays.
    StoreDelayOnlyMacro();
    ASSERT_TRUE(RightClickKey(kB301));
    ASSERT_TRUE(ChooseMenuEntry(kMacro));
    ASSERT_TRUE(WaitForPopup("CustomKeyDlg"));
    PopupShot("CustomKeyDlg", "custom-key-macro-en");
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm.x, kCustomKeyConfirm.y));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "macro-without-keys-refused-en");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_NE(Popup("CustomKeyDlg"), 0u);
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    EXPECT_EQ(KeyRow(1, 0, kB301.code), "7,1") << "Escape stores nothing";

    // The Fn layer: Esc gets another key there; the base layer keeps its own.
    ASSERT_TRUE(ClickAt(kColumnX, kFnLayerY));
    AssignTile(kEsc, kTileF2);
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kFnLayerByte, kEsc.code, kTileF2.code)));
    EXPECT_EQ(KeyRow(1, 1, kEsc.code), "2," + std::to_string(kTileF2.code));
    EXPECT_EQ(KeyRow(1, 0, kEsc.code), "2," + std::to_string(kTileF1.code));
    EXPECT_EQ(Sql("SELECT value FROM t_configdata WHERE key='fn_layer';"), "1");
    Shot("keys-fn-layer-en");

    // Restore gives Esc of the Fn layer its own function back.
    ASSERT_TRUE(RightClickKey(kEsc));
    ASSERT_TRUE(ChooseMenuEntry(kRestore));
    WaitIdle();
    EXPECT_TRUE(EmulatorLacks(KeyMapEntry(kFnLayerByte, kEsc.code, kTileF2.code)));
    EXPECT_EQ(KeyRow(1, 1, kEsc.code), "");
    ASSERT_TRUE(ClickAt(kColumnX, kBaseLayerY));
    EXPECT_EQ(Sql("SELECT value FROM t_configdata WHERE key='fn_layer';"), "0");

    // The Fn switch goes to the keyboard at once and is stored.
    ASSERT_TRUE(ClickAt(kColumnX, kFnSwitchOnY));
    EXPECT_TRUE(EmulatorShows("\"fnSwitch\":1"));
    EXPECT_EQ(Sql("SELECT value FROM t_configdata WHERE key='fn_switch';"), "1");
    ASSERT_TRUE(ClickAt(kColumnX, kFnSwitchOffY));
    EXPECT_TRUE(EmulatorShows("\"fnSwitch\":0"));
    EXPECT_EQ(Sql("SELECT value FROM t_configdata WHERE key='fn_switch';"), "0");
}

TEST_F(KeysPageOnADesktop, RefusalsAreShownAndNothingIsStored)
{
    Start({ "301", "TK301", 104, 150 }, { "--model", "301", "--cable" });
    // The Win key is locked on the Fn layer.
    ASSERT_TRUE(ClickAt(kColumnX, kFnLayerY));
    ASSERT_TRUE(ClickKey(kWin301));
    ASSERT_TRUE(ClickAt(kTileF1.x, kTileF1.y));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "refusal-fn-locked-en");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_EQ(KeyRow(1, 1, kWin301.code), "");

    // Fn keeps its function: the right click is refused at once.
    ASSERT_TRUE(ClickAt(kColumnX, kBaseLayerY));
    ASSERT_TRUE(RightClickKey(kFn301));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "refusal-fn-key-en");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_EQ(Popup("Menu Window"), 0u);

    // With 200 key assignments in the layer the 201st is refused.
    std::string fill = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                       "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                       "SELECT 1, 0, 1000 + i, 0, '', 2, 4, 0, 0, 'A' FROM n;";
    Sql(fill);
    ASSERT_EQ(Sql("SELECT count(*) FROM t_key_macro_data WHERE profile=1 AND fn_layer=0;"), "200");
    ASSERT_TRUE(ClickKey(kEsc));
    ASSERT_TRUE(ClickAt(kTileF1.x, kTileF1.y));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "refusal-201st-assignment-en");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_EQ(KeyRow(1, 0, kEsc.code), "");
}

TEST_F(KeysPageOnADesktop, ProfilesAreAddedRenamedSelectedAndDeleted)
{
    Start({ "301", "TK301", 104, 150 }, { "--model", "301", "--cable" });
    AssignTile(kEsc, kTileF1);
    ASSERT_TRUE(EmulatorShows(KeyMapEntry(kBaseLayerByte, kEsc.code, kTileF1.code)));

    // Add: a fourth profile becomes current, and the keyboard gets its empty map.
    ASSERT_TRUE(ClickAt(kAddProfileX, kProfileButtonY));
    WaitIdle();
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 4");
    EXPECT_TRUE(EmulatorLacks(KeyMapEntry(kBaseLayerByte, kEsc.code, kTileF1.code)));
    Shot("profiles-added-en");

    // Rename by the keyboard: the rename button, the text, Enter.
    ASSERT_TRUE(ClickAt(kRenameProfileX, kProfileButtonY));
    ASSERT_TRUE(PressKey("ctrl+a"));
    ASSERT_TRUE(Type("Gaming"));
    ASSERT_TRUE(PressKey("Return"));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT name FROM t_profile_data WHERE status=1;") == "Gaming"; }, kStateTimeoutMs));

    // The first click after the rename selects the first profile again: its
    // whole key map goes to the keyboard.
    ASSERT_TRUE(ClickAt(kProfileRowX, kFirstProfileRowY));
    WaitIdle();
    EXPECT_TRUE(EmulatorShows(KeyMapEntry(kBaseLayerByte, kEsc.code, kTileF1.code)));
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 1");

    // Delete the second row: the row that takes its place becomes current.
    ASSERT_TRUE(ClickAt(kProfileRowX, kFirstProfileRowY + kProfileRowHeight));
    WaitIdle();
    ASSERT_TRUE(ClickAt(kDeleteProfileX, kProfileButtonY));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "profile-delete-question-en");
    ASSERT_TRUE(ClickIn("MessageBox", kYesX, kBoxButtonY));
    WaitIdle();
    EXPECT_EQ(Sql("SELECT group_concat(name, ',') FROM t_profile_data;"), "Profile 1,Profile 3,Gaming");
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Profile 3");
    EXPECT_TRUE(EmulatorLacks(KeyMapEntry(kBaseLayerByte, kEsc.code, kTileF1.code)));
    Shot("profile-deleted-en");

    // An empty name for the current profile is refused and its stored name stays.
    ASSERT_TRUE(ClickAt(kRenameProfileX, kProfileButtonY));
    ASSERT_TRUE(PressKey("ctrl+a"));
    ASSERT_TRUE(PressKey("BackSpace"));
    ASSERT_TRUE(PressKey("Return"));
    ASSERT_TRUE(WaitForPopup("MessageBox"));
    PopupShot("MessageBox", "rename-empty-refused-en");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_EQ(Sql("SELECT group_concat(name, ',') FROM t_profile_data;"), "Profile 1,Profile 3,Gaming");

    // The next click selects the renamed profile.
    ASSERT_TRUE(ClickAt(kProfileRowX, kFirstProfileRowY + 2 * kProfileRowHeight));
    WaitIdle();
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE status=1;"), "Gaming");
}

TEST_F(KeysPageOnADesktop, ChineseTextsOfThePageMenuAndDialog)
{
    Start({ "301", "TK301", 104, 150 }, { "--model", "301", "--cable" }, "zh_CN.UTF-8");
    AssignTile(kEsc, kTileF1);
    Shot("keys-page-zh");
    ASSERT_TRUE(RightClickKey(kA301));
    ASSERT_TRUE(WaitForPopup("Menu Window"));
    PopupShot("Menu Window", "key-menu-zh");
    ASSERT_TRUE(ChooseMenuEntry(kShortcut));
    ASSERT_TRUE(WaitForPopup("CustomKeyDlg"));
    PopupShot("CustomKeyDlg", "custom-key-shortcut-zh");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    StoreDelayOnlyMacro();
    ASSERT_TRUE(RightClickKey(kA301));
    ASSERT_TRUE(ChooseMenuEntry(kMacro));
    ASSERT_TRUE(WaitForPopup("CustomKeyDlg"));
    PopupShot("CustomKeyDlg", "custom-key-macro-zh");
    ASSERT_TRUE(PressKey("Escape"));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    EXPECT_EQ(KeyRow(1, 0, kA301.code), "");
}

TEST_F(KeysPageOnADesktop, TheTK202AndTheTK108TakeAKey)
{
    struct Run {
        Model model;
        std::string dumpField; // what the family keeps of its key map
    };
    for (Run const& run : { Run { { "202", "TK202", 202, 160 }, "\"remapValues\":" }, Run { { "108", "TK108", 277, 180 }, "\"keyTable\":" } }) {
        SCOPED_TRACE(run.model.name);
        Start(run.model, { "--model", run.model.type, "--cable" });
        std::string const before = Dump();
        AssignTile(kEsc, kTileF1);
        EXPECT_EQ(KeyRow(1, 0, kEsc.code), "2," + std::to_string(kTileF1.code));
        EXPECT_TRUE(DesktopSession::WaitFor([&] { return Dump() != before; }, kStateTimeoutMs)) << "the keyboard's key map did not change";
        Shot("keys-page-" + run.model.name + "-en");
        m_session.reset();
    }
}
