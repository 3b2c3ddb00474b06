/*
 * Draws a battery gauge: an outline (an image, or a drawn rounded box with terminal cap), a fill
 * whose width follows the level, or a question mark when the level is unknown, and a charging mark
 * (an image, or a drawn bolt) on top. SetBatteryInfo and SetBatteryIcon only store state and
 * request a repaint through UpdateControl. InitControl loads default images once a manager is
 * attached.
 */
#include <lumoui/BatteryCtrl.h>
#include <lumoui/ControlFactory.h>
#include <lumoui/PaintManager.h>

#include <algorithm>

namespace LumoUI {

namespace {

constexpr ARGB kOutline = 0xFFC8C8C8;
// Any level above 0 shows at least this much fill.
constexpr int kMinFillWidth = 2;
// The question mark of an unknown level: its height left free in the body.
constexpr int kUnknownMarkMargin = 3;

}

BatteryCtrl::BatteryCtrl(int visible)
    : MControlFont(visible, 1)
{
    m_frame_count = 1;
}

void BatteryCtrl::InitControl(PaintManager* manager)
{
    MControlFont::InitControl(manager);
    // Defaults are loaded only while no outline image is held, so a repeated InitControl keeps
    // icons already set.
    if (m_battery.IsNull())
        SetBatteryIcon(L"img_battery.png", L"img_battery_charging.png");
}

int BatteryCtrl::SetBatteryIcon(wchar_t const* battery, wchar_t const* charging)
{
    // Images come through the manager, so this returns 0 and keeps the current images before
    // InitControl.
    if (!m_manager || !battery || !charging)
        return 0;
    ImgResInfo* outline = m_manager->AddImgResInfo(battery, 1);
    ImgResInfo* mark = m_manager->AddImgResInfo(charging, 1);
    // Both images must load; otherwise neither is replaced.
    if (!outline || !mark)
        return 0;
    m_battery = outline->image;
    m_charge = mark->image;
    UpdateControl(1, 0);
    return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int charging)
{
    // Any out-of-range value, such as -5 or kFullLevel + 1, is stored as unknown.
    if (level < 0 || level > kFullLevel)
        level = kUnknownLevel;
    charging = charging ? 1 : 0;
    // An unchanged state causes no repaint.
    if (level == m_level && charging == m_charging)
        return;
    m_level = level;
    m_charging = charging;
    UpdateControl(1, 0);
}

CRect BatteryCtrl::BodyRect() const
{
    // Outline image at its natural size centred, else a 30 × 14 body.
    CSize const size = m_battery.IsNull() ? CSize(30, 14) : m_battery.Size();
    // Integer centring: a 40-pixel-wide rect with a 30-pixel body gives x = left + 5; an odd
    // difference leaves the extra pixel on the right.
    int const x = m_rect.left + (m_rect.Width() - size.cx) / 2;
    int const y = m_rect.top + (m_rect.Height() - size.cy) / 2;
    return CRect(x, y, x + size.cx, y + size.cy);
}

CRect BatteryCtrl::FillRect(CRect inner) const
{
    CRect fill = inner;
    fill.right = inner.left;
    if (m_level > 0)
        fill.right += std::min(inner.Width(), std::max(kMinFillWidth, inner.Width() * m_level / kFullLevel));
    return fill;
}

void BatteryCtrl::DrawUnknownMark(MGraphics& g, CRect area) const
{
    MFont font = GetFont();
    // Glyph height is the body height minus the margin, never below 1.
    font.size = std::max(1, area.Height() - kUnknownMarkMargin);
    font.style = FontStyleBold;
    g.DrawText(L"?", area, font, kUnknownColor, DT_CENTER | DT_VCENTER);
}

void BatteryCtrl::DrawControl(MGraphics& g, CRect)
{
    CRect const body = BodyRect();
    // The fill sits inside the outline, leaving room for the terminal cap.
    CRect inner(body.left + 3, body.top + 3, body.right - 6, body.bottom - 3);
    if (m_battery.IsNull()) {
        // The drawn outline stops 3 pixels short of the body's right edge; the cap fills those 3
        // pixels over the middle third of the height.
        g.DrawRoundRect(CRect(body.left, body.top, body.right - 3, body.bottom), 2, 2, kOutline, 1.5f);
        g.FillRect(CRect(body.right - 3, body.top + body.Height() / 3, body.right, body.bottom - body.Height() / 3), kOutline);
    } else {
        g.DrawImage(m_battery, body.TopLeft());
    }
    // The question mark spans the full body height between inner's sides. A known level is filled
    // in the low colour at or below kLowLevel, else in the normal fill colour.
    if (!IsLevelKnown())
        DrawUnknownMark(g, CRect(inner.left, body.top, inner.right, body.bottom));
    else if (CRect const fill = FillRect(inner); !fill.IsRectEmpty())
        g.FillRect(fill, m_level <= kLowLevel ? kLowColor : kFillColor);
    if (!m_charging)
        return;
    if (!m_charge.IsNull()) {
        CPoint const at(body.left + (body.Width() - m_charge.Width()) / 2, body.top + (body.Height() - m_charge.Height()) / 2);
        g.DrawImage(m_charge, at);
        return;
    }
    int const cx = (inner.left + inner.right) / 2;
    // Six points around inner's horizontal centre, running from just below the body's top to just
    // above its bottom.
    CPoint const bolt[6] = { { cx + 2, body.top + 1 }, { cx - 4, body.top + body.Height() / 2 + 1 }, { cx, body.top + body.Height() / 2 + 1 },
        { cx - 2, body.bottom - 1 }, { cx + 4, body.top + body.Height() / 2 - 1 }, { cx, body.top + body.Height() / 2 - 1 } };
    g.FillPolygon(bolt, 6, 0xFFFFD60A);
}

LUMOUI_REGISTER_CONTROL(BatteryCtrl, L"BatteryCtrl", FactoryDialog,
    [](ControlArgs const& a) { return std::make_unique<BatteryCtrl>(a.visible); });

}
