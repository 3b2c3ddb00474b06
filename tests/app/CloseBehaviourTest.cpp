// Close button, "exit_mode", the close-behaviour dialog, the tray and the
// ways the program ends.
#include "MainWindowFixture.h"

#include "app/CloseWindowTipDlg.h"

#include <algorithm>
#include <functional>
#include <thread>

using namespace MainWindowTest;

namespace {

class CloseBehaviour : public MainWindowFixture {
protected:
    void PressClose() { m_window->OnMessage(kIdCloseButton, NOTIFY_CLICK, 0, 0); }
    std::optional<std::wstring> ExitModeStored() { return m_settings.ReadValue(L"exit_mode"); }
};

}

TEST_F(CloseBehaviour, StoredModeDecidesBetweenTrayMinimiseAndExit)
{
    struct Case {
        int exitMode;
        bool trayHost;
        bool hidden;
        bool minimised;
        bool exits;
    } const cases[] = {
        { 1, true, true, false, false },
        { 1, false, false, true, false }, // no tray host: minimise instead of hiding
        // Ending hides the window at once, before the worker's last writes.
        { 2, true, true, false, true },
        { 7, true, true, false, true }, // any other value ends the program
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "exit_mode " << c.exitMode << (c.trayHost ? " with" : " without") << " tray host");
        m_exitCodes.clear();
        KeyboardDlg& window = Open(c.exitMode, c.trayHost);
        PressClose();
        m_driver.RunUntilIdle();
        EXPECT_TRUE(m_modalTitles.empty());
        EXPECT_EQ(!window.IsWindowVisible() && !window.IsIconic(), c.hidden);
        EXPECT_EQ(window.IsIconic(), c.minimised);
        EXPECT_EQ(window.IsMainWindowVisible(), !c.hidden && !c.minimised);
        EXPECT_EQ(m_exitCodes, c.exits ? std::vector<int> { 0 } : std::vector<int> {});
        // Ending removes the tray icon first.
        EXPECT_EQ(m_tray->added.load(), !c.exits);
        m_window.reset();
    }
}

TEST_F(CloseBehaviour, FirstCloseAsksAndChoosingTheTrayStoresItAndHides)
{
    KeyboardDlg& window = Open();
    m_modalScript = [this](MDialog& dialog) {
        ClickControl(dialog, CloseWindowTipDlg::kIdHideToTray);
        ClickControl(dialog, CloseWindowTipDlg::kIdConfirm);
    };
    PressClose();
    EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"CloseWindowTipDlg" });
    EXPECT_EQ(ExitModeStored(), L"1");
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_EQ(window.GetControl(kIdCloseButton)->GetTooltip(), Text(171));

    // The second close hides without asking.
    window.RaiseWindow();
    m_modalTitles.clear();
    PressClose();
    EXPECT_TRUE(m_modalTitles.empty());
    EXPECT_FALSE(window.IsWindowVisible());
}

TEST_F(CloseBehaviour, ChoosingExitStoresTwoAndEnds)
{
    Open();
    m_modalScript = [this](MDialog& dialog) {
        ClickControl(dialog, CloseWindowTipDlg::kIdExit);
        ClickControl(dialog, CloseWindowTipDlg::kIdConfirm);
    };
    PressClose();
    EXPECT_EQ(ExitModeStored(), L"2");
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
}

