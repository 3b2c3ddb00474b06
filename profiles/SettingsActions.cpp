/*
 * Turns the settings page's choices into keyboard commands, stored config values, autostart entry
 * changes and a rebuilt database. Sleep time and key response time are kept as one-digit codes
 * under their config keys: StoredCode reads them back for the lists, and ChangeOption sends a
 * code, stores it and checks it by reading it back. ApplyAutoStart and RestoreProgramDefaults
 * report the state found afterwards rather than whether their own steps succeeded.
 * RestoreProgramDefaults resets the exit mode and autostart first, then closes, deletes and
 * reopens the model's database.
 */
#include "profiles/SettingsActions.h"

#include "device/SettingsCommands.h"
#include "platform/Autostart.h"
#include "platform/SettingsStore.h"
#include "store/DeviceDatabase.h"

#include <cstdio>
#include <string>

namespace Tessera {

namespace {

// Each option's code is written by ChangeOption and read by StoredCode under the same key.
constexpr wchar_t kSleepTimeKey[] = L"sleeptime";
constexpr wchar_t kKeyResponseTimeKey[] = L"key_responsetime";
constexpr wchar_t kExitModeKey[] = L"exit_mode";
// exit_mode 0: the close button asks what to do.
constexpr wchar_t kExitModeAsk[] = L"0";

// Highest code each list offers; valid codes run from 1 up to this, matching kSleepTimeCodes and
// kKeyResponseTimeCodes.
constexpr int kLastSleepTime = 4;
constexpr int kLastKeyResponseTime = 3;

// Adapters with the plain function-pointer type ChangeOption takes, so each option passes its own
// sender.
bool SendSleepTime(HidTransport& keyboard, unsigned char code) { return SetSleepTime(keyboard, code); }
bool SendKeyResponseTime(HidTransport& keyboard, unsigned char code) { return SetKeyResponseTime(keyboard, code); }

}

SettingsActions::SettingsActions(SettingsServices services)
    : m_services(std::move(services))
{
}

// Only a one-character value from 1 to last is accepted: "3" with last 4 gives 3, while "0", "5",
// "12" or a missing key give std::nullopt.
std::optional<int> SettingsActions::StoredCode(wchar_t const* key, int last)
{
    std::wstring value;
    if (!m_services.database.GetConfigValue(key, value) || value.size() != 1)
        return std::nullopt;
    // A non-digit lands outside 1..last here, e.g. 'a' gives 49, and is refused below.
    int code = value[0] - L'0';
    if (code < 1 || code > last)
        return std::nullopt;
    return code;
}

std::optional<int> SettingsActions::StoredSleepTime() { return StoredCode(kSleepTimeKey, kLastSleepTime); }

std::optional<int> SettingsActions::StoredKeyResponseTime()
{
    return StoredCode(kKeyResponseTimeKey, kLastKeyResponseTime);
}

// A failed send is only logged and the code is still stored; success means the stored text reads
// back equal to the decimal code, e.g. code 2 must read back as "2".
bool SettingsActions::ChangeOption(wchar_t const* key, int code, int last, bool (*send)(HidTransport&, unsigned char))
{
    if (code < 1 || code > last)
        return false;
    if (!send(m_services.keyboard, static_cast<unsigned char>(code)))
        std::fprintf(stderr, "tessera: the keyboard did not take %ls %d\n", key, code);
    // An update of a row that is not there succeeds without storing
    // anything: the value is read back.
    std::wstring stored;
    if (!m_services.database.SetConfigValue(key, std::to_wstring(code)) || !m_services.database.GetConfigValue(key, stored)
        || stored != std::to_wstring(code)) {
        std::fprintf(stderr, "tessera: %ls %d could not be stored\n", key, code);
        return false;
    }
    return true;
}

bool SettingsActions::ChangeSleepTime(int code) { return ChangeOption(kSleepTimeKey, code, kLastSleepTime, SendSleepTime); }

bool SettingsActions::ChangeKeyResponseTime(int code)
{
    return ChangeOption(kKeyResponseTimeKey, code, kLastKeyResponseTime, SendKeyResponseTime);
}

bool SettingsActions::IsAutoStartOn() const { return IsAutostartEntryPresent(m_services.autostartEntry); }

// The write or removal result is only logged; the return value is a fresh check, so a failed
// removal of an existing entry still returns true.
bool SettingsActions::ApplyAutoStart(bool on)
{
    bool done = on ? WriteAutostartEntry(m_services.autostartEntry, m_services.deviceName, m_services.program)
                   : RemoveAutostartEntry(m_services.autostartEntry);
    if (!done)
        std::fprintf(stderr, "tessera: the autostart entry %ls could not be %s\n", m_services.autostartEntry.c_str(),
            on ? "written" : "removed");
    return IsAutoStartOn();
}

void SettingsActions::ResetProfileKeys(int profile) { m_services.database.DeleteProfileKeyMacroData(profile); }

// A system language that is neither of the two offered constants keeps currentLanguage.
int SettingsActions::LanguageAfterRestore(int systemLanguage, int currentLanguage)
{
    return systemLanguage == kLanguageChineseSimplified || systemLanguage == kLanguageEnglish ? systemLanguage : currentLanguage;
}

// The exit mode and autostart are reset even when no model is chosen; in that case the result only
// reports whether the current database is open.
bool SettingsActions::RestoreProgramDefaults(std::wstring const& modelName)
{
    SetRegString(m_services.settings, kExitModeKey, kExitModeAsk);
    (void)ApplyAutoStart(false);
    DeviceDatabase& database = m_services.database;
    if (modelName.empty())
        return database.IsOpened();
    // The file is closed before it is deleted: on Linux deleting an open
    // file succeeds, and the connection would go on writing to a ghost.
    database.CloseDatabase();
    if (!database.DeleteDatabaseFile(m_services.dataFolder, modelName))
        std::fprintf(stderr, "tessera: the database of %ls could not be deleted\n", modelName.c_str());
    // A failed deletion is only logged; the result depends on the reopen alone.
    return database.OpenDatabase(m_services.dataFolder, modelName);
}

}
