#pragma once

#include "lighting/engines/EngineSettings.h"
#include "lighting/engines/LightingEngines.h"
#include "lighting/engines/ScreenLight.h"
#include "lighting/engines/Visualizer.h"

#include <span>

namespace Tessera {

// One entry of a pattern list: the colour pattern and its name's text.
struct MusicPatternEntry {
    int pattern;
    int text;
};

// The foreground list (131) and the background list (135), in their order.
inline constexpr MusicPatternEntry kForegroundPatterns[] { { 9, 106 }, { 13, 107 }, { 14, 108 }, { 17, 109 }, { 19, 110 },
    { 1, 111 }, { 2, 112 }, { 3, 113 }, { 4, 114 }, { 5, 115 }, { 7, 118 } };
inline constexpr MusicPatternEntry kBackgroundPatterns[] { { 0, 117 }, { 1, 111 }, { 2, 112 }, { 3, 113 }, { 4, 114 },
    { 7, 118 }, { 5, 115 }, { 9, 106 }, { 13, 107 }, { 14, 108 }, { 17, 109 }, { 19, 110 } };
// Position of `pattern` in `list`, or 0 when it has none.
int PatternPosition(std::span<MusicPatternEntry const> list, int pattern);

// The amplitude slider (133) and the background brightness slider (137).
inline constexpr int kAmplitudeSliderMax = 100;
inline constexpr int kBrightnessSliderMax = 100;

// The music layer and screen sample time behind the light page's music and
// screen controls: each change is stored first and then handed to the
// engine, which takes it over at its next frame (no pause, no switching the
// engine off and on).
//
// Window thread only.
class MusicLayerEditor {
public:
    // `music` and `screen` may be null (no engines: values are only stored).
    MusicLayerEditor(DeviceDatabase& database, Visualizer* music, ScreenLight* screen);
    // The main window's engines (null: values are only stored).
    MusicLayerEditor(DeviceDatabase& database, LightingEngines* engines)
        : MusicLayerEditor(database, engines ? &engines->Music() : nullptr, engines ? &engines->Screen() : nullptr)
    {
    }

    // Reads (creating it on first use) the selected layer and the sample
    // time and hands them to the engines; false when the layer could not
    // be read (the defaults are used).
    bool Load(std::wstring const& layerWord, bool rgbKeyboard);
    MusicLayerData const& Layer() const { return m_layer; }
    int SampleTime() const { return m_sampleMs; }

    // Each returns false when the value could not be stored (it is still
    // used until the next load).
    [[nodiscard]] bool SetForeground(int pattern);
    [[nodiscard]] bool SetAmplitudeSlider(int position);
    [[nodiscard]] bool SetBackground(int pattern);
    [[nodiscard]] bool SetBackgroundBrightness(int percent);
    [[nodiscard]] bool SetSampleTime(int milliseconds);

private:
    [[nodiscard]] bool StoreAndApply();

    DeviceDatabase& m_database;
    Visualizer* m_music;
    ScreenLight* m_screen;
    MusicLayerData m_layer;
    int m_sampleMs { kDefaultScreenSampleMs };
};

}
