// A drag over the light page's keyboard picture in the real main window:
// the press, the moves and the release reach the picture through the page
// layout (the caption-less window does not take the press for moving itself),
// and the rectangle they span paints the keys it touches. A stroke along one
// pixel row spans an empty rectangle (see the keyboard control's own tests).
#include "MainWindowFixture.h"
#include "lighting/page/LightPage.h"

#include <lumoui/KeyboardCtrl.h>

using namespace MainWindowTest;
using namespace Tessera;
using namespace LumoUI;

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kUnpainted = 0;
constexpr int kSteps = 8;
constexpr int kHalfHeight = 10; // of the rectangle, inside the row's 42-pixel keys

class LightPageDrag : public MainWindowFixture {
protected:
    void SetUp() override
    {
        KeyboardDlg& window = Open();
        window.Frame().SelectTab(kTabLighting);
        m_driver.RunUntilIdle();
        m_picture = dynamic_cast<KeyboardCtrl*>(window.GetControl(kIdLightPicture));
        ASSERT_NE(m_picture, nullptr);
        ASSERT_TRUE(m_picture->IsVisible());
        m_picture->SetKeyboardCtrlMode(KBMODE_USERLIGHT);
        m_picture->EnableFrameSelect(1);
        m_picture->SetCustomColor(kRed);
        for (KEY_INFO* key : m_picture->GetKeyItems())
            key->color = kUnpainted;
    }

    KEY_INFO const* Key(wchar_t const* caption)
    {
        for (KEY_INFO* key : m_picture->GetKeyItems())
            if (key->name == caption)
                return key;
        ADD_FAILURE() << "no key " << caption;
        return nullptr;
    }
    // The key's middle in window coordinates, moved by `dy`.
    CPoint Middle(wchar_t const* caption, int dy = 0)
    {
        KEY_INFO const* key = Key(caption);
        if (!key)
            return {};
        return m_picture->GetRect().TopLeft() + m_picture->GetRealRect(key->rect).CenterPoint() + CPoint(0, dy);
    }
    COLORREF ColourOf(wchar_t const* caption)
    {
        KEY_INFO const* key = Key(caption);
        return key ? m_picture->GetKeyColor(key->key_value) : 0xFFFFFFFF;
    }

    // Press, moves in steps of more than 20 pixels, release, as a hand would.
    void Drag(CPoint from, CPoint to)
    {
        HWND const hwnd = m_window->GetSafeHwnd();
        m_driver.MouseMove(hwnd, from);
        m_driver.MouseDown(hwnd, from);
        m_driver.RunUntilIdle();
        for (int step = 1; step <= kSteps; ++step) {
            m_driver.MouseMove(hwnd, from + CPoint((to.x - from.x) * step / kSteps, (to.y - from.y) * step / kSteps));
            m_driver.RunUntilIdle();
        }
        m_driver.MouseUp(hwnd, to);
        m_driver.RunUntilIdle();
    }

    KeyboardCtrl* m_picture { nullptr };
};

TEST_F(LightPageDrag, RectangleOverTheBottomLetterRowPaintsItAndNothingElse)
{
    CRect before;
    ASSERT_TRUE(m_window->GetWindowRect(before));
    Drag(Middle(L"Z", -kHalfHeight), Middle(L"M", kHalfHeight));
    for (wchar_t const* caption : { L"Z", L"X", L"C", L"V", L"B", L"N", L"M" })
        EXPECT_EQ(ColourOf(caption), kRed) << caption;
    for (wchar_t const* caption : { L"A", L"P" })
        EXPECT_EQ(ColourOf(caption), kUnpainted) << caption;
    CRect after;
    ASSERT_TRUE(m_window->GetWindowRect(after));
    EXPECT_EQ(after.TopLeft(), before.TopLeft()) << "the window moved instead";
}

}
