// The applications of a profile: the stored text, its reading of odd texts,
// and which profile the active window calls for.
#include "platform/ActiveWindowWatcher.h"
#include "profiles/AppProfiles.h"
#include "profiles/AppRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessera;

namespace {

// Each case is serialized and parsed back, covering no rules, a default alone, a non-Latin name
// and a name with a space.
TEST(AppRulesFormat, RulesReadBackAsWritten)
{
    std::vector<AppRules> const cases = {
        {},
        { {}, true },
        { { L"firefox" }, false },
        { { L"Gimp-2.10", L"org.gnome.Nautilus", L"\u6587\u672C\u7F16\u8F91\u5668", L"a b" }, true },
    };
    for (AppRules const& rules : cases) {
        std::wstring const text = rules.Serialize();
        EXPECT_EQ(AppRules::Parse(text), rules) << std::string(text.begin(), text.end());
        // A profile without rules keeps the plain empty text it always had.
        EXPECT_EQ(text.empty(), rules.Empty());
    }
    // The written form: the "#apps 1" header, a "default=1" line only when the flag is set, then
    // one "app=" line per name in order.
    EXPECT_EQ((AppRules { { L"firefox", L"Gimp" }, true }).Serialize(), L"#apps 1\ndefault=1\napp=firefox\napp=Gimp\n");
}

// A wrong or missing header, or a NUL or control character anywhere, gives no rules at all;
// otherwise an unusable line is skipped and the sound lines are kept.
TEST(AppRulesFormat, OddStoredTextsGiveNoRulesOrOnlyTheSoundLines)
{
    struct Case {
        std::wstring stored;
        AppRules expected;
    };
    // One character past the longest name allowed, so that line is dropped.
    std::wstring const tooLong(AppRules::kMaxNameLength + 1, L'x');
    // One hundred names, of which only the first kMaxApps (a0, a1, ...) are kept, in order.
    std::wstring many = L"#apps 1\n";
    for (int i = 0; i < 100; ++i)
        many += L"app=a" + std::to_wstring(i) + L"\n";
    std::vector<std::wstring> first64;
    for (std::size_t i = 0; i < AppRules::kMaxApps; ++i)
        first64.push_back(L"a" + std::to_wstring(i));
    // Also read: CR LF endings and spaces around the header and names are trimmed, and a default
    // line after the apps still counts. Empty names, names starting with "#" and overlong names
    // are dropped. An unknown key is ignored, "default=yes" does not set the flag, and a second
    // spelling of a name differing only in case is dropped for the first.
    std::vector<Case> const cases = {
        { L"", {} },
        { L"C:\\Program Files\\Game\\game.exe", {} },      // another program's value
        { L"app=firefox\n", {} },                          // no header
        { L"#apps 2\napp=firefox\n", {} },                 // a later format
        { L"#apps", {} },                                  // cut short
        { std::wstring(L"#apps 1\napp=a\0b", 15), {} },    // a NUL inside the name
        { L"\r\n  #apps 1  \r\napp= firefox \r\ndefault=1\r\n", { { L"firefox" }, true } },
        { L"#apps 1\napp=\napp=#x\napp=" + tooLong + L"\napp=ok\n", { { L"ok" }, false } },
        { L"#apps 1\nfuture=thing\ndefault=yes\napp=Firefox\napp=firefox\n", { { L"Firefox" }, false } },
        { L"#apps 1\napp=tab\there\napp=bell\a\n", {} },
        { many, { first64, false } },
    };
    for (Case const& c : cases)
        EXPECT_EQ(AppRules::Parse(c.stored), c.expected) << std::string(c.stored.begin(), c.stored.end());
}

TEST(AppRulesMatching, InstanceOrClassIgnoringCaseFirstProfileThenDefault)
{
    // Profiles are tried in list order and the first whose rule equals the window's instance or
    // class, ignoring case, wins; when none matches, the first profile with the default flag is
    // used.
    std::vector<ProfileAppRules> const profiles = {
        { 1, { {}, false } },
        { 2, { { L"navigator" }, false } },      // an instance name
        { 3, { { L"GIMP", L"firefox" }, false } }, // class names
        { 4, { {}, true } },
        { 5, { { L"Firefox", L"term" }, true } }, // later than 3: never wins firefox
    };
    struct Case {
        WindowClassName window;
        std::optional<int> profile;
    };
    // Windows are given as instance, then class.
    std::vector<Case> const cases = {
        { { L"Navigator", L"Firefox" }, 2 }, // the instance rule of 2 comes first
        { { L"gimp-2.10", L"Gimp" }, 3 },
        { { L"other", L"FIREFOX" }, 3 },
        { { L"term", L"Term" }, 5 },
        { { L"nautilus", L"Nautilus" }, 4 }, // nothing names it: the default
        { { L"", L"" }, 4 },
        { { L"navigat", L"Fire" }, 4 },      // no partial names
    };
    for (Case const& c : cases)
        EXPECT_EQ(ProfileForWindow(profiles, c.window), c.profile) << std::string(c.window.instance.begin(), c.window.instance.end());

    // Profile 2 has neither rules nor the flag, so a window no rule names gives no profile.
    std::vector<ProfileAppRules> const withoutDefault = { { 1, { { L"gimp" }, false } }, { 2, {} } };
    EXPECT_EQ(ProfileForWindow(withoutDefault, { L"nautilus", L"Nautilus" }), std::nullopt) << "no rule and no default: stay";
    EXPECT_EQ(ProfileForWindow(withoutDefault, { L"gimp", L"Gimp" }), 1);
    // ProfileToSwitchTo also takes the current profile and gives nothing when the matched profile
    // is already current.
    EXPECT_EQ(ProfileToSwitchTo(withoutDefault, { L"gimp", L"Gimp" }, 1), std::nullopt) << "already current: nothing to write";
    EXPECT_EQ(ProfileToSwitchTo(withoutDefault, { L"gimp", L"Gimp" }, 2), 1);
}

TEST(AppChoicesOfOpenWindows, OwnAndNamelessWindowsAreLeftOutAndEachAppOnce)
{
    // Fields are window, instance, class, title and process id; 99 is passed below as the
    // program's own process.
    std::vector<DesktopWindow> const windows = {
        { 1, "gimp", "Gimp", "Image", 10 },
        { 2, "tessera", "Tessera", "Tessera", 99 },
        { 3, "", "", "no class", 11 },
        { 4, "gimp", "Gimp", "Second image", 10 },
        { 5, "navigator", "", "", 12 },
        { 6, "xedit", "XEdit", "", 0 },
    };
    // The program's window (pid 99) and the window with no instance and no class are left out, and
    // the second gimp window adds nothing. The label is the class, an em dash and the title, or
    // just the name when the title is empty; the name is the class, or the instance when the class
    // is empty. The expected order is Gimp, XEdit, navigator, not the window order.
    std::vector<AppChoice> const expected = {
        { L"Gimp \u2014 Image", L"Gimp" },
        { L"XEdit", L"XEdit" },
        { L"navigator", L"navigator" },
    };
    EXPECT_EQ(AppChoices(windows, 99), expected);
}

}
