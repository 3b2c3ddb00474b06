/*
 * Builds, places and updates the lighting page's controls. BuildContent creates the controls and
 * LayoutContent places them below the keyboard picture. BuildLightModeList fills the mode list
 * from the model's modes and the stored ones, then applies the selection. Applying a mode records
 * it with the host and shows only the controls that mode uses, with its values. For music and
 * screen modes it also switches the keyboard picture into music mode. Any control may have failed
 * to be made, so every use checks for null.
 */
#include "lighting/page/LightPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "lighting/KeyColorSets.h"
#include "lighting/page/SkinControls.h"

#include <lumoui/CheckButtons.h>
#include <lumoui/CirclePalette.h>
#include <lumoui/DListBox.h>
#include <lumoui/GroupButtons.h>
#include <lumoui/ImageList.h>
#include <lumoui/MButton.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MSlider.h>
#include <lumoui/MText.h>
#include <lumoui/PaintManager.h>

#include <cstdio>
namespace Tessera {

using namespace LumoUI;

namespace {

constexpr ARGB kLabelColour = 0xFFD0D8E0;
constexpr int kRowHeight = 32;
constexpr int kButton = 28;
constexpr int kGap = 6;
constexpr wchar_t kListIcon[] = L"icon//icon_circle.png";
constexpr wchar_t const* kDirectionImages[] = { L"btn_direction_left.png", L"btn_direction_right.png",
    L"btn_direction_top.png", L"btn_direction_bottom.png" };
// Left and right share one radio group and top and bottom another, so only one of each pair is
// checked.
constexpr wchar_t const* kDirectionGroups[] = { L"IDC_LIGHT_STC_DIRECTION1", L"IDC_LIGHT_STC_DIRECTION1",
    L"IDC_LIGHT_STC_DIRECTION2", L"IDC_LIGHT_STC_DIRECTION2" };
constexpr wchar_t kChannelNames[3][2] = { L"R", L"G", L"B" };

// Returns null when the button cannot be made. A null group leaves the button ungrouped, and an
// image takes the plain colour's place.
CColorButton* MakeColourButton(MPanel& panel, unsigned id, wchar_t const* group, std::uint32_t colour,
    wchar_t const* image)
{
    auto* button = Make<CColorButton>(panel, L"CColorButton", id);
    if (!button)
        return nullptr;
    if (group)
        button->SetGroupName(group);
    button->SetColor(colour);
    // Plain colours draw themselves; an image replaces the colour.
    if (image)
        button->SetImage(image, 6);
    return button;
}

// These helpers accept null so the callers need no check for controls that failed to be made.
void Show(MControl* control, bool visible)
{
    if (control)
        control->SetVisible(visible ? 1 : 0);
}

void PlaceAt(MControl* control, int left, int top, int width, int height)
{
    if (control)
        control->SetControlRect(CRect(left, top, left + width, top + height));
}

}

// The music layer editor accepts null engines, in which case its changes are only stored.
LightPage::LightPage(PageHost& host)
    : PageController(kIdPageLighting, kTextTabLighting)
    , m_host(host)
    , m_editor(host.Database())
    , m_musicLayer(host.Database(), host.Engines())
    , m_livePicture(host.LiveColorSource())
{
}

void LightPage::BuildContent(MPanel& panel)
{
    m_list = Make<DListBox>(panel, L"DListBox", kIdLightModeList);
    if (m_list) {
        // The image list is attached only when AddImage returns a valid index.
        std::wstring const icon = PaintManager::GetSkinFile(kListIcon).c_str();
        if (m_listIcons.AddImage(icon.c_str(), 0, 2) >= 0)
            m_list->SetImageList(&m_listIcons);
    }
    m_keyboard = Make<KeyboardCtrl>(panel, L"KeyboardCtrl", kIdLightPicture);
    if (m_keyboard) {
        m_keyboard->SetKeyboardCtrlMode(KBMODE_LIGHT);
        // The picture stays hidden until SetKeyboardPicture gives it a place and an image.
        m_keyboard->SetVisible(0);
    }
    m_livePicture.Attach(panel, m_keyboard);
    // Each label is pushed even when it is null. ReloadTexts pairs m_texts by position with the
    // brightness, speed, direction and colour texts, so the calls below have to keep that order.
    auto label = [&](unsigned id, int text) {
        auto* control = Make<MControlFont>(panel, L"MText", id, DialogText(text).c_str());
        if (control)
            control->SetTextColor(kLabelColour);
        m_texts.push_back(control);
        return control;
    };
    m_brightnessLabel = label(kIdBrightnessLabel, kTextBrightness);
    // The sliders take the limits held now. SetSliderLimits later resets the range of any slider
    // that exists.
    m_brightness = MakeSlider(panel, kIdBrightnessSlider, m_brightnessMax);
    m_speedLabel = label(kIdSpeedLabel, kTextSpeed);
    m_speed = MakeSlider(panel, kIdSpeedSlider, m_speedMax);
    m_directionLabel = label(kIdDirectionLabel, kTextDirection);
    for (std::size_t i = 0; i < m_directions.size(); ++i) {
        // Direction ids are consecutive from kIdDirectionLeft, in the order left, right, top,
        // bottom, which matches both tables.
        m_directions[i] = Make<CRadioButton>(panel, L"CRadioButton", kIdDirectionLeft + static_cast<unsigned>(i));
        if (m_directions[i]) {
            m_directions[i]->SetGroupName(kDirectionGroups[i]);
            m_directions[i]->SetImage(kDirectionImages[i], 6);
        }
    }
    m_colourLabel = label(kIdColourLabel, kTextColour);
    BuildColourControls(panel);
}

void LightPage::BuildColourControls(MPanel& panel)
{
    for (int i = 0; i < kColourButtons; ++i) {
        // Only the last preset shows an image (the multicolour one) instead of its colour.
        bool const multicolour = i == kColourButtons - 1;
        m_presets[static_cast<std::size_t>(i)] = MakeColourButton(panel, kIdFirstPreset + static_cast<unsigned>(i),
            L"IDC_LIGHT_STC_COLORS", kPresetColours[static_cast<std::size_t>(i)], multicolour ? L"btn_colorful.png" : nullptr);
        // Gradient images are numbered from 1, so button 0 uses btn_colorful1.png.
        std::wstring const gradient = L"btn_colorful" + std::to_wstring(i + 1) + L".png";
        m_gradients[static_cast<std::size_t>(i)] = MakeColourButton(panel, kIdFirstGradient + static_cast<unsigned>(i),
            L"IDC_LIGHT_STC_GradientCOLORS", 0, gradient.c_str());
    }
    m_current = MakeColourButton(panel, kIdCurrentColour, nullptr, kResetColour, nullptr);
    m_multicolour = Make<CCheckButton>(panel, L"CCheckButton", kIdMulticolour, DialogText(kTextMulticolour).c_str());
    if (m_multicolour)
        m_multicolour->SetImage(L"btn_checkbox.png", 6);
    m_palette = Make<CirclePalette>(panel, L"CirclePalette", kIdPalette);
    if (m_palette)
        m_palette->SetImage(L"img_circlepalette.png", 1);
    for (std::size_t c = 0; c < 3; ++c) {
        m_channelLabels[c] = Make<MControlFont>(panel, L"MText", kIdFirstChannelLabel + static_cast<unsigned>(c), kChannelNames[c]);
        m_channels[c] = MakeSlider(panel, kIdFirstChannelSlider + static_cast<unsigned>(c), kChannelMax);
        m_fields[c] = Make<MEdit>(panel, L"MEdit", kIdFirstChannelField + static_cast<unsigned>(c), L"0");
    }
    for (int i = 0; i < kSwatches; ++i)
        m_swatches[static_cast<std::size_t>(i)] = MakeColourButton(panel, kIdFirstSwatch + static_cast<unsigned>(i),
            nullptr, kSwatchColours[static_cast<std::size_t>(i)], nullptr);
    m_sets = Make<MComboBox>(panel, L"MComboBox", kIdColourSetList);
    if (m_sets)
        m_sets->SetImage(L"img_combobox.png", 4);
    m_setApply = Make<MButton>(panel, L"MButton", kIdColourSetApply, DialogText(kTextColourSetSave).c_str());
    if (m_setApply)
        m_setApply->SetImage(L"btn_apply.png", 4);
    // The music controls are built last, and the texts are then loaded once for everything built
    // so far.
    m_musicControls.Build(panel);
    ReloadTexts();
}

void LightPage::LayoutContent(CRect area)
{
    m_area = area;
    // Below the keyboard picture: the mode list, then the mode's values,
    // then the free colour, then the colour sets.
    int const top = std::max(area.top, m_pictureRect.bottom + 10);
    int const bottom = area.bottom - 8;
    PlaceAt(m_list, area.left + 20, top, 200, bottom - top);
    int x = area.left + 240;
    int y = top;
    PlaceAt(m_brightnessLabel, x, y + 6, 90, 20);
    PlaceAt(m_brightness, x + 96, y + 8, 200, 18);
    y += kRowHeight;
    PlaceAt(m_speedLabel, x, y + 6, 90, 20);
    PlaceAt(m_speed, x + 96, y + 8, 200, 18);
    y += kRowHeight;
    PlaceAt(m_directionLabel, x, y + 6, 90, 20);
    for (std::size_t i = 0; i < m_directions.size(); ++i)
        PlaceAt(m_directions[i], x + 96 + static_cast<int>(i) * 46, y, 40, 32);
    y += kRowHeight + 2;
    PlaceAt(m_colourLabel, x, y + 4, 90, 20);
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        // Presets and gradients share the same positions. ShowControls decides which row is
        // visible.
        PlaceAt(m_presets[i], x + 96 + static_cast<int>(i) * (kButton + kGap), y, kButton, kButton);
        PlaceAt(m_gradients[i], x + 96 + static_cast<int>(i) * (kButton + kGap), y, kButton, kButton);
    }
    y += kRowHeight;
    PlaceAt(m_current, x + 96, y, kButton, kButton);
    PlaceAt(m_multicolour, x + 96 + kButton + 12, y + 4, 160, 20);

