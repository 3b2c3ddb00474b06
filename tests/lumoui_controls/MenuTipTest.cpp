/*
 * Tests the popup menu, the keyboard tip and the animated picture against real windows made on the
 * ControlsFixture dialog. Menu tests open the menu at screen (300,200) with a 200-pixel width and
 * check item rectangles, the width a long entry forces, and the messages posted to the dialog. The
 * tip tests check where the tip sits relative to its anchor, that a press on it reaches the
 * control beneath, and its text colours. The picture tests step frames with the dialog's animation
 * timer.
 */
#include "ControlsFixture.h"

#include <lumoui/CKeyboardTips.h>
#include <lumoui/MPicture.h>
#include <lumoui/MenuWnd.h>

#include <gtest/gtest.h>

#include <set>

using namespace LumoUI;

namespace ControlsTest {

namespace {

// The message the menu posts to its owner; the tests expect it in every posted entry.
constexpr unsigned kMenuMessage = 0x0721;

class MenuTest : public ::testing::Test, public ControlsFixture {
protected:
    void Open()
    {
        // The 200 here is the menu width the layout tests rely on.
        ASSERT_EQ(menu->Create(Hwnd(), CPoint(300, 200), kMenuMessage, L"", 30, 200, BACK_MODE_FRAME), 1);
        Settle();
    }
    CRect MenuRect()
    {
        CRect rc;
        menu->GetWindowRect(rc);
        return rc;
    }

