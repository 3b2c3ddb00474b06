#pragma once

#include "lighting/engines/ScreenLight.h"
#include "lighting/engines/Visualizer.h"
#include "store/DeviceDatabase.h"

#include <string>

namespace Tessera {

// The music layer as the engine uses it, and the amplitude slider (133),
// which shows the layer's gain divided by 5.
inline constexpr int kAmplitudePerSliderStep = 5;
MusicLook LookOfLayer(MusicLayerData const& layer);
inline int AmplitudeSliderPosition(int gain) { return gain / kAmplitudePerSliderStep; }
inline int GainOfSliderPosition(int position) { return position * kAmplitudePerSliderStep; }

// The selected music layer; the first one is created when there is none
// (named `layerWord` + " 1", foreground 17 on an RGB keyboard, else 1).
// Returns false when it cannot be read (the defaults are then in `out`).
[[nodiscard]] bool LoadMusicLayer(DeviceDatabase& database, std::wstring const& layerWord, bool rgbKeyboard, MusicLayerData& out);
// Stores the layer's values (device index always 0); a failed write is
// logged by the database and reported here.
[[nodiscard]] bool StoreMusicLayer(DeviceDatabase& database, MusicLayerData layer);

// The screen sample time (combo 143), stored in the settings table.
inline constexpr wchar_t kScreenSampleTimeKey[] = L"screen_sample_time";
int LoadScreenSampleTime(DeviceDatabase& database);
// Stores only the offered times (33, 66, 99 ms); returns false otherwise
// or when the write failed.
[[nodiscard]] bool StoreScreenSampleTime(DeviceDatabase& database, int milliseconds);

}
