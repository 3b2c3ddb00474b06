#include "app/CommandLine.h"

#include "platform/SingleInstance.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace Tessera {

namespace {

CommandLine Invalid(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Invalid;
    line.error = std::move(error);
    return line;
}

}

std::optional<int64_t> ParseKeyFunctionId(char const* text)
{
    // Digits only: no sign, blanks or other bases, which strtoll would take.
    if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long long id = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || !IsKeyFunctionId(id))
        return std::nullopt;
    return id;
}

CommandLine ParseCommandLine(int argc, char const* const* argv)
{
    CommandLine line;
    if (argc <= 1)
        return line;
    std::string_view option = argv[1];
    int expected = 2;
    if (option == "--quit") {
        line.action = CommandLine::Action::Quit;
    } else if (option == "--list-devices") {
        line.action = CommandLine::Action::ListDevices;
    } else if (option == "--help" || option == "-h") {
        line.action = CommandLine::Action::Help;
    } else if (option == "--run-key-function") {
        if (argc < 3)
            return Invalid("--run-key-function needs the id of a key function");
        auto id = ParseKeyFunctionId(argv[2]);
        if (!id)
            return Invalid("not a key function id: \"" + std::string(argv[2]) + "\" (ids are whole numbers from "
                + std::to_string(kMinKeyFunctionId) + " to " + std::to_string(kMaxKeyFunctionId) + ")");
        line.action = CommandLine::Action::RunKeyFunction;
        line.keyFunctionId = *id;
        expected = 3;
    } else {
        return Invalid("unknown option: " + std::string(option));
    }
    if (argc > expected)
        return Invalid("unexpected argument: " + std::string(argv[expected]));
    return line;
}

char const* UsageText()
{
    return "usage: tessera [--quit | --run-key-function ID | --list-devices | --help]\n"
           "  (no option)             start Tessera, or bring the running one to the front\n"
           "  --quit                  ask the running Tessera to quit\n"
           "  --run-key-function ID   ask the running Tessera to run the key function ID\n"
           "  --list-devices          list the keyboard interfaces Tessera can see\n";
}

}
