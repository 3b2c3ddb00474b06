// The key page inside the real main window (no keyboard attached, the worker
// played by the test): clicks on the picture and the panel, the key menu,
// the layer buttons and the profile list store what they should and queue
// the key-map writes.
#include "MainWindowFixture.h"

#include <algorithm>

#include "app/worker/TaskCodes.h"
#include "keys/page/KeysPage.h"

#include <lumoui/DListBox.h>
#include <lumoui/KeyFuncControl.h>
#include <lumoui/KeyboardCtrl.h>
#include <lumoui/MEdit.h>

namespace {

using namespace MainWindowTest;

constexpr int kEsc = 0x29;
constexpr int kFn = 0xAF;
constexpr int kWin = 0xE3;
constexpr int kTileF1 = 58;

// Opens the main window with the keys tab selected and keeps the page; dialogs opened modally are
// answered by their window title.
class KeysPageTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The wait dialog of a write ends at once, as the worker would end it;
        // message boxes are answered with their first button.
        m_modalScript = [this](MDialog& dialog) {
            // The title picks the answer: "MessageBox" and "WaitDlg" are both closed with DoOK,
            // and any other dialog goes to m_dialogScript when a test has set one.
            CString title;
            dialog.GetWindowTextW(title);
            if (title == L"MessageBox")
                dialog.DoOK();
            else if (title == L"WaitDlg")
                dialog.DoOK();
            else if (m_dialogScript)
                m_dialogScript(dialog);
        };
        Open(1);
        m_window->Frame().SelectTab(kTabKeys);
        m_driver.RunUntilIdle();
        // The page is looked up by the same index as the selected tab; the dynamic_cast gives null
        // if that slot holds another page type, and these assertions stop the test before any body
        // uses m_page or its keyboard.
        m_page = dynamic_cast<KeysPage*>(m_window->Frame().Pages()[kTabKeys].get());
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page->Keyboard(), nullptr);
    }

    // Finds the key whose key_value equals `code`, turns its layout rectangle into a real one,
    // then shifts it by the keyboard control's top-left, because Click sends window coordinates to
    // the main window. An unknown code records a failure and returns (0,0), so the test goes on.
    CPoint KeyCentre(int code)
    {
        for (KEY_INFO* key : m_page->Keyboard()->GetKeyItems()) {
            if (static_cast<int>(key->key_value) == code) {
                CRect rect = m_page->Keyboard()->GetRealRect(key->rect);
                rect.OffsetRect(m_page->Keyboard()->GetRect().left, m_page->Keyboard()->GetRect().top);
                return rect.CenterPoint();
            }
        }
        ADD_FAILURE() << "no key " << code;
        return {};
    }
    // Same as KeyCentre for the panel's tiles, matched by item.data; item.rect is relative to the
    // panel, hence the offset.
    CPoint TileCentre(int data)
    {
        auto* panel = m_page->Panel();
        for (int i = 0; i < panel->GetItemCount(); ++i) {
            KeyFuncItem item = panel->GetItem(i);
            if (item.data == data) {
                CRect rect = item.rect;
                rect.OffsetRect(panel->GetRect().left, panel->GetRect().top);
                return rect.CenterPoint();
            }
        }
        ADD_FAILURE() << "no tile " << data;
        return {};
    }
    // Running until idle lets the click's handlers, including any modal dialog the script answers,
    // finish before the test asserts.
    void Click(CPoint pt, bool right = false)
    {
        m_driver.Click(m_window->GetSafeHwnd(), pt, right);
        m_driver.RunUntilIdle();
    }
    // The row for the window's current profile; nullopt when the database has none, which tests
    // use to show nothing was saved.
    std::optional<KeyMacroData> Row(int layer, int key)
    {
        KeyMacroData row;
        if (!m_database.GetKeyMacroData(m_window->CurrentProfile(), layer, key, row))
            return std::nullopt;
        return row;
    }
    // Counts every message box since the window opened, so expected counts add up over a test (1,
    // then 2).
    int MessageBoxes() { return static_cast<int>(std::count(m_modalTitles.begin(), m_modalTitles.end(), L"MessageBox")); }

    KeysPage* m_page { nullptr };
    std::function<void(MDialog&)> m_dialogScript;
};