TEST_F(CloseBehaviour, ClosingTheQuestionWithoutAnAnswerKeepsTheWindow)
{
    struct Case {
        char const* how;
        std::function<void(MDialog&)> close;
    } const cases[] = {
        { "its close button", [this](MDialog& dialog) { ClickControl(dialog, CloseWindowTipDlg::kIdCloseButton); } },
        { "Escape", [this](MDialog& dialog) { m_driver.KeyPress(dialog.GetSafeHwnd(), VK_ESCAPE); } },
        { "the desktop", [](MDialog& dialog) { dialog.PostMessageW(WM_CLOSE, 0, 0); } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.how);
        m_modalTitles.clear();
        KeyboardDlg& window = Open();
        // A choice clicked but not confirmed is no answer either.
        m_modalScript = [&](MDialog& dialog) {
            ClickControl(dialog, CloseWindowTipDlg::kIdExit);
            c.close(dialog);
        };
        auto const storedBefore = m_settings.Values();
        PressClose();
        m_driver.RunUntilIdle();
        EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"CloseWindowTipDlg" });
        EXPECT_EQ(m_settings.Values(), storedBefore);
        EXPECT_TRUE(m_exitCodes.empty());
        EXPECT_TRUE(window.IsWindowVisible());
        EXPECT_FALSE(window.IsIconic());
        EXPECT_TRUE(window.IsMainWindowVisible());
        EXPECT_TRUE(m_tray->added.load());

        // The next close asks again, and an answer then acts.
        m_modalScript = [this](MDialog& dialog) {
            ClickControl(dialog, CloseWindowTipDlg::kIdHideToTray);
            ClickControl(dialog, CloseWindowTipDlg::kIdConfirm);
        };
        PressClose();
        EXPECT_EQ(m_modalTitles.size(), 2u);
        EXPECT_FALSE(window.IsWindowVisible());
        EXPECT_TRUE(m_exitCodes.empty());
        m_window.reset();
        // Missing for the first case, "0" (not chosen either) for the others.
        m_settings.Set(L"exit_mode", L"0");
    }
}

TEST_F(CloseBehaviour, UnansweredQuestionFromTheTrayMenuChangesNothing)
{
    KeyboardDlg& window = Open(1);
    m_modalScript = [this](MDialog& dialog) {
        ClickControl(dialog, CloseWindowTipDlg::kIdExit);
        ClickControl(dialog, CloseWindowTipDlg::kIdCloseButton);
    };
    std::thread([this] { m_tray->ChooseMenuItem(kCommandCloseBehaviour); }).join();
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_modalTitles.size(), 1u);
    EXPECT_EQ(ExitModeStored(), L"1");
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(CloseBehaviour, DialogPreselectsExitWhenModeIsTwo)
{
    m_settings.WriteValue(L"exit_mode", L"2");
    CloseWindowTipDlg tip(m_settings);
    ASSERT_TRUE(tip.CreateTip(nullptr));
    EXPECT_EQ(tip.SelectedChoice(), CloseWindowTipDlg::kIdExit);
    EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
    CRect rc;
    tip.GetClientRect(rc);
    EXPECT_EQ(rc.Size(), CSize(360, 200));
}

TEST_F(CloseBehaviour, Message1691EndsOnlyWithLParam610)
{
    KeyboardDlg& window = Open(1);
    window.SendMessageW(kMsgQuit, 0, 611);
    EXPECT_TRUE(m_exitCodes.empty());
    // Also while hidden in the tray.
    PressClose();
    window.SendMessageW(kMsgQuit, 0, kQuitRequest);
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
    EXPECT_FALSE(m_tray->added);
}

TEST_F(CloseBehaviour, RequestsOfLaterStartsArriveThroughTheInbox)
{
    KeyboardDlg& window = Open(1);
    PressClose();
    ASSERT_FALSE(window.IsWindowVisible());
    // The inbox delivers on its listener thread.
    std::thread([this] { m_instance.Inbox().Deliver({ kRaiseWindowMessage, 0, 0 }); }).join();
    m_driver.RunUntilIdle();
    EXPECT_TRUE(window.IsWindowVisible());
    std::thread([this] { m_instance.Inbox().Deliver({ kQuitMessage, 0, kQuitParam }); }).join();
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
}

