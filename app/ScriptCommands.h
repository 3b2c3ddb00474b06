#pragma once

#include "app/CommandLine.h"
#include "platform/SingleInstance.h"

#include <functional>
#include <ostream>
#include <string>

namespace Tessera {

// What the scripting options need from the system; tests give their own.
struct ScriptContext {
    std::wstring appFolder;  // config.xml: models and version
    std::wstring dataFolder; // the stored databases
    std::function<SingleInstance::SendResult(InstanceMessage const&)> send; // to the running instance
    std::function<int()> installUdevRule;
    std::ostream& out;
    std::ostream& err;
};

// Runs --version, --list-profiles, --select-profile, --export-profile,
// --import-profile, --set-light-mode and --install-udev-rule; returns the
// exit code (kExitDone, kExitRefused). Other actions return kExitUsage.
int RunScriptCommand(CommandLine const& line, ScriptContext const& context);

}
