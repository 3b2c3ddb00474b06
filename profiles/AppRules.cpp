/*
 * Parses, checks and writes a profile's application list, and picks the profile for a window.
 * CleanAppName cleans names both when typed and when parsed, and SameAppName compares them
 * ignoring case, so stored, typed and window names all agree on what counts as the same
 * application.
 */
#include "profiles/AppRules.h"

#include <algorithm>
#include <cwctype>
#include <sstream>

namespace Tessera {

namespace {

// '\r' counts as blank, so text stored with CRLF line ends parses like LF text.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; }

std::wstring Trimmed(std::wstring const& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// towlower follows the current C locale, so non-ASCII letters fold only where that locale knows
// them.
wchar_t Folded(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

}

bool SameAppName(std::wstring const& a, std::wstring const& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return Folded(x) == Folded(y); });
}

std::optional<std::wstring> CleanAppName(std::wstring const& typed)
{
    std::wstring name = Trimmed(typed);
    // The length limit applies after trimming; a leading '#' is refused so that no name can read
    // as a header line.
    if (name.empty() || name.size() > AppRules::kMaxNameLength || name.front() == L'#')
        return std::nullopt;
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; }))
        return std::nullopt;
    return name;
}

AppRules AppRules::Parse(std::wstring const& stored)
{
    AppRules rules;
    std::wistringstream lines(stored);
    std::wstring line;
    bool headerSeen = false;
    // For example "#apps 1\ndefault=1\napp= Gimp \napp=gimp" gives isDefault and the one name
    // "Gimp". The line is trimmed, the name is cleaned again, and the second name is a
    // case-insensitive duplicate.
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty())
            continue;
        if (!headerSeen) {
            // Text that does not begin with the header is not this list.
            if (line != kHeader)
                return {};
            headerSeen = true;
            continue;
        }
        if (line == kDefaultLine) {
            rules.isDefault = true;
            continue;
        }
        // Lines other than the default line and the app lines are skipped.
        if (!line.starts_with(kAppPrefix))
            continue;
        auto name = CleanAppName(line.substr(std::char_traits<wchar_t>::length(kAppPrefix)));
        if (name && !rules.Contains(*name) && rules.apps.size() < kMaxApps)
            rules.apps.push_back(std::move(*name));
    }
    return rules;
}

std::wstring AppRules::Serialize() const
{
    // A profile with no names that is not the default stores an empty text, which Parse reads back
    // as the same empty rules.
    if (Empty())
        return {};
    std::wstring text = kHeader;
    text += L'\n';
    if (isDefault)
        text += std::wstring(kDefaultLine) + L'\n';
    for (std::wstring const& app : apps)
        text += kAppPrefix + app + L'\n';
    return text;
}

bool AppRules::Contains(std::wstring const& name) const
{
    return std::any_of(apps.begin(), apps.end(), [&](std::wstring const& app) { return SameAppName(app, name); });
}

bool AppRules::Matches(WindowClassName const& window) const
{
    return std::any_of(apps.begin(), apps.end(), [&](std::wstring const& app) {
        return (!window.instance.empty() && SameAppName(app, window.instance)) || (!window.className.empty() && SameAppName(app, window.className));
    });
}

std::optional<int> ProfileForWindow(std::vector<ProfileAppRules> const& profiles, WindowClassName const& window)
{
    for (ProfileAppRules const& entry : profiles) {
        if (entry.rules.Matches(window))
            return entry.profile;
    }
    // This is a second pass, so a profile that names the window wins over a default profile that
    // comes earlier in the list.
    for (ProfileAppRules const& entry : profiles) {
        if (entry.rules.isDefault)
            return entry.profile;
    }
    return std::nullopt;
}

}