TEST_F(KeysPageTest, KeyThenPanelTileStoresTheKeyAndQueuesItsWrite)
{
    // Drains what opening queued, so only the tasks of these clicks are compared.
    TakeTasks();
    Click(KeyCentre(kEsc));
    EXPECT_EQ(m_page->SelectedKey(), kEsc);
    Click(TileCentre(kTileF1));
    auto row = Row(0, kEsc);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, 2);
    EXPECT_EQ(row->macro_value, kTileF1);
    // One write for the edited key: its code, then 0.
    EXPECT_EQ(TakeTasks(), (std::vector<WorkerTask> { { kTaskWriteKeyMap, kEsc, 0 } }));
    // The write opened the wait dialog, which the script closed.
    EXPECT_EQ(m_modalTitles.back(), L"WaitDlg");
}

}

namespace {

TEST_F(KeysPageTest, RefusedRenameKeepsTheNameAndTheListStaysUsable)
{
    auto* list = m_page->ProfileListBox();
    ASSERT_EQ(list->GetItemCount(), 3);
    Click(Centre(m_page->Container()->GetControl(KeysPage::kIdRenameProfile)));
    ASSERT_GE(list->GetEditIndex(), 0);
    MEdit* edit = list->GetEditControl();
    ASSERT_NE(edit, nullptr);
    // An empty name followed by Enter is refused with one message box; the row's text and the
    // stored name both stay unchanged.
    edit->SetEditText(L"");
    m_driver.KeyPress(m_window->GetSafeHwnd(), VK_RETURN);
    m_driver.RunUntilIdle();
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(list->GetItemText(0), L"Profile 1");
    std::wstring stored;
    EXPECT_TRUE(m_database.GetProfileName(list->GetItemData(0), stored));
    EXPECT_EQ(stored, L"Profile 1");

    // After the refusal a click on row 1 still selects it, makes its profile current and active,
    // and queues a write with 0 and -1, unlike the single-key write above.
    TakeTasks();
    Click(list->GetItemRect(1).CenterPoint());
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(m_window->CurrentProfile(), list->GetItemData(1));
    EXPECT_EQ(m_database.GetActiveProfile(), list->GetItemData(1));
    EXPECT_EQ(TakeTasks(), (std::vector<WorkerTask> { { kTaskWriteKeyMap, 0, -1 } }));
}

}

namespace {

// Points into the control's own key items; nullptr when no key has the code.
KEY_INFO const* KeyOf(KeyboardCtrl* keyboard, int code)
{
    for (KEY_INFO* key : keyboard->GetKeyItems()) {
        if (static_cast<int>(key->key_value) == code)
            return key;
    }
    return nullptr;
}

TEST_F(KeysPageTest, MarksTipsAndGreyedKeysFollowTheLayer)
{
    // Rows go straight into the database, past the page, so RefreshKeyPage is needed before the
    // marks can show.
    auto store = [this](int layer, int key, int type, int value, std::wstring desc) {
        KeyMacroData row;
        row.profile = m_window->CurrentProfile();
        row.fn_layer = layer;
        row.key_code = key;
        row.macro_type = type;
        row.macro_value = value;
        row.macro_desc = std::move(desc);
        ASSERT_GT(m_database.SaveKeyMacroData(row), 0);
    };
    store(0, kEsc, 2, kTileF1, L"F1");
    store(0, 0x04, 11, 2, L"");       // a profile switch: marked, no tip
    store(1, 0x05, 1, 1, L"Disabled"); // only on the Fn layer
    m_page->RefreshKeyPage();
    KeyboardCtrl* keyboard = m_page->Keyboard();
    struct Case {
        int layer;
        int key;
        int mark;
        std::wstring tipType;
        std::wstring tipName;
        int grey;
    };
    // Layer 0 cases come before layer 1, so the layer button is clicked once. Key 0x05 is stored
    // only for layer 1 and stays unmarked on layer 0; Win and Fn are greyed only on layer 1.
    std::vector<Case> const cases {
        { 0, kEsc, 1, Text(205), L"F1", 0 },
        { 0, 0x04, 1, L"", L"", 0 },
        { 0, 0x05, 0, L"", L"", 0 },
        { 0, kWin, 0, L"", L"", 0 },
        { 1, kEsc, 0, L"", L"", 0 },
        { 1, 0x05, 1, Text(202), L"", 0 },
        { 1, kWin, 0, L"", L"", 1 },
        { 1, kFn, 0, L"", L"", 1 },
    };
    for (auto const& c : cases) {
        // Clicks only on a layer change; each switch must also store fn_layer as "1" or "0".
        if (m_window->CurrentLayer() != c.layer) {
            Click(Centre(m_page->Container()->GetControl(c.layer == 1 ? KeysPage::kIdFnLayer : KeysPage::kIdBaseLayer)));
            std::wstring stored;
            EXPECT_TRUE(m_database.GetConfigValue(L"fn_layer", stored));
            EXPECT_EQ(stored, c.layer == 1 ? L"1" : L"0");
        }
        KEY_INFO const* key = KeyOf(keyboard, c.key);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->mark, c.mark) << c.layer << " " << c.key;
        EXPECT_EQ(key->tip_type, c.tipType) << c.layer << " " << c.key;
        EXPECT_EQ(key->tip_name, c.tipName) << c.layer << " " << c.key;
        EXPECT_EQ(key->grey, c.grey) << c.layer << " " << c.key;
    }
}