    x = area.left + 640;
    PlaceAt(m_palette, x, top, 140, 140);
    int const channelsX = x + 156;
    for (std::size_t c = 0; c < 3; ++c) {
        int const rowY = top + static_cast<int>(c) * kRowHeight;
        PlaceAt(m_channelLabels[c], channelsX, rowY + 6, 16, 20);
        PlaceAt(m_channels[c], channelsX + 20, rowY + 8, 180, 18);
        PlaceAt(m_fields[c], channelsX + 210, rowY + 2, 52, 28);
    }
    for (std::size_t i = 0; i < m_swatches.size(); ++i)
        PlaceAt(m_swatches[i], channelsX + static_cast<int>(i) * (kButton + 2), top + 3 * kRowHeight + 6, kButton, kButton);

    x = area.left + 1100;
    PlaceAt(m_sets, x, top, 140, 38);
    PlaceAt(m_setApply, x, top + 48, 140, 38);
    // Music and screen modes show their own controls in the free colour's place.
    m_musicControls.Layout(CRect(area.left + 640, top, area.left + 1040, bottom));
}

void LightPage::ReloadTexts()
{
    PageController::ReloadTexts();
    m_musicControls.ReloadTexts();
    // The order of this table matches the order in which BuildContent pushed the labels.
    int const texts[] = { kTextBrightness, kTextSpeed, kTextDirection, kTextColour };
    // Both bounds are checked, and the cast skips null entries, so a missing label only leaves its
    // text unused.
    for (std::size_t i = 0; i < m_texts.size() && i < std::size(texts); ++i)
        if (auto* text = dynamic_cast<MControlFont*>(m_texts[i]))
            text->SetTitle(DialogText(texts[i]));
    if (m_multicolour)
        m_multicolour->SetTitle(DialogText(kTextMulticolour));
    if (m_setApply)
        m_setApply->SetTitle(DialogText(kTextColourSetSave));
    if (m_sets) {
        // The selection survives the rebuild; none (−1) becomes the first set.
        int const selected = std::max(0, m_sets->GetCurSel());
        while (m_sets->GetCount() > 0)
            m_sets->DeleteItem(0);
        // Sets are numbered from 1, and each item's data is its set number.
        for (int set = 1; set <= kCustomColourSets; ++set)
            m_sets->AddItem((DialogText(kTextColourSet) + L" " + std::to_wstring(set)).c_str(), set);
        m_sets->SetCurSel(selected);
    }
    // The mode list is rebuilt only after a mode has been applied, so the first text load does not
    // fill it too early.
    if (m_list && m_mode != 0)
        BuildLightModeList();
}

