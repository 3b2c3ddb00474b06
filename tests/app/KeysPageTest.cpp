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

class KeysPageTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The wait dialog of a write ends at once, as the worker would end it;
        // message boxes are answered with their first button.
        m_modalScript = [this](MDialog& dialog) {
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
        m_page = dynamic_cast<KeysPage*>(m_window->Frame().Pages()[kTabKeys].get());
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page->Keyboard(), nullptr);
    }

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
    void Click(CPoint pt, bool right = false)
    {
        m_driver.Click(m_window->GetSafeHwnd(), pt, right);
        m_driver.RunUntilIdle();
    }
    std::vector<WorkerTask> TakeTasks()
    {
        std::vector<WorkerTask> tasks;
        while (auto task = m_window->Tasks().Front()) {
            tasks.push_back(*task);
            m_window->Tasks().PopFront();
        }
        return tasks;
    }
    std::optional<KeyMacroData> Row(int layer, int key)
    {
        KeyMacroData row;
        if (!m_database.GetKeyMacroData(m_window->CurrentProfile(), layer, key, row))
            return std::nullopt;
        return row;
    }
    int MessageBoxes() { return static_cast<int>(std::count(m_modalTitles.begin(), m_modalTitles.end(), L"MessageBox")); }

    KeysPage* m_page { nullptr };
    std::function<void(MDialog&)> m_dialogScript;
};

TEST_F(KeysPageTest, KeyThenPanelTileStoresTheKeyAndQueuesItsWrite)
{
    TakeTasks();
    Click(KeyCentre(kEsc));
    EXPECT_EQ(m_page->SelectedKey(), kEsc);
    Click(TileCentre(kTileF1));
    auto row = Row(0, kEsc);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, 2);
    EXPECT_EQ(row->macro_value, kTileF1);
    EXPECT_EQ(TakeTasks(), (std::vector<WorkerTask> { { kTaskWriteKeyMap, kEsc, 0 } }));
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
    edit->SetEditText(L"");
    m_driver.KeyPress(m_window->GetSafeHwnd(), VK_RETURN);
    m_driver.RunUntilIdle();
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(list->GetItemText(0), L"Profile 1");
    std::wstring stored;
    EXPECT_TRUE(m_database.GetProfileName(list->GetItemData(0), stored));
    EXPECT_EQ(stored, L"Profile 1");

    TakeTasks();
    Click(list->GetItemRect(1).CenterPoint());
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(m_window->CurrentProfile(), list->GetItemData(1));
    EXPECT_EQ(m_database.GetActiveProfile(), list->GetItemData(1));
    EXPECT_EQ(TakeTasks(), (std::vector<WorkerTask> { { kTaskWriteKeyMap, 0, -1 } }));
}

}
