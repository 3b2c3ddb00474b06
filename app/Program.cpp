/*
 * Parses the command line and dispatches on its action. Help and invalid input print the usage
 * text, quit and key-function requests go to the running instance, device listing and the script
 * actions run and return, and only the plain run action goes on to the root check, X error
 * logging, startup and the main window.
 */
#include "app/Program.h"

#include "app/CommandLine.h"
#include "app/ListDevices.h"
#include "app/MainWindowEntry.h"
#include "app/ScriptCommands.h"
#include "app/Startup.h"
#include "app/UdevInstall.h"
#include "platform/PathText.h"
#include "platform/Paths.h"
#include "platform/UnixSingleInstance.h"
#include "platform/XErrorLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace Tessera {

namespace {

// Machines that build and test Tessera in containers run everything as root
// and say so with this variable.
constexpr char kAllowRootVariable[] = "TESSERA_ALLOW_ROOT";

// --quit and --run-key-function go to the instance running under the device
// name of this program folder.
int SendToRunningInstance(InstanceMessage const& message)
{
    // The instance name comes from the program folder, so the request reaches the instance started
    // from that same folder.
    std::wstring name = SettleDeviceName(GetAppFolder(false));
    std::string shown = ToNativePath(name);
    switch (UnixSingleInstance(name).Send(message)) {
    case SingleInstance::SendResult::Delivered:
        return 0;
    case SingleInstance::SendResult::NoInstance:
        std::fprintf(stderr, "tessera: %s is not running\n", shown.c_str());
        return 1;
    // A failed send falls out of the switch to the message below and exit code 1.
    case SingleInstance::SendResult::Failed:
        break;
    }
    std::fprintf(stderr, "tessera: the running %s did not take the request\n", shown.c_str());
    return 1;
}

int RunScript(CommandLine const& line)
{
    std::wstring const appFolder = GetAppFolder(false);
    std::wstring const name = SettleDeviceName(appFolder);
    // The send and udev-rule callbacks capture name and appFolder by value.
    ScriptContext context { appFolder, GetDataFolder(name),
        [name](InstanceMessage const& message) { return UnixSingleInstance(name).Send(message); },
        [appFolder] { return InstallUdevRule(appFolder); }, std::cout, std::cerr };
    return RunScriptCommand(line, context);
}

bool RootRefused()
{
    char const* allowed = std::getenv(kAllowRootVariable);
    // Refuses only when the effective uid is 0 and the variable is not exactly "1".
    if (::geteuid() != 0 || (allowed && std::strcmp(allowed, "1") == 0))
        return false;
    std::fputs("tessera: the window does not run as root. Start it as your own user; if the keyboard is "
               "refused, `tessera --install-udev-rule` lets that user open it.\n",
        stderr);
    return true;
}

}

int RunProgram(int argc, char const* const* argv)
{
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Invalid:
        std::fprintf(stderr, "tessera: %s\n%s", line.error.c_str(), UsageText());
        return kExitUsage;
    case CommandLine::Action::Help:
        std::fputs(UsageText(), stdout);
        return kExitDone;
    case CommandLine::Action::Quit:
        return SendToRunningInstance({ kQuitMessage, 0, kQuitParam });
    case CommandLine::Action::RunKeyFunction:
        return SendToRunningInstance({ kRunKeyFunctionMessage, 0, line.keyFunctionId });
    case CommandLine::Action::ListDevices:
        return ListDevices(GetAppFolder(false));
    case CommandLine::Action::Run:
        break;
    // Every action not listed above is handled by RunScript.
    default:
        return RunScript(line);
    }
    if (RootRefused())
        return kExitRefused;
    InstallXErrorLog();
    StartupResult startup = RunStartup(SystemStartupServices());
    // Startup found another instance already running, so this process ends with 0.
    if (startup.anotherInstance)
        return 0;
    return RunMainWindow(startup);
}

}
