#pragma once

#include <lumoui/ControlFont.h>
#include <lumoui/Export.h>

namespace LumoUI {

// "BatteryCtrl": the keyboard's battery. Draws the battery outline image
// with a fill proportional to the level (0-100; red at 20 and below, and at
// least a sliver for any level above 0, so that 1 % never looks like an
// empty battery), a question mark in the outline while the level is
// unknown, and the charging mark while charging. Without images a plain
// battery is drawn. Window thread only.
class LUMOUI_API BatteryCtrl : public MControlFont {
public:
    static constexpr int kUnknownLevel = -1;
    static constexpr int kFullLevel = 100;
    // Levels at and below this show in the low-battery colour.
    static constexpr int kLowLevel = 20;
    static constexpr ARGB kFillColor = 0xFF34C759;
    static constexpr ARGB kLowColor = 0xFFFF3B30;
    static constexpr ARGB kUnknownColor = 0xFFC8C8C8;

    explicit BatteryCtrl(int visible = 1);
    // Takes "img_battery.png" and "img_battery_charging.png" when the skin has them.
    void InitControl(PaintManager* manager) override;
    void DrawControl(MGraphics& g, CRect clip) override;

    // 0 when either image cannot be loaded (the previous ones are kept).
    int SetBatteryIcon(wchar_t const* battery, wchar_t const* charging);
    // A level outside 0..100 means the level is unknown (kUnknownLevel);
    // repaints only when something changed.
    void SetBatteryInfo(int level, int charging);
    // 0..100, or kUnknownLevel.
    int GetBatteryLevel() const { return m_level; }
    bool IsLevelKnown() const { return m_level != kUnknownLevel; }
    int GetCharging() const { return m_charging; }

private:
    CRect BodyRect() const;
    CRect FillRect(CRect inner) const;
    // The question mark of an unknown level, centred in `area`.
    void DrawUnknownMark(MGraphics& g, CRect area) const;

    int m_level { 0 };
    int m_charging { 0 };
    MImage m_battery;
    MImage m_charge;
};

}
