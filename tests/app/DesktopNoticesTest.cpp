// When the battery is worth a notification, and what the notifications say.
#include "app/DesktopNotices.h"
#include "app/pagekit/LanguageTexts.h"
#include "platform/UiLanguage.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <lumoui/BatteryCtrl.h>

using namespace Tessera;

namespace {

// Records each notification as "summary|body", in order, and reports success. The test can then
// compare the whole sequence at once.
struct RecordingNotifier final : DesktopNotifier {
    std::vector<std::string> shown;
    bool Notify(std::string const& summary, std::string const& body) override
    {
        shown.push_back(summary + "|" + body);
        return true;
    }
};

}

// The watch notifies once per discharge. Levels above low never notify; a reading of at least low
// + kRearmMargin + 1 rearms it, and one less does not. Readings outside 0 to 100, such as -1 or
// 101, leave its state untouched.
TEST(LowBatteryWatch, OncePerDischargeWhateverThePollsRepeat)
{
    struct Case {
        char const* what;
        std::vector<int> levels;
        int notifications;
    };
    int const low = LumoUI::BatteryCtrl::kLowLevel;
    int const rearm = low + LowBatteryWatch::kRearmMargin + 1;
    Case const cases[] = {
        { "every poll reports the same low level", { 60, 10, 10, 10, 10 }, 1 },
        { "falling further in the same discharge", { 25, 20, 15, 10, 5, 1 }, 1 },
        { "wavering around the low level", { 21, 20, 21, 20, 22, 19 }, 1 },
        { "charged, then low again", { 10, rearm, 10 }, 2 },
        { "charged only a little", { 10, rearm - 1, 10 }, 1 },
        { "never low", { 100, 50, low + 1 }, 0 },
        { "unknown levels change nothing", { 10, -1, 101, 10 }, 1 },
        { "low from the first report", { 3 }, 1 },
    };
    for (auto const& c : cases) {
        // Each case starts with a fresh watch, so no state is carried over from the previous case.
        LowBatteryWatch watch(low);
        int notifications = 0;
        for (int level : c.levels)
            notifications += watch.Report(level) ? 1 : 0;
        EXPECT_EQ(notifications, c.notifications) << c.what;
    }
}

// Texts are read from the language file in the dist folder, in whatever language is current when
// each event arrives.
TEST(DesktopNotices, TextsComeFromTheLanguageFileInTheUsersLanguage)
{
    ProgramLanguageSource language(TestSupport::dist_dir().wstring() + L"/");
    SetLanguageSource(&language);
    RecordingNotifier notifier;
    DesktopNotices notices(notifier);
    SetCurrentLanguageId(kLanguageEnglish);
    notices.OnBatteryLevel(12);
    // The second low reading, 11, gives no notification, because the watch already fired at 12 in
    // the same discharge.
    notices.OnBatteryLevel(11);
    notices.OnUpdateAvailable(L"1.2.0");
    SetCurrentLanguageId(kLanguageChineseSimplified);
    notices.OnUpdateAvailable(L"1.3.0");
    SetCurrentLanguageId(kLanguageEnglish);
    // The language source is cleared and English restored, so later tests do not read this file.
    SetLanguageSource(nullptr);
    EXPECT_EQ(notifier.shown, (std::vector<std::string> {
        "Keyboard battery low|The keyboard's battery is at 12 %. Charge it soon.",
        "Tessera update available|Tessera 1.2.0 can be downloaded.",
        "Tessera \xe6\x9c\x89\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac|\xe5\x8f\xaf\xe4\xbb\xa5\xe4\xb8\x8b\xe8\xbd\xbd Tessera 1.3.0\xe3\x80\x82",
    }));
}
