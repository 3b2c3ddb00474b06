/*
 * Prepares the process before the main window opens. It settles the device name, claims the single
 * instance under that name and stops early when another process holds it. It then settles the
 * language against the shipped language files, installs the device's settings store, hands the
 * program's module to the toolkit and creates the data folder's "db" folder. RunStartup takes its
 * system hooks as a parameter; SystemStartupServices supplies the real ones. The device name must
 * come first, because it names both the instance and the settings store.
 */
#include "app/Startup.h"

#include "config/DescriptionFile.h"
#include "config/LanguageFile.h"
#include "platform/IniSettingsStore.h"
#include "platform/Paths.h"
#include "platform/UiLanguage.h"
#include "platform/UnixSingleInstance.h"

#include <lumoui/Manager.h>

#include <dlfcn.h>

namespace Tessera {

StartupServices SystemStartupServices()
{
    StartupServices services;
    services.appFolder = GetAppFolder(false);
    services.makeInstance = [](std::wstring const& name) { return std::make_unique<UnixSingleInstance>(name); };
    services.systemLanguage = [] { return GetUserDefaultUILanguage(); };
    return services;
}

std::wstring SettleDeviceName(std::wstring const& appFolder)
{
    if (auto name = ReadSoftwareName(DescriptionFilePath(appFolder)))
        LumoUI::Manager::SetDeviceName(*name);
    return LumoUI::Manager::GetDeviceName();
}

StartupResult RunStartup(StartupServices const& services)
{
    StartupResult result;
    result.appFolder = services.appFolder;
    // Later paths are built by appending to this folder, so it must end in '/': "/opt/tessera"
    // becomes "/opt/tessera/", and an empty folder becomes "/".
    if (result.appFolder.empty() || result.appFolder.back() != L'/')
        result.appFolder += L'/';
    result.deviceName = SettleDeviceName(services.appFolder);

    result.instance = services.makeInstance(result.deviceName);
    // A secondary start returns before any settings store is installed, so its result carries only
    // the device name, the program folder and the instance.
    if (result.instance->Claim() == SingleInstance::Role::Secondary) {
        result.anotherInstance = true;
        return result;
    }

    auto store = IniSettingsStore::ForDevice(result.deviceName);
    result.settingsFile = store->Path();
    // Only languages with a language file are shown (and stored).
    result.languageId = SettleLanguage(*store, services.systemLanguage(),
        [&](int wanted) { return ShippedLanguageId(result.appFolder, wanted); });
    // The store is moved only after SettleLanguage has finished with it, since that call takes it
    // by reference.
    InstallSettingsStore(std::move(store));

    // The program's own module, for callers that look symbols up in it.
    LumoUI::Manager::SetInstance(::dlopen(nullptr, RTLD_LAZY));

    result.dataFolder = GetDataFolder(result.deviceName);
    // A folder that cannot be created is reported in databaseFolderReady, and start-up still
    // completes.
    result.databaseFolderReady = CreateDirectoryPath(result.dataFolder + L"db");
    return result;
}

}