TEST_F(KeysPageTest, FnLockedKeyAndFnKeyAreRefusedWithTheirMessages)
{
    Click(Centre(m_page->Container()->GetControl(KeysPage::kIdFnLayer)));
    Click(KeyCentre(kWin));
    TakeTasks();
    // On the Fn layer, Win takes no tile: a message box, the selection cleared to 0, and no row
    // for layer 1.
    Click(TileCentre(kTileF1));
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(m_page->SelectedKey(), 0) << "the locked key loses the selection";
    EXPECT_FALSE(Row(1, kWin));
    // A right click on Fn gives the second message box and no key menu; neither refusal queues a
    // task.
    Click(KeyCentre(kFn), true);
    EXPECT_EQ(MessageBoxes(), 2);
    EXPECT_EQ(m_page->KeyMenuWindow(), nullptr) << "no menu for Fn";
    EXPECT_TRUE(TakeTasks().empty());
}

}

namespace {

TEST_F(KeysPageTest, ProfileMenuMessageRenamesAndDeletesTheSelectedProfile)
{
    auto* list = m_page->ProfileListBox();
    ASSERT_EQ(list->GetItemCount(), 3);
    Click(list->GetItemRect(1).CenterPoint());
    // The profile ids of rows 1 and 2 are kept before the delete, since the rows shift.
    int const deleted = static_cast<int>(list->GetItemData(1));
    int const next = static_cast<int>(list->GetItemData(2));
    ASSERT_EQ(m_window->CurrentProfile(), deleted);

    // The command is passed in the message's last argument; rename opens the editor on the
    // selected row 1, and HideEdit closes it before the delete.
    m_window->SendMessageW(kMsgProfileMenuCommand, 0, KeysPage::kProfileRename);
    m_driver.RunUntilIdle();
    EXPECT_EQ(list->GetEditIndex(), 1);
    list->HideEdit();

    TakeTasks();
    m_window->SendMessageW(kMsgProfileMenuCommand, 0, KeysPage::kProfileDelete);
    m_driver.RunUntilIdle();
    EXPECT_EQ(MessageBoxes(), 1);
    std::wstring name;
    EXPECT_FALSE(m_database.GetProfileName(deleted, name));
    ASSERT_EQ(list->GetItemCount(), 2);
    // With 3 rows and row 1 deleted, 2 remain and the selection stays at index 1, now the former
    // row 2, whose profile becomes current and active.
    EXPECT_EQ(list->GetCurSel(), 1) << "the row that took the deleted row's place";
    EXPECT_EQ(m_window->CurrentProfile(), next);
    EXPECT_EQ(m_database.GetActiveProfile(), next);
    EXPECT_EQ(TakeTasks(), (std::vector<WorkerTask> { { kTaskWriteKeyMap, 0, -1 } }));
}

}

namespace {

TEST_F(KeysPageTest, PastedRenameTextIsCleanedAndCut)
{
    struct Case {
        std::wstring pasted;
        std::wstring stored;
    };
    // 5000 characters are cut to kMaxNameLength; CR, LF, tab, DEL and U+FFFD are dropped while the
    // ordinary space is kept.
    std::vector<Case> const cases {
        { std::wstring(5000, L'x'), std::wstring(ProfileList::kMaxNameLength, L'x') },
        { L"Work\r\n\tday\x7F", L"Workday" },
        { L"Bad\xFFFD text", L"Bad text" },
    };
    auto* list = m_page->ProfileListBox();
    // Each case renames row 0 again; no message box over all three shows that no cleaned name is
    // refused.
    for (auto const& c : cases) {
        Click(Centre(m_page->Container()->GetControl(KeysPage::kIdRenameProfile)));
        MEdit* edit = list->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetEditText(c.pasted);
        m_driver.KeyPress(m_window->GetSafeHwnd(), VK_RETURN);
        m_driver.RunUntilIdle();
        std::wstring stored;
        EXPECT_TRUE(m_database.GetProfileName(list->GetItemData(0), stored));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(list->GetItemText(0), c.stored);
    }
    EXPECT_EQ(MessageBoxes(), 0);
}

}
