// The main window's side of the scripting command line: a profile or light
// request from `tessera --select-profile` / `--set-light-mode`, checked
// against the database of the keyboard in use and handed to the worker.
#include "app/KeyboardDlg.h"

#include "device/DeviceTaskQueue.h"
#include "keys/page/KeysPage.h"
#include "platform/ScriptMessages.h"
#include "store/DeviceDatabase.h"

#include <cstdio>

namespace Tessera {

void KeyboardDlg::OnSelectProfileRequest(int profile)
{
    auto& database = m_services.database;
    std::wstring name;
    if (!database.GetProfileName(profile, name)) {
        std::fprintf(stderr, "tessera: a script asked for profile %d, which the keyboard in use does not have\n", profile);
        return;
    }
    // The key page makes it current as a click on its row does, so the
    // profile list shows it.
    auto* keys = dynamic_cast<KeysPage*>(m_frame.PageForPicture(kPageKeys));
    if (!keys || !keys->SwitchToProfile(profile))
        std::fprintf(stderr, "tessera: profile %d could not be made the current one\n", profile);
}

void KeyboardDlg::OnSetLightModeRequest(int mode, LumoUI::LPARAM levels)
{
    // Light settings are kept under one light profile for every key profile.
    auto& database = m_services.database;
    int const profile = kLightProfile;
    auto decoded = DecodeLightLevels(levels);
    LightData light;
    if (!decoded || !database.GetLightData(profile, mode, light)) {
        std::fprintf(stderr, "tessera: a script asked for light effect %d, which light profile %d does not have\n", mode, profile);
        return;
    }
    light.brightness = decoded->brightness.value_or(light.brightness);
    light.speed = decoded->speed.value_or(light.speed);
    if ((decoded->brightness || decoded->speed) && !database.UpdateLightData(profile, mode, light))
        std::fprintf(stderr, "tessera: the light levels of effect %d could not be stored\n", mode);
    if (!database.SetActiveLightMode(profile, mode))
        std::fprintf(stderr, "tessera: light effect %d could not be stored as the active one\n", mode);
    SetCurrentLightMode(mode);
    QueueTask(kTaskWriteLightMode);
    Invalidate();
}

}
