/*
 * Tests the keyboard grab against a second window that holds the focus. While a grab is started,
 * keys typed into that window go to the grab's queue instead, and stopping or destroying the grab
 * gives them back to the window. Keys arrive asynchronously, so the tests poll TakeKeys through
 * WaitForKeys; the callback given to Start is only counted. Both tests skip when there is no X
 * display.
 */
#include "platform/KeyboardGrab.h"

#include <gtest/gtest.h>

#include "FocusedTestWindow.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace Tessera;

namespace {

using OtherProgram = PlatformTest::FocusedTestWindow;

// Drains TakeKeys into keys until count have arrived, for at most 100 rounds of 20 ms (about two
// seconds). Returns true if enough came.
bool WaitForKeys(KeyboardGrab& grab, std::vector<GrabbedKey>& keys, size_t count)
{
    for (int i = 0; i < 100 && keys.size() < count; ++i) {
        auto more = grab.TakeKeys();
        keys.insert(keys.end(), more.begin(), more.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return keys.size() >= count;
}

}

TEST(KeyboardGrab, WhileGrabbedNoOtherWindowGetsKeysAndStopGivesThemBack)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    OtherProgram other;
    ASSERT_TRUE(other.Ready());
    other.Type(43);
    // Each Type gives a press and a release, so one key typed is two received.
    ASSERT_EQ(other.KeysReceived(), 2) << "the other window has the focus";

    auto grab = CreateKeyboardGrab();
    std::atomic<int> wakes { 0 };
    ASSERT_EQ(grab->Start([&] { ++wakes; }), KeyboardGrab::StartResult::Grabbed);
    EXPECT_TRUE(grab->IsGrabbed());
    other.Type(43); // h
    other.Type(31); // i
    std::vector<GrabbedKey> keys;
    // Two keys typed give four events: the press and release of each.
    ASSERT_TRUE(WaitForKeys(*grab, keys, 4));
    EXPECT_EQ(other.KeysReceived(), 0);
    EXPECT_GT(wakes.load(), 0);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].virtualKey, 'H');
    EXPECT_TRUE(keys[0].press);
    EXPECT_FALSE(keys[1].press);
    EXPECT_EQ(keys[2].virtualKey, 'I');
    EXPECT_GE(keys[3].timeMs, keys[0].timeMs);

    grab->Stop();
    EXPECT_FALSE(grab->IsGrabbed());
    other.Type(43);
    EXPECT_EQ(other.KeysReceived(), 2) << "the keyboard is released";
    // After Stop, keys typed go to the window and nothing more is queued.
    EXPECT_TRUE(grab->TakeKeys().empty());
}

TEST(KeyboardGrab, EndingTheObjectReleasesTheKeyboard)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    OtherProgram other;
    ASSERT_TRUE(other.Ready());
    {
        auto grab = CreateKeyboardGrab();
        ASSERT_EQ(grab->Start(nullptr), KeyboardGrab::StartResult::Grabbed);
        auto second = CreateKeyboardGrab();
        // A second grab while the first holds the keyboard is refused at once rather than waiting.
        EXPECT_EQ(second->Start(nullptr), KeyboardGrab::StartResult::Refused) << "one grab at a time";
    }
    // The grab left scope without Stop, so its destructor must release the keyboard for this key
    // to reach the window.
    other.Type(43);
    EXPECT_EQ(other.KeysReceived(), 2);
}