TEST_F(CloseBehaviour, TrayIconShowsTheDeviceNameAndItsMenuActs)
{
    KeyboardDlg& window = Open(1);
    ASSERT_TRUE(m_tray->added);
    EXPECT_EQ(m_tray->shown.title, Manager::GetDeviceName());
    EXPECT_EQ(m_tray->shown.menu, (std::vector<TrayIcon::MenuItem> { { 200, Text(10) }, { 100, Text(11) } }));

    PressClose();
    std::thread([this] { m_tray->ClickIcon(); }).join();
    m_driver.RunUntilIdle();
    EXPECT_TRUE(window.IsWindowVisible());

    // The close-behaviour item asks again and the tooltip follows the answer.
    m_modalScript = [this](MDialog& dialog) {
        ClickControl(dialog, CloseWindowTipDlg::kIdExit);
        ClickControl(dialog, CloseWindowTipDlg::kIdConfirm);
    };
    std::thread([this] { m_tray->ChooseMenuItem(kCommandCloseBehaviour); }).join();
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_modalTitles, std::vector<std::wstring> { L"CloseWindowTipDlg" });
    EXPECT_EQ(window.GetControl(kIdCloseButton)->GetTooltip(), Text(172));
    EXPECT_TRUE(m_exitCodes.empty());

    std::thread([this] { m_tray->ChooseMenuItem(kCommandQuit); }).join();
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
}

TEST_F(CloseBehaviour, DesktopCloseRequestActsLikeTheCloseButton)
{
    KeyboardDlg& window = Open(1);
    window.PostMessageW(WM_CLOSE, 0, 0);
    m_driver.RunUntilIdle();
    EXPECT_NE(window.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(window.IsWindowVisible());
}

// The tray host (a desktop panel) goes away: a window hidden to the tray
// comes back on the screen (the task bar may have gone with the panel).
TEST_F(CloseBehaviour, LosingTheTrayHostShowsAHiddenWindowAndLeavesAShownOneAlone)
{
    for (bool hidden : { true, false }) {
        SCOPED_TRACE(hidden ? "hidden to the tray" : "on the screen");
        KeyboardDlg& window = Open(1);
        if (hidden)
            PressClose();
        ASSERT_EQ(window.IsWindowVisible(), !hidden);
        // The tray reports on its own thread.
        std::thread([this] { m_tray->LoseHost(); }).join();
        m_driver.RunUntilIdle();
        EXPECT_TRUE(window.IsWindowVisible());
        EXPECT_FALSE(window.IsIconic());
        EXPECT_TRUE(window.IsMainWindowVisible());
        EXPECT_TRUE(m_exitCodes.empty());
        // A close now has no tray to hide in and minimises.
        PressClose();
        EXPECT_TRUE(window.IsIconic());
        m_window.reset();
    }
}

TEST_F(CloseBehaviour, TrayIconCarriesThePictureAsPixels)
{
    Open(1);
    std::vector<TrayIcon::Pixmap> const& pixmaps = m_tray->shown.pixmaps;
    ASSERT_FALSE(pixmaps.empty());
    std::vector<int> sizes;
    for (TrayIcon::Pixmap const& pixmap : pixmaps) {
        SCOPED_TRACE(testing::Message() << pixmap.width << " x " << pixmap.height);
        sizes.push_back(pixmap.width);
        EXPECT_EQ(pixmap.width, pixmap.height);
        ASSERT_EQ(pixmap.argb.size(), static_cast<size_t>(pixmap.width * pixmap.height));
        // A picture, not a blank square: some pixels are opaque, and not all alike.
        size_t opaque = 0;
        for (std::uint32_t pixel : pixmap.argb)
            opaque += (pixel >> 24) == 0xFF ? 1 : 0;
        EXPECT_GT(opaque, pixmap.argb.size() / 4);
        EXPECT_NE(std::count(pixmap.argb.begin(), pixmap.argb.end(), pixmap.argb.front()), static_cast<long>(pixmap.argb.size()));
    }
    // The small sizes trays draw at (16 and 32 at least), never the large
    // pictures of the icon folder (128, 256) that no tray needs.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 64);
}
