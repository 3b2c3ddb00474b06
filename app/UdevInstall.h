#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tessera {

// Runs a program with its arguments and returns its exit code (-1 when it
// could not be started); tests give their own.
using CommandRunner = std::function<int(std::vector<std::string> const& argv)>;
int RunCommand(std::vector<std::string> const& argv);

// The command that installs `ruleFile` as the local udev rule and re-triggers
// the hidraw devices so the rule applies to a keyboard that is plugged in.
// Through pkexec (polkit asks for the password) unless the caller is root.
std::vector<std::string> UdevInstallCommand(std::string const& ruleFile, bool asRoot);

// Writes the rule for the keyboards of config.xml in `appFolder` to a
// temporary file and installs it; returns the exit code (0 done, 1 failed),
// saying why on standard error.
int InstallUdevRule(std::wstring const& appFolder, CommandRunner const& run = RunCommand);

}
