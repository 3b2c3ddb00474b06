#pragma once

#include "profiles/AppRules.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Tessera {

class DeviceDatabase;
class SettingsStore;
struct DesktopWindow;

// The settings value that turns switching with the active application on
// ("1") or off.
inline constexpr wchar_t kAppSwitchSetting[] = L"app_profiles";
bool AppSwitchingOn(SettingsStore& settings);
// False when the settings store could not keep the value.
[[nodiscard]] bool SetAppSwitching(SettingsStore& settings, bool on);

// Every profile's rules, in the order of the profile list.
std::vector<ProfileAppRules> LoadAppRules(DeviceDatabase& database);

// The profile to make current for the active window: std::nullopt when no
// rule and no default profile apply, or when it is current already.
std::optional<int> ProfileToSwitchTo(std::vector<ProfileAppRules> const& profiles, WindowClassName const& window, int current);

// The class hint of a desktop window in the stored text's characters.
WindowClassName ClassNameOf(DesktopWindow const& window);

// One running application the editor offers: the text shown and the name
// that is stored when it is picked (its class name, else its instance name).
struct AppChoice {
    std::wstring text;
    std::wstring name;
    bool operator==(AppChoice const&) const = default;
};
// The desktop's windows as choices: windows of this process (`ownPid`) and
// windows without a class hint left out, one choice per name, by text.
std::vector<AppChoice> AppChoices(std::vector<DesktopWindow> const& windows, long ownPid);

// The editor of one profile's applications: what the dialog shows and
// stores. Nothing is stored before Save. Window thread only.
class AppProfileEditor {
public:
    AppProfileEditor(DeviceDatabase& database, SettingsStore& settings, int profile);

    AppRules const& Rules() const { return m_rules; }
    bool SwitchingOn() const { return m_switching; }

    enum class AddStatus { Added, Invalid, Duplicate, Full };
    // Adds the typed or picked name (cleaned as CleanAppName does).
    [[nodiscard]] AddStatus Add(std::wstring const& typed);
    // Removes the name at `index`; false for no such name.
    bool Remove(std::size_t index);
    void SetDefault(bool isDefault) { m_rules.isDefault = isDefault; }
    void SetSwitching(bool on) { m_switching = on; }

    // Stores the rules (a default profile stops being the default of any
    // other) and the switching setting; false when something could not be
    // stored (it is logged).
    [[nodiscard]] bool Save();

private:
    DeviceDatabase& m_database;
    SettingsStore& m_settings;
    int m_profile;
    AppRules m_rules;
    bool m_switching;
};

}