// ---- the keyboard picture

void LightPage::ClearKeyboardPicture()
{
    PageController::ClearKeyboardPicture();
    if (m_keyboard) {
        m_keyboard->ClearItem();
        m_keyboard->SetVisible(0);
    }
}

void LightPage::SetKeyboardPicture(CRect rect, std::wstring const& image)
{
    // The rectangle is kept even without a picture control, so the layout still places the
    // controls below it.
    m_pictureRect = rect;
    if (!m_keyboard)
        return;
    m_keyboard->SetControlRect(rect);
    m_keyboard->SetWidthAndHeight(rect.Width(), rect.Height());
    m_keyboard->SetKeyboardImage(CString(image.c_str()));
    m_keyboard->SetVisible(1);
    // The controls go below the picture.
    if (!m_area.IsRectEmpty())
        LayoutContent(m_area);
}

void LightPage::AddKeyItem(KeyItem const& item)
{
    PageController::AddKeyItem(item);
    if (!m_keyboard)
        return;
    CRect const rect(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom);
    m_keyboard->AddKeyItem(item.caption.c_str(), item.tip.c_str(), item.code, rect, CString(item.icon.c_str()));
}

std::size_t LightPage::CopyKeyColors(std::span<KeyColor> out)
{
    if (!m_keyboard)
        return 0;
    std::size_t count = 0;
    // Copies keys in the picture's order until out is full. Each colour keeps only its low 24
    // bits.
    for (KEY_INFO const* key : m_keyboard->GetKeyItems()) {
        if (count == out.size())
            break;
        out[count++] = { static_cast<int>(key->key_value), static_cast<std::uint32_t>(key->color) & 0xFFFFFF };
    }
    return count;
}

