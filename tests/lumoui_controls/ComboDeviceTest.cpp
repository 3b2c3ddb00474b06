/*
 * Drives the combo box, the device tile control and the battery control through ControlsFixture.
 * The fixture's clicks and keys go to the dialog, Settle runs the messages they cause, and the
 * checks read the notices and paint counts the dialog records. Combo tests cover drop-down
 * geometry, list scrolling, picking by mouse and keys, and selection set from code. Device tests
 * cover connection state and tile hits; battery tests cover repaints and fill width.
 */
#include "ControlsFixture.h"

#include <lumoui/BatteryCtrl.h>
#include <lumoui/CDeviceCtrl.h>
#include <lumoui/MComboBox.h>

#include <gtest/gtest.h>

using namespace LumoUI;

namespace ControlsTest {

namespace {

// The box is 200 wide and 38 tall, at (20,20) in the dialog.
class ComboTest : public ::testing::Test, public ControlsFixture {
protected:
    MComboBox* combo = Create<MComboBox>(L"MComboBox", 201, CRect(20, 20, 220, 58));

    // Item i carries data 10 + i, so the third item (index 2) has data 12.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            combo->AddItem((L"item " + std::to_wstring(i)).c_str(), 10 + i);
    }
    // GetWindowRect gives screen coordinates.
    CRect DropRect()
    {
        CRect rc;
        combo->GetDropDown()->GetWindowRect(rc);
        return rc;
    }
};

// Each row is 30 pixels, capped at five rows: 1 → 30, 3 → 90, 5 and 8 → 150.
TEST_F(ComboTest, DropDownIs30PixelsPerRowForAtMostFiveRows)
{
    struct Case {
        int items;
        int height;
    };
    for (Case c : { Case { 1, 30 }, Case { 3, 90 }, Case { 5, 150 }, Case { 8, 150 } }) {
        // Clears the previous case's items so each case starts from its own count.
        combo->DelAllItems();
        Fill(c.items);
        Click({ 100, 40 });
        // Expected rect: left 20 + 100 = 120, top at the box bottom 58 + 100 = 158, width 200 like
        // the box.
        ASSERT_TRUE(combo->IsDropped()) << c.items;
        // Below the box at its screen position (the dialog is at 100, 100).
        EXPECT_EQ(DropRect(), CRect(120, 158, 320, 158 + c.height)) << c.items;
        // Closes the list and settles, so the next click opens it again instead of closing it.
        combo->ShowDropDown(false);
        Settle();
    }
}

TEST_F(ComboTest, EightItemsScrollInTheList)
{
    Fill(8);
    Click({ 100, 40 });
    ASSERT_TRUE(combo->IsDropped());
    CComboBoxList* list = combo->GetDropDown()->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 8);
    // 8 rows × 30 = 240 pixels, more than the 150 shown, so the vertical scroll bar appears.
    EXPECT_EQ(list->GetVirtualHeight(), 240);
    EXPECT_TRUE(list->GetScrollVertical()->IsVisible());
}

TEST_F(ComboTest, PickingARowSelectsItClosesAndNotifies)
{
    Fill(4);
    Click({ 100, 40 });
    HWND drop = combo->GetDropDown()->GetSafeHwnd();
    // In list coordinates rows span y 0–30, 30–60 and 60–90, so y 75 is index 2.
    driver.Click(drop, { 50, 75 }); // third row
    Settle();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetCurData(), 12);
    EXPECT_EQ(dialog->With(NOTIFY_CLICK), (std::vector<Notice> { { 201, NOTIFY_CLICK, 2, 0 } }));
}

