// The light page's keyboard picture in the music and screen modes: while
// such a mode is selected and the page is shown, a timer of the page copies
// the live key colours the engines paint onto the picture; in the other
// modes, and with another page shown, no timer runs and the picture keeps
// its own colours.
#include "MainWindowFixture.h"
#include "lighting/KeyGridMap.h"
#include "lighting/page/LightPage.h"
#include "lighting/page/LivePicture.h"

#include <lumoui/DListBox.h>
#include <lumoui/KeyboardCtrl.h>

using namespace MainWindowTest;
using namespace Tessera;
using namespace LumoUI;

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr int kMusicMode = 25;  // TK301: attribute 0x201
constexpr int kScreenMode = 26; // TK301: attribute 0x401
constexpr int kStaticMode = 4;  // TK301: a mode without live frames
// A few timer periods: enough for at least one tick however the loop runs.
constexpr int kTicks = 4 * static_cast<int>(LivePicture::kPeriodMs);

class LightPageLive : public MainWindowFixture {
protected:
    void SetUp() override
    {
        KeyboardDlg& window = Open();
        window.Frame().SelectTab(kTabLighting);
        m_driver.RunUntilIdle();
        m_page = dynamic_cast<LightPage*>(window.Frame().PageForPicture(kPageLighting));
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page->Picture(), nullptr);
        ASSERT_GT(m_page->Picture()->GetKeyCount(), 0);
    }

    void SelectMode(int mode)
    {
        auto* list = dynamic_cast<DListBox*>(m_window->GetControl(kIdLightModeList));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (static_cast<int>(list->GetItemData(row)) == mode)
                list->SetCurSel(row);
        m_page->ApplyLightMode();
        m_driver.RunUntilIdle();
        ASSERT_EQ(m_page->CurrentMode(), mode);
    }

    // The engines' image: `left` on the left half, `right` on the right half.
    void PaintLive(COLORREF left, COLORREF right)
    {
        LiveKeyColors& live = m_window->LiveColors();
        KeyColorImage& image = live.EngineImage();
        for (int y = 0; y < KeyColorImage::kHeight; ++y)
            for (int x = 0; x < KeyColorImage::kWidth; ++x)
                image.Set(x, y, x < KeyColorImage::kWidth / 2 ? left : right);
        live.PublishImage();
    }

    COLORREF ColourOf(wchar_t const* caption)
    {
        for (KEY_INFO* key : m_page->Picture()->GetKeyItems())
            if (key->name == caption)
                return m_page->Picture()->GetKeyColor(key->key_value);
        ADD_FAILURE() << "no key " << caption;
        return 0xFFFFFFFF;
    }

    LightPage* m_page { nullptr };
};

TEST_F(LightPageLive, MusicAndScreenModesShowTheNewestLiveColours)
{
    for (int const mode : { kMusicMode, kScreenMode }) {
        SCOPED_TRACE(mode);
        SelectMode(mode);
        EXPECT_TRUE(m_page->FollowsLiveColours());
        PaintLive(kRed, kBlue);
        m_driver.RunFor(kTicks);
        EXPECT_EQ(ColourOf(L"Esc"), kRed);
        EXPECT_EQ(ColourOf(L"PrtSc"), kBlue);
        // A newer image replaces the one shown.
        PaintLive(kGreen, kRed);
        m_driver.RunFor(kTicks);
        EXPECT_EQ(ColourOf(L"Esc"), kGreen);
        EXPECT_EQ(ColourOf(L"PrtSc"), kRed);
    }
}

TEST_F(LightPageLive, StaticModesAndOtherPagesRunNoTimer)
{
    SelectMode(kMusicMode);
    ASSERT_TRUE(m_page->FollowsLiveColours());
    SelectMode(kStaticMode);
    EXPECT_FALSE(m_page->FollowsLiveColours());
    COLORREF const shown = ColourOf(L"Esc");
    PaintLive(shown ^ 0xFFFFFF, kBlue);
    m_driver.RunFor(kTicks);
    EXPECT_EQ(ColourOf(L"Esc"), shown) << "a static mode followed the live colours";

    // A live mode on a page that is not shown: no timer until it is shown.
    SelectMode(kScreenMode);
    m_window->Frame().SelectTab(kTabKeys);
    m_driver.RunUntilIdle();
    EXPECT_FALSE(m_page->FollowsLiveColours());
    PaintLive(kGreen, kGreen);
    m_driver.RunFor(kTicks);
    EXPECT_NE(ColourOf(L"Esc"), kGreen) << "the hidden page followed the live colours";
    m_window->Frame().SelectTab(kTabLighting);
    m_driver.RunUntilIdle();
    EXPECT_TRUE(m_page->FollowsLiveColours());
    m_driver.RunFor(kTicks);
    EXPECT_EQ(ColourOf(L"Esc"), kGreen);
}

// The mode list is longer than its place: the wheel over it scrolls it, as
// far as its end and back.
TEST_F(LightPageLive, TheWheelScrollsTheModeList)
{
    auto* list = dynamic_cast<DListBox*>(m_window->GetControl(kIdLightModeList));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount() * list->GetItemHeight(), list->GetRect().Height()) << "the list fits: nothing to scroll";
    HWND const hwnd = m_window->GetSafeHwnd();
    CPoint const over = list->GetRect().CenterPoint();
    list->ScrollToY(0);
    m_driver.RunUntilIdle();
    m_driver.MouseMove(hwnd, over);
    m_driver.RunUntilIdle();
    m_driver.Wheel(hwnd, over, -120);
    m_driver.RunUntilIdle();
    int const down = list->GetScrollOffset().y;
    EXPECT_GT(down, 0) << "towards the user scrolls down";
    m_driver.Wheel(hwnd, over, 120);
    m_driver.RunUntilIdle();
    EXPECT_LT(list->GetScrollOffset().y, down);
}

// The picture is repainted only when a copied colour differs from the one shown.
TEST(LivePicture, RefreshReportsOnlyChangedColours)
{
    struct Source final : KeyColorSource {
        std::vector<KeyColor> keys;
        std::size_t CopyKeyColors(std::span<KeyColor> out) override
        {
            std::size_t const count = std::min(out.size(), keys.size());
            std::copy_n(keys.begin(), count, out.begin());
            return count;
        }
    } source;
    KeyboardCtrl picture;
    picture.AddKeyItem(L"A", L"A", 4, CRect(0, 0, 10, 10));
    picture.AddKeyItem(L"B", L"B", 5, CRect(10, 0, 20, 10));
    LivePicture live(&source);
    MPanel panel;
    live.Attach(panel, &picture);

    source.keys = { { 4, kRed }, { 5, kBlue } };
    EXPECT_TRUE(live.Refresh());
    EXPECT_EQ(picture.GetKeyColor(4), kRed);
    EXPECT_EQ(picture.GetKeyColor(5), kBlue);
    EXPECT_FALSE(live.Refresh()) << "the same colours again";
    source.keys[1].color = kGreen;
    EXPECT_TRUE(live.Refresh());
    EXPECT_EQ(picture.GetKeyColor(5), kGreen);
    EXPECT_FALSE(live.Running()) << "no window: no timer";
}

}
