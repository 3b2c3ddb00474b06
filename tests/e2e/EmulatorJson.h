#pragma once

// Fields of the keyboard emulator's state (tessera-emulator dump), read
// from its JSON text: the first field of the name at or after `from`.
#include <cstdlib>
#include <string>

namespace E2e {

// A string field ("storedColors": "…"); empty when it is missing.
inline std::string JsonText(std::string const& json, std::string const& field, std::size_t from = 0)
{
    auto const at = json.find("\"" + field + "\":\"", from);
    if (at == std::string::npos)
        return {};
    auto const start = at + field.size() + 4;
    return json.substr(start, json.find('"', start) - start);
}

// A number field; -1 when it is missing.
inline int JsonNumber(std::string const& json, std::string const& field, std::size_t from = 0)
{
    auto const at = json.find("\"" + field + "\":", from);
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + field.size() + 3);
}

}
