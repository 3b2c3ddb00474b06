/*
 * Loads and stores, through DeviceDatabase, the music layer and the screen sample time that the
 * engines use. Loading falls back to fixed defaults when the stored value is missing or
 * unreadable.
 */
#include "lighting/engines/EngineSettings.h"

#include "store/DefaultData.h"

namespace Tessera {

namespace {

constexpr int kLayerId = 1;
constexpr int kRgbForeground = 17;
constexpr int kSingleColourForeground = 1;
constexpr int kDefaultAmplitude = 300;
constexpr int kDefaultBackgroundBrightness = 100;

}

MusicLook LookOfLayer(MusicLayerData const& layer)
{
    return { layer.foremode, layer.backmode, layer.backb_right, layer.fore_amplitude };
}

bool LoadMusicLayer(DeviceDatabase& database, std::wstring const& layerWord, bool rgbKeyboard, MusicLayerData& out)
{
    // out holds the defaults before any database call, so a failed read still returns usable
    // values. The keyboard kind picks the foreground mode.
    out = {};
    out.layer_id = kLayerId;
    out.profile = 1;
    out.foremode = rgbKeyboard ? kRgbForeground : kSingleColourForeground;
    out.fore_amplitude = kDefaultAmplitude;
    out.backb_right = kDefaultBackgroundBrightness;
    int const selected = CreateDefaultMusicLayer(database, layerWord, rgbKeyboard);
    MusicLayerData stored;
    // A selection of zero or less means no layer could be selected or created.
    if (selected <= 0 || !database.GetMusicLayer(selected, stored))
        return false;
    out = stored;
    return true;
}

bool StoreMusicLayer(DeviceDatabase& database, MusicLayerData layer)
{
    layer.deviceindex = 0;
    return database.UpdateMusicLayer(layer);
}

int LoadScreenSampleTime(DeviceDatabase& database)
{
    std::wstring value;
    if (!database.GetConfigValue(kScreenSampleTimeKey, value))
        return kDefaultScreenSampleMs;
    // stoi throws on text that is not a number or is out of range, and either case falls back to
    // the default.
    try {
        return CheckedScreenSampleTime(std::stoi(value));
    } catch (...) {
        return kDefaultScreenSampleMs;
    }
}

bool StoreScreenSampleTime(DeviceDatabase& database, int milliseconds)
{
    // A time that CheckedScreenSampleTime would change is refused, not stored in its changed form.
    if (CheckedScreenSampleTime(milliseconds) != milliseconds)
        return false;
    return database.StoreConfigValue(kScreenSampleTimeKey, std::to_wstring(milliseconds));
}

}
