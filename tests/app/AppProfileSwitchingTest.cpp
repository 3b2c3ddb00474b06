// Profiles chosen outside the list, in the real main window. Following the
// active application, with a watcher played by the test: a settled window
// selects its profile in the list, makes it current and queues one key-map
// write; no rule falls back to the default profile; a profile already
// current writes nothing. A script's request (`tessera --select-profile`, or
// the import of a profile file, reaching the window through its inbox) makes
// its profile current the same way.
#include "MainWindowFixture.h"

#include "app/worker/TaskCodes.h"
#include "keys/page/KeysPage.h"
#include "platform/ActiveWindowWatcher.h"
#include "platform/ScriptMessages.h"
#include "profiles/AppProfiles.h"

#include <lumoui/DListBox.h>

#include <unistd.h>

#include <mutex>
#include <thread>

namespace {

using namespace MainWindowTest;
using Clock = ActiveWindowWatcher::Clock;

// The desktop as the test tells it; the test's thread plays the watcher's.
class FakeActiveWindows final : public ActiveWindowWatcher {
public:
    bool Available() override { return true; }
    std::vector<DesktopWindow> OpenWindows() override { return {}; }
    bool Start(Listener listener) override
    {
        std::lock_guard lock(m_mutex);
        if (m_listener)
            return false;
        m_listener = std::move(listener);
        ++m_starts;
        return true;
    }
    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        m_listener = nullptr;
    }
    int Starts()
    {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }
    // The window becomes active at `ms`; the listener's wake time passes.
    void Activate(DesktopWindow const& window, int ms)
    {
        std::lock_guard lock(m_mutex);
        if (!m_listener)
            return;
        Clock::time_point const at = Clock::time_point {} + std::chrono::milliseconds(ms);
        if (auto wake = m_listener(window, at))
            m_listener(std::nullopt, *wake);
    }

private:
    std::mutex m_mutex;
    Listener m_listener;
    int m_starts { 0 };
};

DesktopWindow App(std::string const& name, long pid = 1)
{
    return { 7, name, name + "Class", name + " window", pid };
}

class AppProfileSwitchingTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        m_modalScript = [](MDialog& dialog) { dialog.DoOK(); };
        m_adjustServices = [this](MainWindowServices& services) {
            auto windows = std::make_unique<FakeActiveWindows>();
            m_windows = windows.get();
            services.activeWindows = std::move(windows);
        };
        ASSERT_TRUE(SetAppSwitching(m_settings, true));
        Open(1);
        m_window->Frame().SelectTab(kTabKeys);
        m_driver.RunUntilIdle();
        m_page = dynamic_cast<KeysPage*>(m_window->Frame().Pages()[kTabKeys].get());
        ASSERT_NE(m_page, nullptr);
        ASSERT_EQ(m_page->ProfileListBox()->GetItemCount(), 3);
        ASSERT_EQ(m_windows->Starts(), 1) << "the setting is on: the page follows the active window";
        SetRules(2, { { L"gimp" }, false });
        SetRules(3, { {}, true });
        TakeTasks();
    }

    void SetRules(int row, AppRules const& rules)
    {
        int const profile = static_cast<int>(m_page->ProfileListBox()->GetItemData(row - 1));
        ASSERT_TRUE(m_database.SetProfileApp(profile, rules.Serialize()));
    }
    void Activate(DesktopWindow const& window, int ms)
    {
        m_windows->Activate(window, ms);
        m_driver.RunUntilIdle();
    }
    // Script requests arrive on the inbox's listener thread.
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

    FakeActiveWindows* m_windows { nullptr };
    KeysPage* m_page { nullptr };
};

}

TEST_F(AppProfileSwitchingTest, TheSettledWindowSelectsItsProfileAndWritesOnce)
{
    std::vector<WorkerTask> const oneWrite = { { kTaskWriteKeyMap, 0, -1 } };
    struct Step {
        char const* what;
        DesktopWindow window;
        int row; // the row selected afterwards
        std::vector<WorkerTask> tasks;
    };
    std::vector<Step> const steps = {
        { "a rule names it", App("GIMP"), 1, oneWrite },
        { "no rule: the default profile", App("nautilus"), 2, oneWrite },
        { "the default is current already", App("xedit"), 2, {} },
        { "the program's own window decides nothing", App("gimp", static_cast<long>(getpid())), 2, {} },
        { "the rule's window again", App("gimp"), 1, oneWrite },
    };
    int ms = 0;
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        Activate(step.window, ms += 1000);
        EXPECT_EQ(SelectedRow(), step.row);
        EXPECT_EQ(m_window->CurrentProfile(), RowProfile(step.row));
        EXPECT_EQ(m_database.GetActiveProfile(), RowProfile(step.row));
        EXPECT_EQ(TakeTasks(), step.tasks);
    }
    EXPECT_EQ(m_modalTitles, std::vector<CString> {}) << "no wait dialog while the user is in another program";
}

TEST_F(AppProfileSwitchingTest, ANewSettingStopsTheFollowingWhenTheListIsFilledAgain)
{
    ASSERT_TRUE(SetAppSwitching(m_settings, false));
    m_window->ReloadPages();
    m_driver.RunUntilIdle();
    Activate(App("gimp"), 1000);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(TakeTasks(), std::vector<WorkerTask> {});
}

TEST_F(AppProfileSwitchingTest, NothingSwitchesUnderADialogOfTheProgram)
{
    // A dialog of the program (a key being assigned) edits the current
    // profile: the profile must not change beneath it.
    m_window->EnableWindow(false);
    Activate(App("gimp"), 1000);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(TakeTasks(), std::vector<WorkerTask> {});
    m_window->EnableWindow(true);
}

TEST_F(AppProfileSwitchingTest, AScriptsRequestSelectsItsProfileAndWritesOnce)
{
    // Stored by another process: the list reads it in when it is asked for.
    ProfileData stored;
    stored.name = L"Imported";
    int const imported = m_database.AddProfile(stored);
    ASSERT_GT(imported, 0);
    std::vector<WorkerTask> const oneWrite = { { kTaskWriteKeyMap, 0, -1 } };
    std::vector<WorkerTask> const twoWrites = { oneWrite[0], oneWrite[0] };
    struct Step {
        char const* what;
        std::vector<int> requests;
        int row; // selected afterwards
        std::vector<WorkerTask> tasks;
        int rows; // in the list afterwards
    };
    std::vector<Step> const steps = {
        { "a profile of the list", { RowProfile(2) }, 2, oneWrite, 3 },
        // The worker may be running the first write already (the front of
        // the queue); one more write waits and reads the last profile.
        { "three before the worker ran", { RowProfile(0), RowProfile(2), RowProfile(1) }, 1, twoWrites, 3 },
        { "a profile the keyboard does not have changes nothing", { 999 }, 1, {}, 3 },
        { "a profile stored meanwhile by another process", { imported }, 3, oneWrite, 4 },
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
