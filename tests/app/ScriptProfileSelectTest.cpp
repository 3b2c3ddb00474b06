// A profile chosen by a script (`tessera --select-profile`, or the import of
// a profile file, reaching the running window through its inbox) in the real
// main window: the key page's list selects it, it becomes current and
// active, and one key-map write is queued, as a click on its row does.
#include "MainWindowFixture.h"

#include "app/worker/TaskCodes.h"
#include "keys/page/KeysPage.h"
#include "platform/ScriptMessages.h"

#include <lumoui/DListBox.h>

#include <thread>

namespace {

using namespace MainWindowTest;

class ScriptProfileSelectTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        m_modalScript = [](MDialog& dialog) { dialog.DoOK(); };
        Open(1);
        m_window->Frame().SelectTab(kTabKeys);
        m_driver.RunUntilIdle();
        m_page = dynamic_cast<KeysPage*>(m_window->Frame().Pages()[kTabKeys].get());
        ASSERT_NE(m_page, nullptr);
        ASSERT_EQ(m_page->ProfileListBox()->GetItemCount(), 3);
        ASSERT_EQ(SelectedRow(), 0);
        TakeTasks();
    }

    // The requests arrive on the inbox's listener thread.
    void Request(std::vector<int> const& profiles)
    {
        std::thread([&] {
            for (int profile : profiles)
                m_instance.Inbox().Deliver(SelectProfileRequest(profile));
        }).join();
        m_driver.RunUntilIdle();
    }
    int SelectedRow() { return m_page->ProfileListBox()->GetCurSel(); }
    int RowProfile(int row) { return static_cast<int>(m_page->ProfileListBox()->GetItemData(row)); }
    int AddProfileElsewhere(std::wstring const& name)
    {
        ProfileData profile;
        profile.name = name;
        return m_database.AddProfile(profile);
    }

    KeysPage* m_page { nullptr };
};

std::vector<WorkerTask> const kOneWrite = { { kTaskWriteKeyMap, 0, -1 } };
std::vector<WorkerTask> const kTwoWrites = { { kTaskWriteKeyMap, 0, -1 }, { kTaskWriteKeyMap, 0, -1 } };

}

TEST_F(ScriptProfileSelectTest, TheListSelectsTheRequestedProfileAndOneKeyMapIsWritten)
{
    int const imported = AddProfileElsewhere(L"Imported");
    ASSERT_GT(imported, 0);
    struct Step {
        char const* what;
        std::vector<int> requests;
        int row; // selected afterwards
        std::vector<WorkerTask> tasks;
        int rows;
    };
    std::vector<Step> const steps = {
        { "a profile of the list", { RowProfile(2) }, 2, kOneWrite, 3 },
        // The worker may be running the first write already (the front of
        // the queue); one more write waits and reads the last profile.
        { "three before the worker ran", { RowProfile(0), RowProfile(2), RowProfile(1) }, 1, kTwoWrites, 3 },
        { "a profile the keyboard does not have changes nothing", { 999 }, 1, {}, 3 },
        { "a profile stored meanwhile by another process", { imported }, 3, kOneWrite, 4 },
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        Request(step.requests);
        EXPECT_EQ(m_page->ProfileListBox()->GetItemCount(), step.rows);
        ASSERT_EQ(SelectedRow(), step.row);
        EXPECT_EQ(m_window->CurrentProfile(), RowProfile(step.row));
        EXPECT_EQ(m_database.GetActiveProfile(), RowProfile(step.row));
        EXPECT_EQ(TakeTasks(), step.tasks);
    }
    EXPECT_EQ(RowProfile(3), imported);
    EXPECT_EQ(m_modalTitles, std::vector<CString> {}) << "no wait dialog for a request from outside";
}