void LightPage::SetPageShown(bool shown)
{
    m_pageShown = shown;
    // Live frames follow the current mode's attribute only while the page is shown.
    m_livePicture.Follow(StreamsLiveFrames(m_attribute), m_pageShown);
}

void LightPage::SetSliderLimits(int brightnessMax, int speedMax)
{
    std::vector<std::string> problems;
    // Unusable limits are replaced and reported together through a single log call.
    m_brightnessMax = UsableSliderMax(brightnessMax, "brightness", problems);
    m_speedMax = UsableSliderMax(speedMax, "speed", problems);
    LogLightProblems(problems);
    if (m_brightness)
        m_brightness->SetRange(0, m_brightnessMax);
    if (m_speed)
        m_speed->SetRange(0, m_speedMax);
}

// ---- modes

void LightPage::BuildLightModeList()
{
    if (!m_list)
        return;
    auto const model = m_host.ModelTables();
    // A failed read is only logged. The list is still built with the layer's defaults.
    if (!m_musicLayer.Load(DialogText(kTextMusicLayer), model->rgbKeyboard))
        std::fprintf(stderr, "tessera: the music layer settings could not be read or stored\n");
    LightModeCatalog const catalog = CheckLightModes(model->lightModes);
    LogLightProblems(catalog.problems);
    std::vector<LightData> const rows = m_editor.Rows(DefaultsFor(catalog, *model));
    m_list->DeleteAllItems();
    int const active = m_editor.ActiveMode();
    // The first row is selected unless the stored active mode appears in the list. With no rows,
    // nothing is selected.
    int selected = rows.empty() ? -1 : 0;
    for (LightData const& row : rows) {
        // A name that reads as a number is looked up as a text id. When the lookup gives an empty
        // text, the stored name itself is shown.
        std::wstring text = DialogText(std::wcstol(row.name.c_str(), nullptr, 10));
        if (text.empty())
            text = row.name;
        int const index = m_list->AddString(text.c_str(), row.mode, 0);
        if (row.mode == active)
            selected = index;
    }
    m_list->SetCurSel(selected);
    // Adding scrolled to the last entry; the active one goes to the top.
    m_list->ScrollToY(std::max(selected, 0) * m_list->GetItemHeight());
    ApplyLightMode();
}

// The result is dropped. A refused mode leaves the page as it was.
void LightPage::ApplyLightMode()
{
    (void)ApplySelected();
}

bool LightPage::ApplySelected()
{
    if (!m_list || m_list->GetCurSel() < 0)
        return false;
    int const mode = static_cast<int>(m_list->GetItemData(m_list->GetCurSel()));
    LightData row;
    // When the editor refuses the mode, the mode, the host and the controls keep their previous
    // state.
    if (!m_editor.Select(mode, row))
        return false; // the page keeps its previous state
    m_mode = mode;
    m_attribute = row.config_func;
    m_host.SetCurrentLightMode(mode);
    // Only the engine bits of the mode's attribute reach the host.
    m_host.SetLightPageFlags(row.config_func & kLightPageEngineBits);
    ShowControls(row);
    m_livePicture.Follow(StreamsLiveFrames(m_attribute), m_pageShown);
    return true;
}

