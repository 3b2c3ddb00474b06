/*
 * Keeps the music layer and the screen sample time in step between the database and the engines.
 * Load reads both values and hands them to whichever engines are present. Each setter changes the
 * held layer, gives its look to the music engine and only then stores it, so the engine uses the
 * value even when storing fails.
 */
#include "lighting/engines/MusicLayerEditor.h"

#include <algorithm>

namespace Tessera {

// Linear search where the first match wins. A pattern in neither list gives 0, the list's first
// entry, so an unknown stored pattern still selects something.
int PatternPosition(std::span<MusicPatternEntry const> list, int pattern)
{
    auto const found = std::find_if(list.begin(), list.end(), [pattern](auto const& e) { return e.pattern == pattern; });
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

MusicLayerEditor::MusicLayerEditor(DeviceDatabase& database, Visualizer* music, ScreenLight* screen)
    : m_database(database)
    , m_music(music)
    , m_screen(screen)
{
}

bool MusicLayerEditor::Load(std::wstring const& layerWord, bool rgbKeyboard)
{
    // The layer's read result is returned, but the sample time and both engines are updated
    // whatever it is.
    bool const read = LoadMusicLayer(m_database, layerWord, rgbKeyboard, m_layer);
    m_sampleMs = LoadScreenSampleTime(m_database);
    if (m_music)
        m_music->SetLook(LookOfLayer(m_layer));
    if (m_screen)
        m_screen->SetSampleTime(m_sampleMs);
    return read;
}

bool MusicLayerEditor::StoreAndApply()
{
    if (m_music)
        m_music->SetLook(LookOfLayer(m_layer));
    return StoreMusicLayer(m_database, m_layer);
}

bool MusicLayerEditor::SetForeground(int pattern)
{
    m_layer.foremode = pattern;
    return StoreAndApply();
}

bool MusicLayerEditor::SetAmplitudeSlider(int position)
{
    // The position is clamped to 0…100 before conversion, so an out-of-range slider stores the
    // gain of its nearer end.
    m_layer.fore_amplitude = GainOfSliderPosition(std::clamp(position, 0, kAmplitudeSliderMax));
    return StoreAndApply();
}

bool MusicLayerEditor::SetBackground(int pattern)
{
    m_layer.backmode = pattern;
    return StoreAndApply();
}

bool MusicLayerEditor::SetBackgroundBrightness(int percent)
{
    m_layer.backb_right = std::clamp(percent, 0, kBrightnessSliderMax);
    return StoreAndApply();
}

bool MusicLayerEditor::SetSampleTime(int milliseconds)
{
    // CheckedScreenSampleTime returns the default for any time that is not offered. For example,
    // 50 gives 33 ≠ 50, so the call returns false and leaves the held time, the engine and the
    // database unchanged.
    if (CheckedScreenSampleTime(milliseconds) != milliseconds)
        return false; // entries without data change nothing
    m_sampleMs = milliseconds;
    if (m_screen)
        m_screen->SetSampleTime(milliseconds);
    return StoreScreenSampleTime(m_database, milliseconds);
}

}