TEST_F(ComboTest, ARowPickedWhileTheDesktopReportsTheReleaseOnTheOwnerIsPicked)
{
    // The owner keeps the keyboard focus while its list is open, and a
    // desktop may hand the pointer to the focused window once a button is
    // down: the release of a click on a row then comes from the owner,
    // before the press was handled. The click belongs to the row pressed.
    Fill(4);
    Click({ 100, 40 });
    HWND drop = combo->GetDropDown()->GetSafeHwnd();
    CPoint const third { 50, 75 };
    // The list sits at screen (120,158) and the dialog at (100,100), so the point maps to (70,133)
    // on the owner.
    CPoint const sameSpotOnTheOwner = third + CPoint(120 - 100, 158 - 100);
    driver.MouseMove(drop, third);
    driver.MouseDown(drop, third);
    driver.MouseLeave(drop);
    driver.MouseMove(Hwnd(), sameSpotOnTheOwner);
    driver.MouseUp(Hwnd(), sameSpotOnTheOwner);
    Settle();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(dialog->With(NOTIFY_CLICK), (std::vector<Notice> { { 201, NOTIFY_CLICK, 2, 0 } }));
}

TEST_F(ComboTest, ClickingElsewhereClosesWithoutChange)
{
    Fill(4);
    // Selection set from code, before opening; it must survive a close made by an outside click.
    combo->SetCurSel(1);
    Click({ 100, 40 });
    ASSERT_TRUE(combo->IsDropped());
    Click({ 500, 300 });
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(dialog->With(NOTIFY_CLICK).empty());
}

TEST_F(ComboTest, SelectingByCodeIsSilent)
{
    Fill(4);
    // SelectData(11) finds index 1, SelectData(99) finds nothing and returns -1 without changing
    // the selection, and SetCurSel(7) past the end returns the current index 1.
    EXPECT_EQ(combo->SetCurSel(3), 3);
    EXPECT_EQ(combo->SelectData(11), 1);
    EXPECT_EQ(combo->SelectData(99), -1);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->SetCurSel(7), 1);
    EXPECT_EQ(combo->FindData(13), 3);
    EXPECT_TRUE(dialog->notices.empty());
}

TEST_F(ComboTest, DeletingItemsKeepsTheSelectionOnItsItem)
{
    // The selection follows its item: after item 0 is deleted, data 12 moves from index 2 to 1.
    // Deleting the selected item clears the selection to -1 and its data to 0; an index past the
    // end returns -1.
    Fill(4);
    combo->SetCurSel(2);
    combo->DeleteItem(0);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetCurData(), 12);
    combo->DeleteItem(1);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetCurData(), 0);
    EXPECT_EQ(combo->DeleteItem(5), -1);
}

TEST_F(ComboTest, ArrowKeysStepThroughTheItemsOnceFocused)
{
    Fill(3);
    combo->SetCurSel(1);
    // Arrow keys do nothing until the box has been clicked.
    Key(VK_DOWN); // not focused yet
    EXPECT_EQ(combo->GetCurSel(), 1);
    Click({ 100, 40 });
    combo->ShowDropDown(false);
    Settle();
    Key(VK_DOWN);
    // From the last index a further down arrow changes nothing and sends no notice, so only two
    // notices follow.
    Key(VK_DOWN); // already the last one
    Key(VK_UP);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(dialog->With(NOTIFY_CLICK), (std::vector<Notice> { { 201, NOTIFY_CLICK, 2, 0 }, { 201, NOTIFY_CLICK, 1, 0 } }));
}

TEST_F(ComboTest, EmptyComboOpensNothing)
{
    // With no items, clicking the box opens no list.
    Click({ 100, 40 });
    EXPECT_FALSE(combo->IsDropped());
}

// ---- device tiles ----

class DeviceTest : public ::testing::Test, public ControlsFixture {
protected:
    CDeviceCtrl* devices = Create<CDeviceCtrl>(L"CDeviceCtrl", 56, CRect(10, 10, 500, 50));
};

