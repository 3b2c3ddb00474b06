/*
 * Connects the stored profile rules to the desktop: the switching setting in the settings store,
 * each profile's rules parsed from its database text, the profile chosen for the active window,
 * and the running applications the editor offers. AppProfileEditor loads one profile's rules when
 * it is built and changes them only in memory. Save writes the rules and the setting together.
 */
#include "profiles/AppProfiles.h"

#include "platform/ActiveWindowWatcher.h"
#include "platform/SettingsStore.h"
#include "platform/base/Utf8.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include <cstdio>

namespace Tessera {

// Only the value 1 turns switching on.
bool AppSwitchingOn(SettingsStore& settings) { return GetRegInt(settings, kAppSwitchSetting) == 1; }

bool SetAppSwitching(SettingsStore& settings, bool on)
{
    // The store is created first when it does not exist yet; if creating it fails, the write
    // fails.
    if (settings.Probe() == SettingsStore::State::Missing && !settings.Create())
        return false;
    return settings.WriteValue(kAppSwitchSetting, on ? L"1" : L"0");
}

std::vector<ProfileAppRules> LoadAppRules(DeviceDatabase& database)
{
    std::vector<ProfileData> rows;
    database.LoadProfiles(rows);
    std::vector<ProfileAppRules> rules;
    rules.reserve(rows.size());
    for (ProfileData const& row : rows)
        rules.push_back({ row.profile, AppRules::Parse(row.app) });
    return rules;
}

std::optional<int> ProfileToSwitchTo(std::vector<ProfileAppRules> const& profiles, WindowClassName const& window, int current)
{
    std::optional<int> chosen = ProfileForWindow(profiles, window);
    // A std::nullopt choice never equals an int, so it passes through unchanged.
    if (chosen == current)
        return std::nullopt;
    return chosen;
}

WindowClassName ClassNameOf(DesktopWindow const& window)
{
    return { Utf8ToWideReplacing(window.instance), Utf8ToWideReplacing(window.className) };
}

std::vector<AppChoice> AppChoices(std::vector<DesktopWindow> const& windows, long ownPid)
{
    std::vector<AppChoice> choices;
    for (DesktopWindow const& window : windows) {
        // An ownPid of 0 keeps every window.
        if (ownPid != 0 && window.pid == ownPid)
            continue;
        WindowClassName const name = ClassNameOf(window);
        // The class name is preferred, and the instance name is used when the class name is empty:
        // instance "editor" with class "Editor" stores "Editor".
        auto stored = CleanAppName(name.className.empty() ? name.instance : name.className);
        if (!stored)
            continue;
        // Names are compared ignoring case, so the first window of an application decides the
        // title shown.
        bool const known = std::any_of(choices.begin(), choices.end(), [&](AppChoice const& c) { return SameAppName(c.name, *stored); });
        if (known)
            continue;
        std::wstring title = Utf8ToWideReplacing(window.title);
        choices.push_back({ title.empty() ? *stored : *stored + L" \u2014 " + title, *stored });
    }
    // Sorted by the code units of the shown text, so the order is case-sensitive.
    std::sort(choices.begin(), choices.end(), [](AppChoice const& a, AppChoice const& b) { return a.text < b.text; });
    return choices;
}

AppProfileEditor::AppProfileEditor(DeviceDatabase& database, SettingsStore& settings, int profile)
    : m_database(database)
    , m_settings(settings)
    , m_profile(profile)
    , m_switching(AppSwitchingOn(settings))
{
    for (ProfileAppRules const& entry : LoadAppRules(database)) {
        // Should two entries carry the same profile, the last one's rules are kept.
        if (entry.profile == profile)
            m_rules = entry.rules;
    }
}

AppProfileEditor::AddStatus AppProfileEditor::Add(std::wstring const& typed)
{
    auto name = CleanAppName(typed);
    if (!name)
        return AddStatus::Invalid;
    if (m_rules.Contains(*name))
        return AddStatus::Duplicate;
    if (m_rules.apps.size() >= AppRules::kMaxApps)
        return AddStatus::Full;
    m_rules.apps.push_back(std::move(*name));
    return AddStatus::Added;
}

bool AppProfileEditor::Remove(std::size_t index)
{
    if (index >= m_rules.apps.size())
        return false;
    m_rules.apps.erase(m_rules.apps.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool AppProfileEditor::Save()
{
    bool stored = true;
    if (m_rules.isDefault) {
        // Each entry is a copy, so its default flag can be cleared before it is serialized back
        // while the other profiles' names are kept.
        for (ProfileAppRules entry : LoadAppRules(m_database)) {
            if (entry.profile == m_profile || !entry.rules.isDefault)
                continue;
            entry.rules.isDefault = false;
            // &= keeps storing the remaining profiles after a failed write and remembers the
            // failure.
            stored &= m_database.SetProfileApp(entry.profile, entry.rules.Serialize());
        }
    }
    stored &= m_database.SetProfileApp(m_profile, m_rules.Serialize());
    if (!stored)
        std::fprintf(stderr, "tessera: the applications of profile %d could not be stored\n", m_profile);
    // The switching setting is written even when storing the rules failed.
    if (!SetAppSwitching(m_settings, m_switching)) {
        std::fprintf(stderr, "tessera: the setting to switch profiles with the active application could not be stored\n");
        stored = false;
    }
    return stored;
}

}