void LightPage::ShowControls(LightData const& row)
{
    m_shown = ControlsFor(row.config_func);
    m_musicControls.Show(m_shown.music, m_shown.screen);
    LightControlValues const values = ValuesFor(row);
    if (m_keyboard) {
        // The picture is put back into light mode before the values are applied. The end of this
        // method switches it to music mode for music and screen modes.
        m_keyboard->SetKeyboardCtrlMode(KBMODE_LIGHT);
        m_keyboard->SetLightSpeed(values.speed);
    }
    // Per-key modes show the brightness slider as well.
    Show(m_brightnessLabel, m_shown.brightness || m_shown.perKey);
    Show(m_brightness, m_shown.brightness || m_shown.perKey);
    if (m_brightness)
        m_brightness->SetProgress(values.brightness);
    Show(m_speedLabel, m_shown.speed);
    Show(m_speed, m_shown.speed);
    if (m_speed)
        m_speed->SetProgress(values.speed);
    Show(m_directionLabel, m_shown.directionLabel);
    bool const directionShown[] = { m_shown.horizontal, m_shown.horizontal, m_shown.vertical, m_shown.vertical };
    // Within each pair, right is checked whenever left is not, and bottom whenever top is not.
    bool const directionChecked[] = { values.leftChecked, !values.leftChecked, values.topChecked, !values.topChecked };
    for (std::size_t i = 0; i < m_directions.size(); ++i) {
        Show(m_directions[i], directionShown[i]);
        if (m_directions[i])
            m_directions[i]->SetControlCheck(directionChecked[i] ? 1 : 0);
    }
    Show(m_colourLabel, m_shown.presetRow || m_shown.gradientRow || m_shown.currentColour || m_shown.freeColour);
    for (int i = 0; i < kColourButtons; ++i) {
        auto const at = static_cast<std::size_t>(i);
        Show(m_presets[at], m_shown.presetRow);
        Show(m_gradients[at], m_shown.gradientRow);
        // A checked index that matches no button leaves the whole row unchecked.
        if (m_presets[at])
            m_presets[at]->SetControlCheck(values.presetChecked == i ? 1 : 0);
        if (m_gradients[at])
            m_gradients[at]->SetControlCheck(values.gradientChecked == i ? 1 : 0);
    }
    Show(m_current, m_shown.currentColour || m_shown.perKey);
    Show(m_multicolour, m_shown.currentColour);
    if (m_multicolour)
        m_multicolour->SetCheck(values.multicolour ? 1 : 0);
    Show(m_palette, m_shown.freeColour);
    for (std::size_t c = 0; c < 3; ++c) {
        Show(m_channelLabels[c], m_shown.freeColour);
        Show(m_channels[c], m_shown.freeColour);
        Show(m_fields[c], m_shown.freeColour);
    }
    for (auto* swatch : m_swatches)
        Show(swatch, m_shown.freeColour);
    ShowColour(values.sliderColour);
    if (m_current)
        m_current->SetColor(values.colour);
    // The picture takes the colour only in current-colour modes that are not per-key, because
    // ShowPerKey handles per-key modes.
    if (m_keyboard && m_shown.currentColour && !m_shown.perKey)
        m_keyboard->SetLightModeColor(row.colorful, static_cast<COLORREF>(values.colour));
    ShowPerKey(m_shown.perKey, row);
    // This runs last so that music mode overrides the light mode set above.
    if (m_shown.music || m_shown.screen)
        if (m_keyboard)
            m_keyboard->SetKeyboardCtrlMode(KBMODE_MUSIC);
}

void LightPage::ShowColour(std::uint32_t colour)
{
    // The same channels set both each slider and its number field, so the two always agree.
    Channels const channels = ChannelsOf(colour);
    int const values[] = { channels.red, channels.green, channels.blue };
    for (std::size_t c = 0; c < 3; ++c) {
        if (m_channels[c])
            m_channels[c]->SetProgress(values[c]);
        if (m_fields[c])
            m_fields[c]->SetTitle(std::to_wstring(values[c]).c_str());
    }
}

}
