#include "LumoTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace LumoTest;

TEST(MessageOverlay, SmallProgressStepsJumpAndLargeOnesAnimate)
{
    Window w;
    auto& pm = w.dialog->GetPaintManager();
    w.dialog->SetProgress(4, L"Downloading", CRect());
    EXPECT_EQ(pm.GetShownProgress(), 4); // less than 6 ahead: shown at once
    w.dialog->SetProgress(10, L"Downloading", CRect());
    EXPECT_EQ(pm.GetShownProgress(), 4); // 6 ahead: animated
    w.driver.RunFor(200);
    EXPECT_EQ(pm.GetShownProgress(), 10);
    w.dialog->SetProgress(12, L"Downloading", CRect());
    EXPECT_EQ(pm.GetShownProgress(), 12);
    w.dialog->SetProgress(50, L"Downloading", CRect());
    EXPECT_EQ(pm.GetShownProgress(), 12);
    // The first step of the animation, however late a busy machine runs it.
    for (int waited = 0; waited < 5000 && pm.GetShownProgress() == 12; ++waited)
        w.driver.RunFor(1);
    int partway = pm.GetShownProgress();
    EXPECT_GT(partway, 12);
    EXPECT_LT(partway, 50);
    EXPECT_EQ((partway - 12) % 2, 0);
    w.driver.RunFor(400);
    EXPECT_EQ(pm.GetShownProgress(), 50);
}

TEST(MessageOverlay, EmptyRectangleCentresABoxAboveTheBottom)
{
    Window w;
    w.dialog->SetMessage(L"Saved", CRect(), MSG_INFO);
    w.driver.RunUntilIdle();
    MImage shot = w.driver.Capture(w.hwnd);
    // 400 × 300 client: the box is (100, 240)-(300, 298), grey frame, white inside.
    EXPECT_EQ(shot.GetPixel(100, 240), 0xFFE6E6E6u);
    EXPECT_EQ(shot.GetPixel(150, 250), 0xFFFEFEFEu);
    EXPECT_NE(shot.GetPixel(99, 240), 0xFFE6E6E6u);
    EXPECT_EQ(w.dialog->GetPaintManager().GetMessageAlpha(), 255);
}

TEST(Tooltip, EnteringAControlShowsItsTipOnce)
{
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 7, CRect(10, 10, 60, 40));
    c->SetTooltip(L"Brightness");
    w.driver.MouseMove(w.hwnd, CPoint(20, 20));
    w.driver.RunUntilIdle();
    auto& pm = w.dialog->GetPaintManager();
    EXPECT_EQ(pm.GetTooltipText(), L"Brightness");
    EXPECT_EQ(pm.GetTooltipCtrlID(), 7);
    EXPECT_TRUE(IsWindow(pm.GetToolTipWnd()));
    w.driver.MouseLeave(w.hwnd);
    w.driver.RunUntilIdle();
    EXPECT_EQ(pm.GetTooltipText(), L"");
    EXPECT_EQ(pm.GetTooltipCtrlID(), 0);
}

// The tip shows below the pointer, over the control beneath its own; a press
// the desktop hands to the tip's window reaches that control, and the
// pointer leaving the tip is no leave of the window.
TEST(Tooltip, PassesPressesToTheWindowBeneath)
{
    std::vector<std::string> log; // outlives the window, whose controls write to it
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 7, CRect(10, 10, 60, 40));
    c->SetTooltip(L"Brightness");
    AddTopLevel<RecordingControl>(*w.dialog, 8, CRect(10, 40, 300, 200), &log, "under");
    w.driver.MouseMove(w.hwnd, CPoint(20, 20));
    w.driver.RunUntilIdle();
    HWND const tip = w.dialog->GetPaintManager().GetToolTipWnd();
    ASSERT_TRUE(IsWindow(tip));

    w.driver.Click(tip, CPoint(4, 4));
    w.driver.MouseLeave(tip);
    w.driver.RunUntilIdle();
    auto count = [&](std::string const& prefix) {
        return std::count_if(log.begin(), log.end(), [&](std::string const& line) { return line.starts_with(prefix); });
    };
    EXPECT_EQ(count("under down "), 1);
    EXPECT_EQ(count("under up "), 1);
    EXPECT_EQ(count("under move -1,-1"), 0) << "the pointer never left the window";
}

// A list dropped over the tip's owner lies between the tip and the owner: a
// press on the tip there belongs to the list, not to the window under both.
TEST(Tooltip, PassesPressesToAListDroppedOverItsOwner)
{
    std::vector<std::string> log;
    Window w;
    auto* c = AddTopLevel<RecordingControl>(*w.dialog, 7, CRect(10, 10, 60, 40));
    c->SetTooltip(L"Sleep time");
    AddTopLevel<RecordingControl>(*w.dialog, 8, CRect(0, 40, 400, 300), &log, "under");
    w.driver.MouseMove(w.hwnd, CPoint(20, 20));
    w.driver.RunUntilIdle();
    HWND const tip = w.dialog->GetPaintManager().GetToolTipWnd();
    ASSERT_TRUE(IsWindow(tip));

    RecordingDialog list;
    ASSERT_NE(list.Create(w.hwnd, L"list", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CRect(100, 130, 400, 300)), nullptr);
    list.ShowWindow(SW_SHOWNOACTIVATE);
    AddTopLevel<RecordingControl>(list, 9, CRect(0, 0, 300, 170), &log, "list");
    w.driver.RunUntilIdle();

    w.driver.Click(tip, CPoint(4, 4));
    w.driver.RunUntilIdle();
    auto count = [&](std::string const& prefix) {
        return std::count_if(log.begin(), log.end(), [&](std::string const& line) { return line.starts_with(prefix); });
    };
    EXPECT_EQ(count("list down "), 1);
    EXPECT_EQ(count("under down "), 0);
    list.DestroyWindow();
}

TEST(DoubleClick, ControlWithoutTheFlagTakesItAsASecondPress)
{
    std::vector<std::string> log;
    Window w;
    auto* plain = AddTopLevel<RecordingControl>(*w.dialog, 1, CRect(10, 10, 60, 40), &log, "p");
    auto* flagged = AddTopLevel<RecordingControl>(*w.dialog, 2, CRect(100, 10, 160, 40), &log, "f");
    flagged->SetDblClk(1);
    w.driver.DoubleClick(w.hwnd, CPoint(20, 20));
    w.driver.DoubleClick(w.hwnd, CPoint(110, 20));
    w.driver.RunUntilIdle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "p down 20,20"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "f down 110,20"), 1);
    ASSERT_FALSE(w.dialog->notifications.empty());
    EXPECT_EQ(w.dialog->notifications.back().id, 2u);
    EXPECT_EQ(w.dialog->notifications.back().code, NOTIFY_DBLCLK);
    (void)plain;
}
