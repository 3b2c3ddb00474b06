// The settle time between the active window and a profile switch, fed with
// times: alt-tab through several windows decides once, a quick change away
// and back decides nothing, and the program's own windows decide nothing.
#include "profiles/AppSwitchFeed.h"
#include "profiles/SettleDebouncer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <string>
#include <vector>

using namespace Tessera;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSettle = 450ms;

struct Step {
    int atMs;
    std::string window; // "" : only the time passes
};

// The decisions a debouncer makes over the steps, polled at each step and
// at every deadline it names up to `endMs`.
std::vector<std::string> Decisions(std::vector<Step> const& steps, int endMs)
{
    SettleDebouncer<std::string> debouncer(kSettle);
    Clock::time_point const start {};
    std::vector<std::string> decided;
    auto pollUntil = [&](Clock::time_point until) {
        while (auto deadline = debouncer.Deadline()) {
            if (*deadline > until)
                break;
            if (auto value = debouncer.Poll(*deadline))
                decided.push_back(*value);
        }
    };
    for (Step const& step : steps) {
        Clock::time_point const now = start + std::chrono::milliseconds(step.atMs);
        pollUntil(now);
        if (!step.window.empty())
            debouncer.Change(step.window, now);
        if (auto value = debouncer.Poll(now))
            decided.push_back(*value);
    }
    pollUntil(start + std::chrono::milliseconds(endMs));
    return decided;
}

TEST(SettleDebouncer, DecidesOnlyOnceTheWindowHasSettled)
{
    struct Case {
        char const* name;
        std::vector<Step> steps;
        int endMs;
        std::vector<std::string> decided;
    };
    std::vector<Case> const cases = {
        { "one change", { { 0, "a" } }, 1000, { "a" } },
        { "not yet settled", { { 0, "a" } }, 449, {} },
        { "five windows within the settle time", { { 0, "a" }, { 100, "b" }, { 200, "c" }, { 300, "d" }, { 400, "e" } }, 2000, { "e" } },
        { "away and back to the decided window", { { 0, "a" }, { 1000, "b" }, { 1200, "a" } }, 3000, { "a" } },
        { "each settled window once", { { 0, "a" }, { 500, "b" }, { 1000, "a" } }, 3000, { "a", "b", "a" } },
        { "the same window again", { { 0, "a" }, { 500, "a" } }, 3000, { "a" } },
        { "a change just before the settle time", { { 0, "a" }, { 449, "b" } }, 3000, { "b" } },
    };
    for (Case const& c : cases)
        EXPECT_EQ(Decisions(c.steps, c.endMs), c.decided) << c.name;
}

DesktopWindow Window(std::string const& instance, std::string const& className, long pid = 100)
{
    return { 1, instance, className, "title", pid };
}

class AppSwitchFeedTest : public testing::Test {
protected:
    static constexpr long kOwnPid = 42;
    // Feeds a change (or only the time) at `ms` and returns the deadline.
    std::optional<Clock::time_point> At(int ms, std::optional<DesktopWindow> window = std::nullopt)
    {
        return m_feed.OnWatcher(window, Clock::time_point {} + std::chrono::milliseconds(ms));
    }

    int m_wakes { 0 };
    AppSwitchFeed m_feed { kOwnPid, [this] { ++m_wakes; }, kSettle };
};

TEST_F(AppSwitchFeedTest, HandsTheSettledWindowOverOnceWithOneWake)
{
    EXPECT_EQ(At(0, Window("navigator", "Firefox")), Clock::time_point {} + kSettle);
    for (int ms = 100; ms <= 400; ms += 100)
        At(ms, Window("w" + std::to_string(ms), "W"));
    EXPECT_EQ(m_feed.Take(), std::nullopt);
    EXPECT_EQ(At(850), std::nullopt) << "nothing waits once decided";
    EXPECT_EQ(m_wakes, 1);
    EXPECT_EQ(m_feed.Take(), (WindowClassName { L"w400", L"W" }));
    EXPECT_EQ(m_feed.Take(), std::nullopt);
}

TEST_F(AppSwitchFeedTest, OwnWindowsDecideNothingButLetTheNextWindowDecideAgain)
{
    At(0, Window("gimp", "Gimp"));
    At(500);
    ASSERT_EQ(m_feed.Take(), (WindowClassName { L"gimp", L"Gimp" }));
    // The user goes to the program's window, picks a profile, comes back.
    EXPECT_EQ(At(1000, Window("tessera", "Tessera", kOwnPid)), std::nullopt);
    At(1500);
    EXPECT_EQ(m_feed.Take(), std::nullopt);
    At(2000, Window("gimp", "Gimp"));
    At(2500);
    EXPECT_EQ(m_feed.Take(), (WindowClassName { L"gimp", L"Gimp" }));
    // A window without a class hint decides nothing.
    EXPECT_EQ(At(3000, Window("", "")), std::nullopt);
    EXPECT_EQ(m_wakes, 2);
}

TEST_F(AppSwitchFeedTest, AnApplicationLeftForTheProgramBeforeItSettledDecidesNothing)
{
    // Alt-Tab to the browser and straight back to the program: the user is
    // looking at the program when the browser's settle time would end.
    At(0, Window("navigator", "Firefox"));
    EXPECT_EQ(At(200, Window("tessera", "Tessera", kOwnPid)), std::nullopt);
    At(1000);
    EXPECT_EQ(m_feed.Take(), std::nullopt);
    EXPECT_EQ(m_wakes, 0);
}

}

namespace {

// The watcher's thread decides while the window thread takes: each settled
// window reaches the window thread once, the last one last.
TEST(AppSwitchFeedThreads, TheWindowThreadTakesWhatTheWatcherThreadSettled)
{
    constexpr int kWindows = 200;
    std::atomic<int> wakes { 0 };
    AppSwitchFeed feed(42, [&] { ++wakes; }, kSettle);
    std::thread watcher([&] {
        for (int i = 0; i < kWindows; ++i) {
            int const ms = i * 1000;
            feed.OnWatcher(Window("w" + std::to_string(i), "W"), Clock::time_point {} + std::chrono::milliseconds(ms));
            feed.OnWatcher(std::nullopt, Clock::time_point {} + std::chrono::milliseconds(ms + 500));
        }
    });
    std::vector<std::wstring> taken;
    auto takeOne = [&] {
        if (auto window = feed.Take())
            taken.push_back(window->instance);
    };
    while (wakes.load() < kWindows)
        takeOne();
    watcher.join();
    takeOne();
    ASSERT_FALSE(taken.empty());
    EXPECT_LE(taken.size(), static_cast<std::size_t>(kWindows));
    EXPECT_EQ(taken.back(), L"w" + std::to_wstring(kWindows - 1));
    EXPECT_EQ(feed.Take(), std::nullopt);
}

}
