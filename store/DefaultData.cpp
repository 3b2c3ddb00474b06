/*
 * Fills a database with its starting content: three numbered profiles with the default settings
 * and lit keys, the light modes of a device family, and a first music layer. The light and music
 * functions add rows only when none exist, so running them again changes nothing.
 */
#include "store/DefaultData.h"

#include "store/DeviceDatabase.h"

#include "device/DeviceFamilyRules.h"

#include <array>

namespace Tessera {

namespace {

// W, A, S, D and the four arrows in HID keyboard usages.
constexpr std::array<int, 8> kDefaultLitKeys { 26, 4, 22, 7, 82, 80, 81, 79 };
constexpr int kWhite = 0xFFFFFF;
constexpr int kRgbMusicForemode = 17;
constexpr int kSingleColourMusicForemode = 1;

// Example: word L"Profile" and number 2 give L"Profile 2".
ProfileData NamedProfile(std::wstring const& word, int number)
{
    ProfileData profile;
    profile.name = word + L" " + std::to_wstring(number);
    return profile;
}

}

void CreateDefaultProfiles(DeviceDatabase& database, std::wstring const& profileWord)
{
    // The default settings are inserted after the first profile; the first profile's returned id
    // is made the active profile.
    int first = database.AddProfile(NamedProfile(profileWord, 1));
    database.InsertDefaultConfig();
    CreateDefaultKeyLights(database, 1);
    database.AddProfile(NamedProfile(profileWord, 2));
    CreateDefaultKeyLights(database, 2);
    database.AddProfile(NamedProfile(profileWord, 3));
    database.SetActiveProfile(first);
    CreateDefaultKeyLights(database, 3);
}

// Eight entries, each colour 0xFFFFFF, under kKeyLightSetId for `profile`; the eight codes are
// listed with kDefaultLitKeys.
void CreateDefaultKeyLights(DeviceDatabase& database, int profile)
{
    std::vector<KeyLightData> keys;
    for (int code : kDefaultLitKeys) {
        KeyLightData& key = keys.emplace_back();
        key.profile = profile;
        key.light_id = kKeyLightSetId;
        key.key_code = code;
        key.key_rgb = kWhite;
    }
    database.DeleteKeyLightData();
    database.SaveKeyLightData(keys);
}

void CreateDefaultLightData(DeviceDatabase& database, LightDefaults const& defaults)
{
    // Any existing row for kLightProfile leaves the modes untouched.
    if (database.CountLightData(kLightProfile) >= 1)
        return;
    for (LightData const& mode : defaults.modes) {
        LightData row;
        row.profile = kLightProfile;
        row.name = mode.name;
        row.mode = mode.mode;
        row.brightness = defaults.defaultBrightness;
        row.speed = defaults.defaultSpeed;
        // The direction comes from the family rules of the device type.
        row.direction = FamilyRulesFor(defaults.deviceType).rightDirection;
        row.colorful = 1;
        row.colorindex = 7;
        row.color_value = 255;
        row.config_func = mode.config_func;
        database.AddLightData(row);
    }
    database.SetActiveLightMode(kLightProfile, defaults.defaultMode);
}

int CreateDefaultMusicLayer(DeviceDatabase& database, std::wstring const& layerWord, bool rgbKeyboard)
{
    if (database.CountMusicLayers() < 1) {
        // Added only when no layer exists, named "<word> 1"; the foremode depends on whether the
        // keyboard is RGB.
        database.AddMusicLayer(layerWord + L" 1", rgbKeyboard ? kRgbMusicForemode : kSingleColourMusicForemode);
        database.SelectMusicLayer();
    }
    // The selected layer is returned whether or not one was just added.
    return database.GetSelectedMusicLayer();
}

}
