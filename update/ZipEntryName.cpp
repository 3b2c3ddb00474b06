/*
 * Turns an archive entry's stored name into a relative path that stays inside the extraction
 * folder. Checks on the whole name come first. The name is then split at either separator, each
 * component is checked, and the surviving components are joined with '/'.
 */
#include "update/ZipEntryName.h"

#include <algorithm>
#include <vector>

namespace Tessera {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// What Windows makes of a component: trailing dots and spaces are dropped,
// so ". ." and ".. " both mean "..".
bool LeavesTheFolder(std::string_view component)
{
    // npos means the component holds only dots and spaces; a component with any other character,
    // such as "a..", is kept.
    auto const end = component.find_last_not_of(". ");
    bool const onlyDotsAndSpaces = end == std::string_view::npos;
    if (onlyDotsAndSpaces)
        return component != ".";
    return false;
}

}

std::optional<EntryPath> SafeEntryName(std::string_view stored)
{
    if (stored.empty() || stored.size() > kMaxEntryPathLength)
        return std::nullopt;
    if (IsSeparator(stored.front()))
        return std::nullopt;
    bool const hasControl = std::any_of(stored.begin(), stored.end(), [](char c) {
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (hasControl || stored.find(':') != std::string_view::npos)
        return std::nullopt;

    EntryPath result;
    result.directory = IsSeparator(stored.back());
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // The <= lets the last component be read. A trailing separator yields an empty last component,
    // which is skipped. A stop at the end of the name sets start past it and ends the loop.
    while (start <= stored.size()) {
        auto const end = std::find_if(stored.begin() + static_cast<std::ptrdiff_t>(start), stored.end(), IsSeparator);
        auto const stop = static_cast<std::size_t>(end - stored.begin());
        std::string_view const component = stored.substr(start, stop - start);
        start = stop + 1;
        if (component.empty() || component == ".")
            continue;
        if (LeavesTheFolder(component) || component.size() > kMaxEntryComponentLength)
            return std::nullopt;
        components.push_back(component);
    }
    // For example "./" leaves no component.
    if (components.empty())
        return std::nullopt;
    for (auto const& component : components) {
        if (!result.path.empty())
            result.path += '/';
        result.path += component;
    }
    return result;
}

}
