#pragma once

#include "app/pagekit/NotificationTable.h"
#include "lighting/engines/MusicLayerEditor.h"

#include <lumoui/Panel.h>

#include <array>

namespace LumoUI {
class MComboBox;
class MControlFont;
class MSlider;
}

namespace Tessera {

// Control ids of the music and screen controls of the light page.
enum MusicControlId : unsigned {
    kIdForegroundLabel = 130,
    kIdForegroundList = 131,
    kIdAmplitudeLabel = 132,
    kIdAmplitudeSlider = 133,
    kIdBackgroundLabel = 134,
    kIdBackgroundList = 135,
    kIdBackgroundBrightnessLabel = 136,
    kIdBackgroundBrightnessSlider = 137,
    kIdSampleTimeLabel = 142,
    kIdSampleTimeList = 143,
};

// Texts of the labels.
enum MusicControlText : int {
    kTextEffect = 3300,
    kTextSensitivity = 3301,
    kTextBackground = 3302,
    kTextBackgroundBrightness = 3303,
    kTextSampleTime = 3304,
    kTextMusicLayer = 101, // the first music layer's name: "<text> 1"
};

// The light page's music controls (foreground and background pattern,
// amplitude, background brightness) and the screen mode's sample time,
// over the MusicLayerEditor. The page hosts them with a few calls: Build in
// its BuildContent, Layout in its LayoutContent, AddNotifications,
// ReloadTexts, Show when a mode is applied.
//
// Window thread only.
class MusicControls {
public:
    explicit MusicControls(MusicLayerEditor& editor);

    void Build(LumoUI::MPanel& panel);
    // Places the controls in a column from the top left of `area`.
    void Layout(LumoUI::CRect area);
    void ReloadTexts();
    void AddNotifications(NotificationTable& table);
    // Shows the music controls for a music mode, the sample time for a
    // screen mode; fills them with the stored values.
    void Show(bool music, bool screen);

    // Failed stores, for the page to tell the user once.
    int FailedStores() const { return m_failedStores; }

private:
    void Fill();
    void Stored(bool ok) { m_failedStores += ok ? 0 : 1; }

    MusicLayerEditor& m_editor;
    int m_failedStores { 0 };
    std::array<LumoUI::MControlFont*, 4> m_labels {};
    LumoUI::MControlFont* m_sampleLabel { nullptr };
    LumoUI::MComboBox* m_foreground { nullptr };
    LumoUI::MComboBox* m_background { nullptr };
    LumoUI::MSlider* m_amplitude { nullptr };
    LumoUI::MSlider* m_brightness { nullptr };
    LumoUI::MComboBox* m_sampleTime { nullptr };
};

}
