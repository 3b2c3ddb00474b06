/*
 * Creates four labelled rows (two pattern combo boxes and two sliders) and a sample-time combo on
 * a panel, lays them out in one column, and routes their notifications to MusicLayerEditor
 * setters, counting each failed store. Build must run first; every other method checks the stored
 * control pointers, which stay null until then or when creation fails. Show picks which set is
 * visible and re-reads the layer through Fill, so the controls match the stored values whenever a
 * mode is applied.
 */
#include "lighting/page/MusicControls.h"
#include "lighting/page/SkinControls.h"

#include "app/pagekit/LanguageTexts.h"

#include <lumoui/MComboBox.h>
#include <lumoui/MSlider.h>
#include <lumoui/MText.h>

#include <algorithm>
#include <string>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kAny = NotificationTable::kAnyCode;
constexpr int kLabelWidth = 160;
constexpr int kControlWidth = 200;
constexpr int kRowHeight = 44;
constexpr int kComboHeight = 34;
constexpr int kSliderHeight = 18;

MComboBox* MakeCombo(MPanel& panel, unsigned id)
{
    auto* combo = Make<MComboBox>(panel, L"MComboBox", id);
    if (combo)
        combo->SetImage(L"img_combobox.png", 4);
    return combo;
}

// Refilling after a language change keeps the selection by index. That works because the entries
// are re-added in the same order, each carrying its pattern as item data.
void FillPatterns(MComboBox* combo, std::span<MusicPatternEntry const> entries)
{
    if (!combo)
        return;
    int const selected = combo->GetCurSel();
    combo->DelAllItems();
    for (auto const& entry : entries)
        combo->AddItem(DialogText(entry.text).c_str(), entry.pattern);
    // The index is restored, not the pattern; a previous -1 (nothing selected) stays -1.
    combo->SetCurSel(selected);
}

void Place(MControl* control, int left, int top, int width, int height)
{
    if (control)
        control->SetControlRect(CRect(left, top, left + width, top + height));
}

void Show(MControl* control, bool visible)
{
    if (control)
        control->SetVisible(visible ? 1 : 0);
}

// Sliders report a new position both while dragging and on a click; any other code is ignored.
bool IsPosition(unsigned code) { return code == NOTIFY_POSCHANGED || code == NOTIFY_CLICK; }

}

MusicControls::MusicControls(MusicLayerEditor& editor)
    : m_editor(editor)
{
}

void MusicControls::Build(MPanel& panel)
{
    // This order must match the rows in Layout and the texts in ReloadTexts, which index the same
    // arrays.
    unsigned const labelIds[] = { kIdForegroundLabel, kIdAmplitudeLabel, kIdBackgroundLabel, kIdBackgroundBrightnessLabel };
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i] = Make<MControlFont>(panel, L"MText", labelIds[i]);
    m_foreground = MakeCombo(panel, kIdForegroundList);
    m_amplitude = MakeSlider(panel, kIdAmplitudeSlider, kAmplitudeSliderMax);
    m_background = MakeCombo(panel, kIdBackgroundList);
    m_brightness = MakeSlider(panel, kIdBackgroundBrightnessSlider, kBrightnessSliderMax);
    m_sampleLabel = Make<MControlFont>(panel, L"MText", kIdSampleTimeLabel);
    m_sampleTime = MakeCombo(panel, kIdSampleTimeList);
    // The sample times are plain numbers, so they are added once here and are not refilled in
    // ReloadTexts; each item's data is its millisecond value.
    if (m_sampleTime)
        for (int ms : kScreenSampleTimes)
            m_sampleTime->AddItem((std::to_wstring(ms) + L"ms").c_str(), ms);
    ReloadTexts();
    // Everything starts hidden until the page applies a mode; with both flags false, Fill is
    // skipped.
    Show(false, false);
}

