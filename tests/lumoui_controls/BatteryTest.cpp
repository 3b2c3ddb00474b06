// The battery control's levels as a user sees them: the fill, its colour,
// and the unknown level.
#include "ControlsFixture.h"

#include <lumoui/BatteryCtrl.h>

#include <gtest/gtest.h>

using namespace LumoUI;

namespace ControlsTest {

namespace {

// Without skin images the control draws a 30 × 14 battery centred in its
// rectangle: in (10,10)-(60,40) the body is (20,18)-(50,32) and the fill
// runs from x 23 to at most x 44 (21 pixels at 100 %).
constexpr CRect kControl { 10, 10, 60, 40 };
constexpr CRect kBody { 20, 18, 50, 32 };
constexpr int kFillLeft = 23;
constexpr int kFillRight = 44;
constexpr int kFillRow = 25;

class BatteryLevels : public ::testing::Test, public ControlsFixture {
protected:
    BatteryCtrl* battery = Create<BatteryCtrl>(L"BatteryCtrl", 46, kControl);

    MImage Show(int level)
    {
        battery->SetBatteryInfo(level, 0);
        return Capture();
    }
    // How many pixels of the fill row have `color`.
    static int CountOnFillRow(MImage const& image, ARGB color)
    {
        int count = 0;
        for (int x = kFillLeft; x < kFillRight; ++x)
            count += image.GetPixel(x, kFillRow) == color ? 1 : 0;
        return count;
    }
    static int CountInBody(MImage const& image, ARGB color)
    {
        int count = 0;
        for (int y = kBody.top; y < kBody.bottom; ++y) {
            for (int x = kBody.left; x < kBody.right; ++x)
                count += image.GetPixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    static int DifferingInBody(MImage const& a, MImage const& b)
    {
        int count = 0;
        for (int y = kBody.top; y < kBody.bottom; ++y) {
            for (int x = kBody.left; x < kBody.right; ++x)
                count += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
        }
        return count;
    }
};

}

TEST_F(BatteryLevels, FillWidthAndColourFollowTheLevel)
{
    struct Case {
        int level;
        int lowPixels;
        int fillPixels;
    } const cases[] = {
        { 0, 0, 0 },
        { 1, 2, 0 }, // the smallest level still shows, in the low colour
        { 4, 2, 0 },
        { 5, 2, 0 },
        { 10, 2, 0 },
        { 20, 4, 0 },
        { 21, 0, 4 },
        { 50, 0, 10 },
        { 99, 0, 20 },
        { 100, 0, 21 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        MImage const shot = Show(c.level);
        EXPECT_EQ(battery->GetBatteryLevel(), c.level);
        EXPECT_TRUE(battery->IsLevelKnown());
        EXPECT_EQ(CountOnFillRow(shot, BatteryCtrl::kLowColor), c.lowPixels);
        EXPECT_EQ(CountOnFillRow(shot, BatteryCtrl::kFillColor), c.fillPixels);
        // The fill starts at the left edge of the inside.
        if (c.lowPixels + c.fillPixels > 0) {
            EXPECT_EQ(shot.GetPixel(kFillLeft, kFillRow), c.lowPixels ? BatteryCtrl::kLowColor : BatteryCtrl::kFillColor);
        }
    }
}

TEST_F(BatteryLevels, OneToFourPercentDoNotLookLikeAnEmptyBattery)
{
    MImage const empty = Show(0);
    for (int level : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        EXPECT_GT(DifferingInBody(Show(level), empty), 0);
    }
}

TEST_F(BatteryLevels, LevelsOutsideAHundredShowAsUnknownNotAsThePreviousLevel)
{
    MImage const empty = Show(0);
    for (int level : { 101, 255, -1, 1000 }) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Show(60);
        MImage const shot = Show(level);
        EXPECT_EQ(battery->GetBatteryLevel(), BatteryCtrl::kUnknownLevel);
        EXPECT_FALSE(battery->IsLevelKnown());
        // No fill of any level, and not the empty battery of 0 % either.
        EXPECT_EQ(CountInBody(shot, BatteryCtrl::kFillColor), 0);
        EXPECT_EQ(CountInBody(shot, BatteryCtrl::kLowColor), 0);
        EXPECT_GT(DifferingInBody(shot, empty), 0);
    }
    // A valid level afterwards shows again.
    MImage const back = Show(60);
    EXPECT_EQ(CountOnFillRow(back, BatteryCtrl::kFillColor), 12);
}

}
