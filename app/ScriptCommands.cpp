/*
 * Carries out the command-line actions that need no window. The models come from the description
 * file, each model's device database under the data folder is opened, and the action either prints
 * results or sends a request to the running instance through context.send. Profile numbers belong
 * to a model, so export picks the most recently used model that has the number, and import targets
 * the most recently used model. Each action writes to context.out or context.err and returns
 * kExitDone, kExitRefused or kExitUsage.
 */
#include "app/ScriptCommands.h"

#include "config/DescriptionFile.h"
#include "platform/PathText.h"
#include "platform/ScriptMessages.h"
#include "platform/base/PathText.h"
#include "profiles/ProfileFile.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include <filesystem>

namespace Tessera {

namespace {

struct StoredProfile {
    std::wstring model;
    ProfileData profile;
    bool active { false };
};

// The profiles of every model with a database; no database is made.
std::vector<StoredProfile> StoredProfiles(ScriptContext const& context)
{
    std::vector<StoredProfile> found;
    auto description = ReadDescriptionFile(DescriptionFilePath(context.appFolder), nullptr, nullptr);
    for (auto const& model : description.models) {
        // The error_code forms make a failed file check read as false instead of throwing.
        std::error_code error;
        // Checking the file first keeps OpenDatabase from running for a model that has no
        // database.
        if (!std::filesystem::is_regular_file(DeviceDatabase::DatabaseFilePath(context.dataFolder, model.name), error))
            continue;
        DeviceDatabase database;
        if (!database.OpenDatabase(context.dataFolder, model.name))
            continue;
        std::vector<ProfileData> profiles;
        database.LoadProfiles(profiles);
        // Each profile is marked active by comparing it with its own model's active number.
        int const active = database.GetActiveProfile();
        for (auto const& profile : profiles)
            found.push_back({ model.name, profile, profile.profile == active });
    }
    return found;
}

int ListProfiles(ScriptContext const& context)
{
    auto profiles = StoredProfiles(context);
    // An empty list is still a success; only the note goes to context.err.
    if (profiles.empty())
        context.err << "tessera: no profiles are stored yet; they appear once Tessera has met a keyboard\n";
    for (auto const& entry : profiles) {
        // Writes one tab-separated line per profile: model, number, name, then "active" for the
        // active one.
        context.out << ToNativePath(entry.model) << '\t' << entry.profile.profile << '\t'
                    << ToNativePath(entry.profile.name) << (entry.active ? "\tactive" : "") << '\n';
    }
    return kExitDone;
}

int Send(ScriptContext const& context, InstanceMessage const& message, char const* option)
{
    switch (context.send(message)) {
    case SingleInstance::SendResult::Delivered:
        return kExitDone;
    case SingleInstance::SendResult::NoInstance:
        context.err << "tessera: Tessera is not running; " << option
                    << " works through the running Tessera, which holds the keyboard: start it first\n";
        return kExitRefused;
    case SingleInstance::SendResult::Failed:
        break;
    }
    context.err << "tessera: the running Tessera did not take the request\n";
    return kExitRefused;
}

int SelectProfile(CommandLine const& line, ScriptContext const& context)
{
    auto profiles = StoredProfiles(context);
    bool known = false;
    // The profile counts as known if any model has that number.
    for (auto const& entry : profiles)
        known |= entry.profile.profile == line.profileId;
    if (!known) {
        context.err << "tessera: there is no profile " << line.profileId << " (see tessera --list-profiles)\n";
        return kExitRefused;
    }
    return Send(context, SelectProfileRequest(line.profileId), "--select-profile");
}

// The models with a database, the one whose database changed last (the
// keyboard used most recently) first.
std::vector<std::wstring> ModelsByLastUse(ScriptContext const& context)
{
    struct Stored {
        std::wstring model;
        std::filesystem::file_time_type changed;
    };
    std::vector<Stored> stored;
    auto description = ReadDescriptionFile(DescriptionFilePath(context.appFolder), nullptr, nullptr);
    for (auto const& model : description.models) {
        std::error_code error;
        // A missing database file sets the error, and the model is skipped.
        auto changed = std::filesystem::last_write_time(DeviceDatabase::DatabaseFilePath(context.dataFolder, model.name), error);
        if (!error)
            stored.push_back({ model.name, changed });
    }
    // Newest first; models with equal times keep their description-file order.
    std::stable_sort(stored.begin(), stored.end(), [](Stored const& a, Stored const& b) { return a.changed > b.changed; });
    std::vector<std::wstring> models;
    for (auto const& entry : stored)
        models.push_back(entry.model);
    return models;
}

int ExportProfileFile(CommandLine const& line, ScriptContext const& context)
{
    // Profile numbers are per model: the most recently used model that has
    // the profile answers.
    for (auto const& model : ModelsByLastUse(context)) {
        DeviceDatabase database;
        if (!database.OpenDatabase(context.dataFolder, model))
            continue;
        std::vector<ProfileData> profiles;
        database.LoadProfiles(profiles);
        // Models without the requested number are passed over, and the next most recent one is
        // tried.
        if (std::none_of(profiles.begin(), profiles.end(), [&](ProfileData const& p) { return p.profile == line.profileId; }))
            continue;
        auto result = ExportProfile(database, line.profileId, FromNativePath(line.file));
        if (!result.Succeeded()) {
            context.err << "tessera: " << ToNativePath(result.Message()) << '\n';
            return kExitRefused;
        }
        context.out << "exported profile " << line.profileId << " of " << ToNativePath(model) << " to " << line.file << '\n';
        return kExitDone;
    }
    // Reached when no model has the number or none could be opened.
    context.err << "tessera: there is no profile " << line.profileId << " (see tessera --list-profiles)\n";
    return kExitRefused;
}

int ImportProfileFile(CommandLine const& line, ScriptContext const& context)
{
    auto models = ModelsByLastUse(context);
    if (models.empty()) {
        context.err << "tessera: no keyboard's profiles are stored yet; start Tessera with the keyboard once, then import\n";
        return kExitRefused;
    }
    DeviceDatabase database;
    // Only the most recently used model is tried; it is not retried with another.
    if (!database.OpenDatabase(context.dataFolder, models.front())) {
        context.err << "tessera: the profiles of " << ToNativePath(models.front()) << " could not be opened\n";
        return kExitRefused;
    }
    auto result = ImportProfile(database, FromNativePath(line.file));
    // The database is closed before the result is reported and before the running instance is
    // asked to select the profile.
    database.CloseDatabase();
    if (!result.Succeeded()) {
        context.err << "tessera: " << ToNativePath(result.Message()) << '\n';
        return kExitRefused;
    }
    context.out << "imported " << line.file << " as profile " << result.profileId << " of " << ToNativePath(models.front()) << '\n';
    // A running Tessera shows the new profile and writes it to the keyboard.
    if (context.send(SelectProfileRequest(result.profileId)) == SingleInstance::SendResult::Failed)
        context.err << "tessera: the running Tessera did not take the new profile; select it there\n";
    return kExitDone;
}

int Version(ScriptContext const& context)
{
    auto description = ReadDescriptionFile(DescriptionFilePath(context.appFolder), nullptr, nullptr);
    // An unreadable file and an empty version both count as unknown.
    if (!description.loaded || description.version.empty()) {
        context.err << "tessera: config.xml in the program folder could not be read; the version is unknown\n";
        return kExitRefused;
    }
    context.out << "Tessera " << ToNativePath(description.version) << '\n';
    return kExitDone;
}

}

int RunScriptCommand(CommandLine const& line, ScriptContext const& context)
{
    using Action = CommandLine::Action;
    switch (line.action) {
    case Action::Version:
        return Version(context);
    case Action::ListProfiles:
        return ListProfiles(context);
    case Action::SelectProfile:
        return SelectProfile(line, context);
    case Action::SetLightMode:
        return Send(context, SetLightModeRequest(line.lightMode, { line.brightness, line.speed }), "--set-light-mode");
    case Action::ExportProfile:
        return ExportProfileFile(line, context);
    case Action::ImportProfile:
        return ImportProfileFile(line, context);
    case Action::InstallUdevRule:
        return context.installUdevRule();
    // Actions without a script handler give the usage exit code.
    default:
        return kExitUsage;
    }
}

}
