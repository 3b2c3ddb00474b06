#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"
#include "lighting/KeyColorSource.h"
#include "lighting/LightModeCatalog.h"
#include "lighting/LightModeEditor.h"
#include "lighting/LightModeRules.h"
#include "lighting/page/LivePicture.h"
#include "lighting/page/MusicControls.h"

#include <lumoui/ImageList.h>
#include <lumoui/KeyboardCtrl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace LumoUI {
class CCheckButton;
class CColorButton;
class CirclePalette;
class CRadioButton;
class DListBox;
class MButton;
class MComboBox;
class MEdit;
class MSlider;
}

namespace Tessera {

// Control ids of the light page.
enum LightPageControl : unsigned {
    kIdLightModeList = 75,
    kIdLightPicture = 76,
    kIdBrightnessLabel = 78,
    kIdBrightnessSlider = 79,
    kIdSpeedLabel = 80,
    kIdSpeedSlider = 81,
    kIdDirectionLabel = 82,
    kIdDirectionLeft = 83,
    kIdDirectionRight = 84,
    kIdDirectionTop = 85,
    kIdDirectionBottom = 86,
    kIdColourLabel = 87,
    kIdFirstPreset = 88,   // 88-95
    kIdFirstGradient = 97, // 97-104
    kIdColourSetList = 105,
    kIdColourSetApply = 106,
    kIdCurrentColour = 107,
    kIdMulticolour = 108,
    kIdPalette = 111,
    kIdFirstChannelLabel = 112, // 112-114
    kIdFirstChannelSlider = 115, // 115-117
    kIdFirstChannelField = 118,  // 118-120
    kIdFirstSwatch = 121,        // 121-129
};

// Texts of the light page.
enum LightPageText : int {
    kTextBrightness = 82,
    kTextSpeed = 83,
    kTextDirection = 85,
    kTextColourSet = 86,
    kTextColourSetSave = 87,
    kTextColour = 89,
    kTextMulticolour = 90,
};

// Light page flags the worker reads (the current mode's engines).
inline constexpr int kLightPageEngineBits = kAttributeMusic | kAttributeScreen;

// The page of light modes, their controls and per-key colours: a thin layer
// over the lighting logic (LightModeEditor, LightModeRules, KeyColorSets).
// Every change is stored first; then the page publishes the selection the
// worker reads and queues the light write. Window thread only.
class LightPage final : public PageController {
public:
    explicit LightPage(PageHost& host);

    void ReloadTexts() override;
    void AddNotifications(NotificationTable& table) override;
    void ReloadFromStore() override { BuildLightModeList(); }
    void ClearKeyboardPicture() override;
    void SetKeyboardPicture(LumoUI::CRect rect, std::wstring const& image) override;
    void AddKeyItem(KeyItem const& item) override;

    // The mode list from the light rows (created from the layout on first
    // use); selects the active mode and applies it. Run when the page is shown.
    void BuildLightModeList();
    // Shows the selected mode's controls and values and makes it the active mode.
    void ApplyLightMode();
    // The slider maxima of the loaded layout; unusable ones fall back.
    void SetSliderLimits(int brightnessMax, int speedMax);
    // The colours of the picture's keys (window thread).
    std::size_t CopyKeyColors(std::span<KeyColor> out);
    // The tab bar shows or hides the page: the picture follows the live
    // colours only while the page is shown.
    void SetPageShown(bool shown);

    // ---- state, for tests
    int CurrentMode() const { return m_mode; }
    LightControls const& Shown() const { return m_shown; }
    LumoUI::KeyboardCtrl* Picture() const { return m_keyboard; }
    bool FollowsLiveColours() const { return m_livePicture.Running(); }

private:
    void BuildContent(LumoUI::MPanel& panel) override;
    void LayoutContent(LumoUI::CRect area) override;
    void BuildColourControls(LumoUI::MPanel& panel);
    // ApplyLightMode; false when no mode could be applied.
    [[nodiscard]] bool ApplySelected();
    void ShowControls(LightData const& row);
    void ShowPerKey(bool perKey, LightData const& row);
    void ShowColour(std::uint32_t colour);

    // Handlers.
    void OnModeSelected();
    // `send`/`wait`: false while a control is dragged (the value is stored
    // and the light write waits for the release, or goes without the wait
    // dialog, which would take the drag away).
    void OnValue(LightField field, int value, bool send);
    void OnMulticolour(bool on, bool byBox);
    void OnChannel(bool released);
    void OnChannelField(int channel);
    void OnFreeColour(std::uint32_t colour, bool wait);
    void SetLightColour(std::uint32_t colour, bool wait);
    void OnPainted();
    void OnColourSet();
    void QueueLightWrite(bool wait);

    PageHost& m_host;
    LightModeEditor m_editor;
    MusicLayerEditor m_musicLayer;
    MusicControls m_musicControls { m_musicLayer };
    LivePicture m_livePicture;
    bool m_pageShown { false };
    int m_mode { 0 };
    int m_attribute { 0 };
    LightControls m_shown;
    int m_brightnessMax { kFallbackLightLevelMax };
    int m_speedMax { kFallbackLightLevelMax };

    LumoUI::CRect m_area; // the page's place below its title
    LumoUI::MImageList m_listIcons;
    LumoUI::DListBox* m_list { nullptr };
    LumoUI::KeyboardCtrl* m_keyboard { nullptr };
    std::vector<LumoUI::MControl*> m_texts; // labels whose text comes from the language file
    LumoUI::MSlider* m_brightness { nullptr };
    LumoUI::MSlider* m_speed { nullptr };
    std::array<LumoUI::CRadioButton*, 4> m_directions {};
    std::array<LumoUI::CColorButton*, kColourButtons> m_presets {};
    std::array<LumoUI::CColorButton*, kColourButtons> m_gradients {};
    LumoUI::CColorButton* m_current { nullptr };
    LumoUI::CCheckButton* m_multicolour { nullptr };
    LumoUI::CirclePalette* m_palette { nullptr };
    std::array<LumoUI::MControl*, 3> m_channelLabels {};
    std::array<LumoUI::MSlider*, 3> m_channels {};
    std::array<LumoUI::MEdit*, 3> m_fields {};
    std::array<LumoUI::CColorButton*, kSwatches> m_swatches {};
    LumoUI::MComboBox* m_sets { nullptr };
    LumoUI::MButton* m_setApply { nullptr };
    LumoUI::MControl* m_directionLabel { nullptr };
    LumoUI::MControl* m_colourLabel { nullptr };
    LumoUI::MControl* m_brightnessLabel { nullptr };
    LumoUI::MControl* m_speedLabel { nullptr };
};

}