void MusicControls::Layout(CRect area)
{
    MControl* const rows[] = { m_foreground, m_amplitude, m_background, m_brightness };
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        int const top = area.top + static_cast<int>(i) * kRowHeight;
        Place(m_labels[i], area.left, top + 8, kLabelWidth, 20);
        // Rows alternate combo, slider, combo, slider. For example, row 1 has top = area.top + 44,
        // its label at +52 and its slider at +54 to +72, roughly centred against the 34-pixel
        // combos.
        bool const slider = i % 2 == 1;
        Place(rows[i], area.left + kLabelWidth, top + (slider ? 10 : 0), kControlWidth, slider ? kSliderHeight : kComboHeight);
    }
    // The sample-time row takes the first row's place; Show never shows both sets at once.
    Place(m_sampleLabel, area.left, area.top + 8, kLabelWidth, 20);
    Place(m_sampleTime, area.left + kLabelWidth, area.top, kControlWidth, kComboHeight);
}

void MusicControls::ReloadTexts()
{
    int const texts[] = { kTextEffect, kTextSensitivity, kTextBackground, kTextBackgroundBrightness };
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (m_labels[i])
            m_labels[i]->SetTitle(DialogText(texts[i]));
    if (m_sampleLabel)
        m_sampleLabel->SetTitle(DialogText(kTextSampleTime));
    FillPatterns(m_foreground, kForegroundPatterns);
    FillPatterns(m_background, kBackgroundPatterns);
}

void MusicControls::AddNotifications(NotificationTable& table)
{
    table.Add(kIdForegroundList, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        // A negative selection means nothing is chosen, so nothing is stored.
        if (m_foreground && m_foreground->GetCurSel() >= 0)
            Stored(m_editor.SetForeground(static_cast<int>(m_foreground->GetCurData())));
    });
    table.Add(kIdBackgroundList, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        if (m_background && m_background->GetCurSel() >= 0)
            Stored(m_editor.SetBackground(static_cast<int>(m_background->GetCurData())));
    });
    table.Add(kIdAmplitudeSlider, kAny, [this](unsigned, unsigned code, WPARAM position, LPARAM) {
        if (IsPosition(code))
            Stored(m_editor.SetAmplitudeSlider(static_cast<int>(position)));
    });
    table.Add(kIdBackgroundBrightnessSlider, kAny, [this](unsigned, unsigned code, WPARAM position, LPARAM) {
        if (IsPosition(code))
            Stored(m_editor.SetBackgroundBrightness(static_cast<int>(position)));
    });
    table.Add(kIdSampleTimeList, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) {
        // An item data of 0 is not passed to the editor.
        if (m_sampleTime && m_sampleTime->GetCurData() != 0)
            Stored(m_editor.SetSampleTime(static_cast<int>(m_sampleTime->GetCurData())));
    });
}

void MusicControls::Fill()
{
    auto const& layer = m_editor.Layer();
    if (m_foreground)
        m_foreground->SetCurSel(PatternPosition(kForegroundPatterns, layer.foremode));
    if (m_background)
        m_background->SetCurSel(PatternPosition(kBackgroundPatterns, layer.backmode));
    if (m_amplitude)
        m_amplitude->SetProgress(AmplitudeSliderPosition(layer.fore_amplitude));
    // Brightness is stored in slider units, while amplitude goes through AmplitudeSliderPosition.
    if (m_brightness)
        m_brightness->SetProgress(layer.backb_right);
    if (m_sampleTime) {
        auto const* end = std::end(kScreenSampleTimes);
        auto const* found = std::find(std::begin(kScreenSampleTimes), end, m_editor.SampleTime());
        // A stored time missing from the list selects the first entry; a time equal to the third
        // entry selects index 2.
        m_sampleTime->SetCurSel(found == end ? 0 : static_cast<int>(found - std::begin(kScreenSampleTimes)));
    }
}

void MusicControls::Show(bool music, bool screen)
{
    for (auto* label : m_labels)
        Tessera::Show(label, music);
    // The casts give the initializer list one element type.
    for (MControl* control : { static_cast<MControl*>(m_foreground), static_cast<MControl*>(m_amplitude),
             static_cast<MControl*>(m_background), static_cast<MControl*>(m_brightness) })
        Tessera::Show(control, music);
    Tessera::Show(m_sampleLabel, screen && !music);
    Tessera::Show(m_sampleTime, screen && !music);
    // Fill runs only when some set is visible.
    if (music || screen)
        Fill();
}

}
