/*
 * Checks server version texts and compares them with the local version: software versions as
 * dotted decimal numbers, firmware versions as one decimal number. Texts are trimmed and limited
 * to kMaxVersionTextLength before any parsing. Comparison works on the dot-separated parts from
 * Parts, each read through PartValue.
 */
#include "update/VersionCompare.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Tessera {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool HasUsableLength(std::string_view text) { return !text.empty() && text.size() <= kMaxVersionTextLength; }

// The leading digits of a part as a number; at most 10 digits fit.
std::uint64_t PartValue(std::string_view part)
{
    std::uint64_t value = 0;
    for (char c : part) {
        if (!IsDigit(c))
            break;
        // Saturates instead of wrapping: once one more digit would exceed the uint64 range, the
        // part reads as the maximum value.
        if (value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
            return std::numeric_limits<std::uint64_t>::max();
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Each dot starts a new part, so "1.0.10" gives 1, 0 and 10. "1..2" gives an empty middle part and
// "" gives one empty part; SoftwareVersionText refuses both.
std::vector<std::string_view> Parts(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

}

std::optional<std::string> SoftwareVersionText(std::string_view fileText)
{
    std::string_view const text = Trimmed(fileText);
    if (!HasUsableLength(text))
        return std::nullopt;
    for (std::string_view part : Parts(text)) {
        if (part.empty() || !std::all_of(part.begin(), part.end(), IsDigit))
            return std::nullopt;
    }
    return std::string(text);
}

std::optional<std::string> FirmwareVersionText(std::string_view fileText)
{
    std::string_view const text = Trimmed(fileText);
    if (!HasUsableLength(text) || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    return std::string(text);
}

int CompareVersions(std::string_view local, std::string_view server)
{
    auto const localParts = Parts(local);
    auto const serverParts = Parts(server);
    // A different number of parts, for example local "1.2" against server "1.2.0", is not ordered
    // at all and returns 2, which IsNewerSoftware treats as newer.
    if (localParts.size() != serverParts.size())
        return 2;
    for (std::size_t i = 0; i < localParts.size(); ++i) {
        auto const mine = PartValue(localParts[i]);
        auto const theirs = PartValue(serverParts[i]);
        // Example: "1.0.9" against "1.0.10" reaches the third part, finds 9 < 10 and returns 1.
        if (mine < theirs)
            return 1;
        if (mine > theirs)
            return -1;
    }
    return 0;
}

bool IsNewerSoftware(std::string_view local, std::string_view server)
{
    int const result = CompareVersions(local, server);
    return result == 1 || result == 2;
}

bool IsNewerFirmware(int deviceVersion, std::string_view serverText)
{
    if (deviceVersion < 0)
        return false;
    auto const text = FirmwareVersionText(serverText);
    if (!text)
        return false;
    // The whole text is one part; for example, device 105 against "106" is newer.
    return static_cast<std::uint64_t>(deviceVersion) < PartValue(*text);
}

}
