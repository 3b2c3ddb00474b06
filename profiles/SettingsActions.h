#pragma once

#include "config/LanguageFile.h"

#include <optional>
#include <string>

namespace Tessera {

class DeviceDatabase;
class HidTransport;
class SettingsStore;

// The item data of the settings page's lists as stored and sent.
inline constexpr int kSleepTimeCodes[] = { 1, 2, 3, 4 };
inline constexpr int kKeyResponseTimeCodes[] = { 1, 2, 3 };
inline constexpr int kDefaultSleepTime = 1;
inline constexpr int kDefaultKeyResponseTime = 1;

// What the settings operations work on.
struct SettingsServices {
    DeviceDatabase& database;
    SettingsStore& settings;
    HidTransport& keyboard;
    std::wstring dataFolder;     // with a trailing '/'
    std::wstring autostartEntry; // AutostartEntryPath of the device name
    std::wstring deviceName;
    std::wstring program;        // the program file the autostart entry starts
};

// The program and keyboard options of the settings page, without a window.
// Window thread (the keyboard options go straight to the keyboard from there;
// the transport serialises with the worker).
class SettingsActions {
public:
    explicit SettingsActions(SettingsServices services);

    // The stored codes when they are ones the lists offer; std::nullopt leaves
    // the list as it is.
    std::optional<int> StoredSleepTime();
    std::optional<int> StoredKeyResponseTime();

    // Sends the code to the keyboard, then stores it whatever the keyboard
    // answered (the value reaches a keyboard linked later with the next
    // restore from the database). A code the list does not offer is refused.
    bool ChangeSleepTime(int code);
    bool ChangeKeyResponseTime(int code);

    // Whether the autostart entry is there.
    bool IsAutoStartOn() const;
    // Writes or removes the entry; returns whether it is there afterwards
    // (the tick follows the file, also when writing failed).
    bool ApplyAutoStart(bool on);

    // Every key of `profile`, on both layers, back to its default function.
    void ResetProfileKeys(int profile);

    // The language restore-defaults chooses: the system's when the page
    // offers it, else the one shown now.
    static int LanguageAfterRestore(int systemLanguage, int currentLanguage);

    // The program-side part of restoring defaults: the close behaviour is
    // asked again, the autostart entry goes, and the model's database file is
    // closed, deleted and made anew (`modelName` empty: no keyboard chosen,
    // the database stays). Returns whether the database is open afterwards.
    bool RestoreProgramDefaults(std::wstring const& modelName);

private:
    std::optional<int> StoredCode(wchar_t const* key, int last);
    bool ChangeOption(wchar_t const* key, int code, int last, bool (*send)(HidTransport&, unsigned char));

    SettingsServices m_services;
};

}
