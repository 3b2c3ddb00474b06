#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tessera {

// What the command line asks for (UsageText lists every option).
struct CommandLine {
    enum class Action {
        Run,
        Quit,
        RunKeyFunction,
        ListDevices,
        Help,
        Version,
        ListProfiles,
        SelectProfile,
        ExportProfile,
        ImportProfile,
        SetLightMode,
        InstallUdevRule,
        Invalid,
    };

    Action action { Action::Run };
    int64_t keyFunctionId { 0 };
    int profileId { 0 };            // --select-profile, --export-profile
    std::string file;               // --export-profile, --import-profile
    int lightMode { 0 };            // --set-light-mode
    std::optional<int> brightness;  // --brightness, kept when absent
    std::optional<int> speed;       // --speed, kept when absent
    std::string error;              // for Invalid
};

// Light settings a script may give: effect numbers from 1, brightness and
// speed levels 0 to kMaxScriptLightLevel.
constexpr int kMinScriptLightMode = 1;
constexpr int kMaxScriptLightMode = 255;
constexpr int kMaxScriptLightLevel = 5;

// Exit codes of every option.
constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// Invalid (exit code 2) for an unknown option, a missing or malformed
// argument, or a number outside its range.
CommandLine ParseCommandLine(int argc, char const* const* argv);

// A decimal key-function id within the stored range; std::nullopt otherwise.
std::optional<int64_t> ParseKeyFunctionId(char const* text);

// The usage text printed for --help and after an invalid command line.
char const* UsageText();

}