    std::unique_ptr<MenuWnd> menu = std::make_unique<MenuWnd>(dialog.get());
};

TEST_F(MenuTest, ItemsAndSeparatorsFollowTheLayoutNumbers)
{
    Open();
    menu->AddMenu(L"restore", 606);
    menu->AddSeparator(700);
    menu->AddMenu(L"macro", 608);
    Settle();
    // Items are 35 high, inset 2 on each side of the 200 width; the separator is 1 high with 1
    // pixel above and 2 below. The window is the content bottom 80 plus 6.
    EXPECT_EQ(menu->GetItem(606)->GetRect(), CRect(2, 6, 198, 41));
    EXPECT_EQ(menu->GetItem(700)->GetRect(), CRect(6, 42, 199, 43));
    EXPECT_EQ(menu->GetItem(608)->GetRect(), CRect(2, 45, 198, 80));
    EXPECT_EQ(MenuRect(), CRect(300, 200, 500, 200 + 80 + 6));
    // Hiding the separator moves the next item up to start right where the first one ends, at 41.
    menu->SetItemVisible(700, 0);
    EXPECT_EQ(menu->GetItem(608)->GetRect(), CRect(2, 41, 198, 76));
}

TEST_F(MenuTest, AnEntryWiderThanTheMenuWidensIt)
{
    Open();
    CString const text = L"a very long menu entry that cannot fit into two hundred pixels";
    int const text_width = MGraphics::MeasureText(text, MFont { L"", Manager::GetFontWidth() }).cx;
    // 200 − 5 − 4 leaves the text space of a 200-wide menu; the text must overflow it for the test
    // to mean anything.
    ASSERT_GT(text_width, 200 - 5 - 4);
    menu->AddMenu(L"short", 1);
    EXPECT_EQ(menu->GetMenuWidth(), 200);
    menu->AddMenu(text, 2);
    Settle();
    // The new width is the text plus the same 5 + 4 margins, and existing items keep their 2-pixel
    // right inset.
    EXPECT_EQ(menu->GetMenuWidth(), text_width + 5 + 4);
    EXPECT_EQ(MenuRect().Width(), text_width + 5 + 4);
    EXPECT_EQ(menu->GetItem(1)->GetRect().right, text_width + 5 + 4 - 2);
}

TEST_F(MenuTest, ClickOnAnEntryPostsItsIdAndCloses)
{
    Open();
    menu->AddMenu(L"restore", 606);
    menu->AddMenu(L"macro", 608);
    Settle();
    HWND hwnd = menu->GetSafeHwnd();
    // y 60 falls in the second item (45–80), so 608 is posted with wParam 0.
    driver.Click(hwnd, { 50, 60 });
    Settle();
    EXPECT_EQ(dialog->posted, (std::vector<Posted> { { kMenuMessage, 0, 608 } }));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MenuTest, ClickingOutsideAnOpenMenuClosesItAndPostsNothing)
{
    Open();
    menu->AddMenu(L"restore", 606);
    Settle();
    HWND hwnd = menu->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    // A click in the dialog at (20,20) lies outside the menu.
    Click({ 20, 20 });
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(dialog->posted.empty());
}

TEST_F(MenuTest, CheckableEntryPostsItsStateBeforeTheChangeAndStaysOpen)
{
    Open();
    // The trailing arguments make the entry checkable and start it unchecked.
    menu->AddMenu(L"option", 5, L"", 1, 0);
    Settle();
    HWND hwnd = menu->GetSafeHwnd();
    driver.Click(hwnd, { 50, 20 });
    Settle();
    // The posted wParam is the state before the click: 0 on the first click, 1 on the second.
    EXPECT_EQ(dialog->posted, (std::vector<Posted> { { kMenuMessage, 0, 5 } }));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(menu->GetItem(5)->GetCheck(), 1);
    driver.Click(hwnd, { 50, 20 });
    Settle();
    EXPECT_EQ(dialog->posted.back(), (Posted { kMenuMessage, 1, 5 }));
}

TEST_F(MenuTest, EscapeClosesWithoutPosting)
{
    Open();
    menu->AddMenu(L"restore", 606);
    Settle();
    HWND hwnd = menu->GetSafeHwnd();
    driver.KeyPress(hwnd, VK_ESCAPE);
    Settle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(dialog->posted.empty());
}

TEST(MenuWithoutWindow, AddsAndPostsNothing)
{
    ControlsFixture f;
    // With no owner window, AddMenu refuses with -1 and keeps the item count at 0.
    MenuWnd menu(nullptr);
    EXPECT_EQ(menu.AddMenu(L"x", 1), -1);
    EXPECT_EQ(menu.GetItemCount(), 0);
}

// ---- key tip ----

TEST(KeyboardTipsTest, BottomCentreSitsOnTheAnchorWithoutClamping)
{
    ControlsFixture f;
    CKeyboardTips tip;
    ASSERT_NE(tip.CreateTip(f.Hwnd()), nullptr);
    tip.SetAirBladderMsg(L"Esc", L"Keyboard", L"Esc", CPoint(500, 40));
    tip.ShowWindow(SW_SHOW);
    f.Settle();
    CRect rc;
    tip.GetWindowRect(rc);
    // The tip is 190 × 100, centred on anchor x 500 (±95) with its bottom on y 40; its top at −60
    // is left off screen.
    EXPECT_EQ(rc, CRect(405, -60, 595, 40));
    EXPECT_EQ(tip.GetLine1(), L"Keyboard");
    // Showing the tip leaves the owner active.
    EXPECT_EQ(GetForegroundWindow(), f.Hwnd());
    EXPECT_TRUE(tip.IsWindowVisible());
}

// The tip lies over a button of its owner; a press the desktop hands to the
// tip's window is the button's.
TEST(KeyboardTipsTest, PressOnTheTipReachesTheControlBeneath)
{
    ControlsFixture f;
    ASSERT_NE(f.Create<MControl>(L"MButton", 44, CRect(100, 100, 300, 300)), nullptr);
    CKeyboardTips tip;
    ASSERT_NE(tip.CreateTip(f.Hwnd()), nullptr);
    tip.SetAirBladderMsg(L"Esc", L"Keyboard", L"Esc", CPoint(300, 300)); // screen: over the button
    tip.ShowWindow(SW_SHOW);
    f.Settle();
    // Given the size above, the tip spans (205,200)-(395,300), so (95,50) is screen (300,250),
    // which is (200,150) in the dialog and inside the button.
    f.driver.Click(tip.GetSafeHwnd(), CPoint(95, 50));
    f.Settle();
    EXPECT_EQ(f.dialog->With(NOTIFY_CLICK).size(), 1u);
}

TEST(KeyboardTipsTest, DrawsTitleInGreyAndLinesInWhite)
{
    ControlsFixture f;
    CKeyboardTips tip;
    ASSERT_NE(tip.CreateTip(f.Hwnd()), nullptr);
    tip.SetAirBladderMsg(L"\u2588\u2588\u2588", L"\u2588\u2588\u2588", L"", CPoint(500, 300));
    tip.ShowWindow(SW_SHOW);
    f.Settle();
    // Renders the tip offscreen, so the check does not depend on what lies behind the window.
    MImage const image = tip.GetPaintManager().PaintToImage();
    // Full blocks: solid text colour in the middle of each glyph run.
    auto has = [&](int top, int bottom, ARGB color) {
        for (int y = top; y < bottom; ++y)
            for (int x = 10; x < 60; ++x)
                if (image.GetPixel(x, y) == color)
                    return true;
        return false;
    };
    // The rows of the first line (8–28) must hold grey and no white; the second line's rows
    // (35–55) must hold white.
    EXPECT_TRUE(has(8, 28, 0xFFC8C8C8));
    EXPECT_TRUE(has(35, 55, 0xFFFFFFFF));
    EXPECT_FALSE(has(8, 28, 0xFFFFFFFF));
}

// ---- animated picture ----

TEST(GifPictureTest, OneFrameImageCannotRun)
{
    ControlsFixture f;
    auto* gif = f.Create<CGifPicture>(L"CGifPicture", 1, CRect(10, 10, 30, 30));
    gif->SetImageData(SolidImage(20, 20, 0xFFFF0000), 1);
    // One frame leaves nothing to step through, so starting refuses with 0 and no timer runs.
    EXPECT_EQ(gif->SetRunState(1, 50), 0);
    EXPECT_EQ(gif->IsRunTimer(), 0);
}

TEST(GifPictureTest, FramesAdvanceOnAnimationTicks)
{
    ControlsFixture f;
    // The dialog's animation ticks every 10 ms; the picture asks for a 20 ms step.
    f.dialog->SetMTimer(10);
    auto* gif = f.Create<CGifPicture>(L"CGifPicture", 1, CRect(10, 10, 30, 30));
    gif->SetImageData(StripImage(20, 20, { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF }), 3);
    ASSERT_EQ(gif->SetRunState(1, 20), 1);
    std::set<int> seen;
    // 20 waits of 15 ms give 300 ms, enough to see all three frames.
    for (int i = 0; i < 20; ++i) {
        f.driver.RunFor(15);
        seen.insert(gif->GetFrameIndex());
    }
    EXPECT_EQ(seen.size(), 3u);
    gif->SetRunState(0, 20);
    int const frame = gif->GetFrameIndex();
    // After stopping, 100 ms pass without the frame changing.
    f.driver.RunFor(100);
    EXPECT_EQ(gif->GetFrameIndex(), frame);
}

}

}
