#include "app/ScriptCommands.h"

#include "config/DescriptionFile.h"
#include "platform/PathText.h"
#include "platform/ScriptMessages.h"
#include "store/DeviceDatabase.h"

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
        std::error_code error;
        if (!std::filesystem::is_regular_file(DeviceDatabase::DatabaseFilePath(context.dataFolder, model.name), error))
            continue;
        DeviceDatabase database;
        if (!database.OpenDatabase(context.dataFolder, model.name))
            continue;
        std::vector<ProfileData> profiles;
        database.LoadProfiles(profiles);
        int const active = database.GetActiveProfile();
        for (auto const& profile : profiles)
            found.push_back({ model.name, profile, profile.profile == active });
    }
    return found;
}

int ListProfiles(ScriptContext const& context)
{
    auto profiles = StoredProfiles(context);
    if (profiles.empty())
        context.err << "tessera: no profiles are stored yet; they appear once Tessera has met a keyboard\n";
    for (auto const& entry : profiles) {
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
    for (auto const& entry : profiles)
        known |= entry.profile.profile == line.profileId;
    if (!known) {
        context.err << "tessera: there is no profile " << line.profileId << " (see tessera --list-profiles)\n";
        return kExitRefused;
    }
    return Send(context, SelectProfileRequest(line.profileId), "--select-profile");
}

int Version(ScriptContext const& context)
{
    auto description = ReadDescriptionFile(DescriptionFilePath(context.appFolder), nullptr, nullptr);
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
    case Action::ImportProfile:
        context.err << "tessera: profile files are not available in this build\n";
        return kExitRefused;
    case Action::InstallUdevRule:
        return context.installUdevRule();
    default:
        return kExitUsage;
    }
}

}
