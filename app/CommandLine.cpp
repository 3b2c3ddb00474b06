/*
 * Turns argc/argv into one CommandLine value. Only argv[1] is looked at as the option. Parser then
 * moves a cursor (m_next) over the remaining arguments through Take, and each option's handler
 * checks its own arguments and fills the matching fields. Finish rejects anything left over. Every
 * error becomes an Invalid line carrying a message, and no arguments at all gives the default Run
 * action. ParseKeyFunctionId and ParseCommandLine are the public entry points, and UsageText
 * returns a fixed text.
 */
#include "app/CommandLine.h"

#include "platform/SingleInstance.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace Tessera {

namespace {

// Starts from a fresh CommandLine, so fields a handler already filled are dropped and only action
// and error are set.
CommandLine Invalid(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Invalid;
    line.error = std::move(error);
    return line;
}

// Digits only: no sign, blanks or other bases, which strtoll would take.
std::optional<int64_t> ParseWholeNumber(char const* text, int64_t low, int64_t high)
{
    // An empty string fails here because its first character is '\0'. Leading blanks, '+' and '-'
    // also fail, all of which strtoll would accept.
    if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed, so "0x1F" stops at 'x' and is rejected by the end check below.
    long long value = std::strtoll(text, &end, 10);
    // errno catches overflow, *end catches trailing text such as "12a", and both bounds are
    // inclusive. "007" passes as 7.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return std::nullopt;
    return value;
}

// Options without an argument, by name.
struct PlainOption {
    std::string_view name;
    CommandLine::Action action;
};
// Names are compared by exact equality, so "--HELP" or "--help=1" falls through to "unknown
// option".
constexpr PlainOption kPlainOptions[] = {
    { "--quit", CommandLine::Action::Quit },
    { "--list-devices", CommandLine::Action::ListDevices },
    { "--help", CommandLine::Action::Help },
    { "-h", CommandLine::Action::Help },
    { "--version", CommandLine::Action::Version },
    { "--list-profiles", CommandLine::Action::ListProfiles },
    { "--install-udev-rule", CommandLine::Action::InstallUdevRule },
};

class Parser {
public:
    Parser(int argc, char const* const* argv) : m_argc(argc), m_argv(argv) { }

    CommandLine Parse()
    {
        // No option means the default action, Run.
        if (m_argc <= 1)
            return m_line;
        std::string_view option = m_argv[1];
        // Arguments of the option begin at argv[2].
        m_next = 2;
        for (auto const& plain : kPlainOptions) {
            if (option == plain.name) {
                m_line.action = plain.action;
                // Options without an argument still reject any trailing word; "--help x" is
                // Invalid.
                return Finish();
            }
        }
        if (option == "--run-key-function")
            return RunKeyFunction();
        if (option == "--select-profile" || option == "--export-profile")
            return Profile(option);
        if (option == "--import-profile")
            return ImportProfile();
        if (option == "--set-light-mode")
            return SetLightMode();
        return Invalid("unknown option: " + std::string(option));
    }

private:
    // Returns null once the arguments are used up and never reads past argc.
    char const* Take() { return m_next < m_argc ? m_argv[m_next++] : nullptr; }

    CommandLine Finish()
    {
        if (m_next < m_argc)
            return Invalid("unexpected argument: " + std::string(m_argv[m_next]));
        return m_line;
    }

    CommandLine RunKeyFunction()
    {
        char const* text = Take();
        if (!text)
            return Invalid("--run-key-function needs the id of a key function");
        auto id = ParseKeyFunctionId(text);
        if (!id)
            return Invalid("not a key function id: \"" + std::string(text) + "\" (ids are whole numbers from "
                + std::to_string(kMinKeyFunctionId) + " to " + std::to_string(kMaxKeyFunctionId) + ")");
        m_line.action = CommandLine::Action::RunKeyFunction;
        m_line.keyFunctionId = *id;
        return Finish();
    }

