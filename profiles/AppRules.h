#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Tessera {

// The class hint (WM_CLASS) of a window: its instance name and class name.
struct WindowClassName {
    std::wstring instance;
    std::wstring className;
    bool operator==(WindowClassName const&) const = default;
    bool Empty() const { return instance.empty() && className.empty(); }
};

// The applications a profile follows, as kept in the profile's `app` text:
//
//     #apps 1
//     default=1
//     app=firefox
//     app=Gimp
//
// The first line marks the text as this list; "default=1" makes the profile
// the one used when no other profile names the active application; each
// "app=" line names one application by the instance or the class name of its
// windows. A profile without applications and not the default keeps an empty
// text. Any other text (empty, written by another program, cut short) holds
// no applications; unknown lines are skipped, so the field stays plain text
// that a reader which ignores it still reads as before.
struct AppRules {
    static constexpr wchar_t kHeader[] = L"#apps 1";
    static constexpr wchar_t kDefaultLine[] = L"default=1";
    static constexpr wchar_t kAppPrefix[] = L"app=";
    // Names longer than this, or beyond this many per profile, are dropped.
    static constexpr std::size_t kMaxNameLength = 256;
    static constexpr std::size_t kMaxApps = 64;

    std::vector<std::wstring> apps;
    bool isDefault { false };

    bool operator==(AppRules const&) const = default;
    bool Empty() const { return apps.empty() && !isDefault; }

    // Never fails: text that is not this list gives no rules.
    static AppRules Parse(std::wstring const& stored);
    std::wstring Serialize() const;

    // Whether one of the names equals the window's instance or class name,
    // ignoring case.
    bool Matches(WindowClassName const& window) const;
    // Whether the list already holds `name` (ignoring case).
    bool Contains(std::wstring const& name) const;
};

// A name the user typed or picked, made fit to store: surrounding blanks
// trimmed; std::nullopt when it is empty, too long, holds a control
// character, or begins with '#' (the header's mark).
std::optional<std::wstring> CleanAppName(std::wstring const& typed);

// Equal ignoring case.
bool SameAppName(std::wstring const& a, std::wstring const& b);

// One profile of the list, in list order, with its rules.
struct ProfileAppRules {
    int profile { 0 };
    AppRules rules;
};

// The profile for the active window: the first profile in list order whose
// rules name the window, else the first profile marked default, else none
// (the current profile stays).
std::optional<int> ProfileForWindow(std::vector<ProfileAppRules> const& profiles, WindowClassName const& window);

}
