/*
 * Installs a udev rule for the keyboards named in config.xml. InstallUdevRule reads their USB ids,
 * writes the rule text to a fresh temporary file and runs the command from UdevInstallCommand
 * through a CommandRunner, RunCommand by default. The temporary file is removed whether or not the
 * install succeeds. The result is 0 or 1, with the reason written to standard error.
 */
#include "app/UdevInstall.h"

#include "app/UsbIds.h"
#include "platform/PathText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// This is the process environment, passed to posix_spawnp so that pkexec and sh get the caller's
// variables.
extern char** environ;

namespace Tessera {

namespace {

// The script pkexec runs as root: the rule file comes in as "$1", never
// pasted into the script text.
constexpr char kInstallScript[] = "install -m 0644 -- \"$1\" \"$2\" && udevadm control --reload-rules "
                                  "&& udevadm trigger --subsystem-match=hidraw --action=change";

}

int RunCommand(std::vector<std::string> const& argv)
{
    std::vector<char*> args;
    for (auto const& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp looks args[0] up on PATH. A start that fails gives -1, which InstallUdevRule
    // reports as pkexec or sh not starting.
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    // waitpid is called again for as long as it returns an error, for example when a signal
    // interrupts it.
    while (::waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal rather than by exit also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> UdevInstallCommand(std::string const& ruleFile, bool asRoot)
{
    std::vector<std::string> command;
    if (!asRoot)
        command.push_back("pkexec");
    // "sh" becomes $0 of the script, so the rule file and its destination arrive as $1 and $2.
    // Without root the full command is: pkexec /bin/sh -c <script> sh /tmp/tessera-rule-XXXXXX
    // <folder><name>.
    for (char const* part : { "/bin/sh", "-c", kInstallScript, "sh" })
        command.push_back(part);
    command.push_back(ruleFile);
    command.push_back(std::string(kLocalUdevRuleFolder) + kUdevRuleFileName);
    return command;
}

int InstallUdevRule(std::wstring const& appFolder, CommandRunner const& run)
{
    auto ids = UsbIdsOf(ReadDescriptionFile(DescriptionFilePath(appFolder), nullptr, nullptr));
    if (ids.empty()) {
        std::fputs("tessera: config.xml in the program folder names no keyboard; no rule to install\n", stderr);
        return 1;
    }
    // mkstemp replaces XXXXXX with unique characters in place and creates the file, so path then
    // names that file.
    char path[] = "/tmp/tessera-rule-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) {
        std::perror("tessera: cannot write the rule to /tmp");
        return 1;
    }
    std::string const text = UdevRuleText(ids);
    // The install runs only when one write call has stored every byte of the rule.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::fchmod(fd, 0644);
    ::close(fd);
    // When already root, the command skips pkexec; see UdevInstallCommand.
    int result = written ? run(UdevInstallCommand(path, ::geteuid() == 0)) : 1;
    ::unlink(path);
    if (!written) {
        std::fputs("tessera: cannot write the rule to /tmp\n", stderr);
        return 1;
    }
    if (result != 0) {
        std::fprintf(stderr, "tessera: the udev rule was not installed (%s)\n",
            result == -1 ? "pkexec or sh could not be started" : "the password was refused or a step failed");
        return 1;
    }
    std::printf("tessera: installed %s%s; unplug and replug the keyboard if it is still refused\n",
        kLocalUdevRuleFolder, kUdevRuleFileName);
    return 0;
}

}