    CommandLine Profile(std::string_view option)
    {
        char const* text = Take();
        if (!text)
            return Invalid(std::string(option) + " needs the id of a profile (see --list-profiles)");
        // Profile ids run from 1 to kMaxKeyFunctionId, so "0" is rejected.
        auto id = ParseWholeNumber(text, 1, kMaxKeyFunctionId);
        if (!id)
            return Invalid("not a profile id: \"" + std::string(text) + "\" (see --list-profiles)");
        m_line.profileId = static_cast<int>(*id);
        // Select is set first and replaced by Export only once the file argument is present.
        m_line.action = CommandLine::Action::SelectProfile;
        if (option == "--export-profile") {
            char const* file = Take();
            // An empty file argument ("") counts as missing.
            if (!file || !*file)
                return Invalid("--export-profile needs the profile id and the file to write");
            m_line.file = file;
            m_line.action = CommandLine::Action::ExportProfile;
        }
        return Finish();
    }

    CommandLine ImportProfile()
    {
        char const* file = Take();
        if (!file || !*file)
            return Invalid("--import-profile needs the profile file to read");
        m_line.file = file;
        m_line.action = CommandLine::Action::ImportProfile;
        return Finish();
    }

    CommandLine SetLightMode()
    {
        char const* text = Take();
        // A missing mode and a malformed one give the same message.
        auto mode = text ? ParseWholeNumber(text, kMinScriptLightMode, kMaxScriptLightMode) : std::nullopt;
        if (!mode)
            return Invalid("--set-light-mode needs an effect number from " + std::to_string(kMinScriptLightMode)
                + " to " + std::to_string(kMaxScriptLightMode));
        m_line.lightMode = static_cast<int>(*mode);
        m_line.action = CommandLine::Action::SetLightMode;
        // The trailing level options may come in either order, each at most once. For example,
        // "--set-light-mode 3 --speed 5 --brightness 0" gives mode 3, speed 5 and brightness 0,
        // while "--speed 6" is rejected because the top level is 5.
        while (char const* extra = Take()) {
            std::string_view name = extra;
            std::optional<int>* target = name == "--brightness" ? &m_line.brightness
                : name == "--speed"                              ? &m_line.speed
                                                                 : nullptr;
            if (!target)
                return Invalid("unexpected argument: " + std::string(name));
            // A level option given twice is refused rather than letting the later value win.
            if (target->has_value())
                return Invalid(std::string(name) + " is given twice");
            char const* value = Take();
            auto level = value ? ParseWholeNumber(value, 0, kMaxScriptLightLevel) : std::nullopt;
            if (!level)
                return Invalid(std::string(name) + " needs a level from 0 to " + std::to_string(kMaxScriptLightLevel));
            *target = static_cast<int>(*level);
        }
        // Returns directly, since the loop has already used up every argument and nothing can be
        // left for Finish.
        return m_line;
    }

    int m_argc;
    char const* const* m_argv;
    // Parse resets the cursor to 2 before any handler runs.
    int m_next { 1 };
    CommandLine m_line;
};

}

std::optional<int64_t> ParseKeyFunctionId(char const* text)
{
    // Uses the same digits-only rule as the option parser.
    return ParseWholeNumber(text, kMinKeyFunctionId, kMaxKeyFunctionId);
}

CommandLine ParseCommandLine(int argc, char const* const* argv)
{
    // A new Parser is made for each call, so no state carries over between calls.
    return Parser(argc, argv).Parse();
}

char const* UsageText()
{
    // A string literal, so the pointer stays valid for the whole run.
    return "usage: tessera [OPTION]\n"
           "  (no option)                start Tessera, or bring the running one to the front\n"
           "  --help                     show this text\n"
           "  --version                  print the version\n"
           "  --list-devices             list the keyboard interfaces Tessera can see\n"
           "  --list-profiles            list the stored profiles (model, id, name, active)\n"
           "  --select-profile ID        make profile ID the active one (needs the running Tessera)\n"
           "  --export-profile ID FILE   write profile ID to a profile file\n"
           "  --import-profile FILE      add the profile of a profile file\n"
           "  --set-light-mode MODE [--brightness N] [--speed N]\n"
           "                             switch the lighting to effect MODE, levels N from 0 to 5\n"
           "                             (needs the running Tessera)\n"
           "  --install-udev-rule        let the logged-in user open the keyboard (asks for the\n"
           "                             administrator password)\n"
           "  --quit                     ask the running Tessera to quit\n"
           "  --run-key-function ID      ask the running Tessera to run the key function ID\n"
           "exit codes: 0 done, 1 refused or failed (or Tessera not running where needed), 2 usage\n";
}

}