TEST_F(DeviceTest, CurrentDeviceTypeFollowsConnectedEntries)
{
    // New entries start unconnected, so no device type is current yet.
    devices->AddDevice(L"NK740", 0, 0, 301, false);
    devices->AddDevice(L"NK210", 0, 0, 205, false);
    EXPECT_EQ(devices->GetCurDeviceType(), 0);
    EXPECT_EQ(devices->SetDeviceState(205, 1), 1);
    EXPECT_EQ(devices->GetCurDeviceType(), 205);
    EXPECT_EQ(devices->GetConnectedCount(), 1);
    devices->ResetAllState();
    EXPECT_EQ(devices->GetCurDeviceType(), 0);
    EXPECT_EQ(devices->GetConnectedCount(), 0);
}

TEST_F(DeviceTest, CurrentButNotConnectedGivesZero)
{
    devices->AddDevice(L"NK740", 0, 0, 301, false);
    // State 2 makes index 0 current, but the current type stays 0; an unknown type returns 0.
    devices->SetDeviceState(301, 2);
    EXPECT_EQ(devices->GetCurIndex(), 0);
    EXPECT_EQ(devices->GetCurDeviceType(), 0);
    EXPECT_EQ(devices->SetDeviceState(999, 1), 0);
}

TEST_F(DeviceTest, SetDeviceStateChangesTheFirstEntryOfTheType)
{
    // Two entries share type 301; only the first one takes the new state.
    devices->AddDevice(L"cable", 0, 0, 301, false);
    devices->AddDevice(L"receiver", 0, 0, 301, false);
    devices->SetDeviceState(301, 1);
    EXPECT_EQ(devices->GetDevice(0)->state, 1);
    EXPECT_EQ(devices->GetDevice(1)->state, 0);
}

TEST_F(DeviceTest, PressOnATileReportsItsIndex)
{
    devices->AddDevice(L"a", 0, 0, 301, false);
    devices->AddDevice(L"b", 0, 0, 205, false);
    // 5 pixels into the second tile gives index 1, reported on the press rather than the click.
    Click({ 10 + CDeviceCtrl::kTileWidth + CDeviceCtrl::kTileGap + 5, 30 });
    EXPECT_EQ(dialog->notices, (std::vector<Notice> { { 56, NOTIFY_LBUTTONDOWN, 1, 0 } }));
}

// ---- battery ----

TEST(BatteryCtrlTest, RepaintsOnlyOnChange)
{
    ControlsFixture f;
    auto* battery = f.Create<BatteryCtrl>(L"BatteryCtrl", 46, CRect(10, 10, 60, 40));
    battery->SetBatteryInfo(50, 0);
    f.Settle();
    uint64_t const paints = f.dialog->GetPaintManager().GetPaintCount();
    // The same level and flag again must not add a paint.
    battery->SetBatteryInfo(50, 0);
    f.Settle();
    EXPECT_EQ(f.dialog->GetPaintManager().GetPaintCount(), paints);
    // 150 is over 100, so the level becomes unknown, and that change repaints.
    battery->SetBatteryInfo(150, 1);
    EXPECT_EQ(battery->GetBatteryLevel(), BatteryCtrl::kUnknownLevel);
    f.Settle();
    EXPECT_GT(f.dialog->GetPaintManager().GetPaintCount(), paints);
}

TEST(BatteryCtrlTest, FillIsProportionalToTheLevel)
{
    ControlsFixture f;
    // 30 × 14 body centred in (10,10)-(60,40): body (20,18)-(50,32), the fill
    // runs from x 23 over 21 pixels at 100 %.
    auto* battery = f.Create<BatteryCtrl>(L"BatteryCtrl", 46, CRect(10, 10, 60, 40));
    // Half of the 21-pixel fill covers 10 pixels from x 23, so x 24 and 32 are filled and x 40 is
    // not.
    battery->SetBatteryInfo(50, 0);
    MImage const image = f.Capture();
    EXPECT_EQ(image.GetPixel(24, 25), 0xFF34C759u);
    EXPECT_EQ(image.GetPixel(32, 25), 0xFF34C759u);
    EXPECT_NE(image.GetPixel(40, 25), 0xFF34C759u);
}

}

}
