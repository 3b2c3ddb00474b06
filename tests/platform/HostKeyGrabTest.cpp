// The host-function keys are taken from the whole desktop, whatever Caps
// Lock and Num Lock say, and only while they are listened for; every other
// key still reaches the focused window.
#include "platform/HostKeyGrab.h"
#include "platform/XErrorLog.h"

#include <gtest/gtest.h>

#include "FocusedTestWindow.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace Tessera;

namespace {

constexpr int kF13 = 0x68;
constexpr int kF14 = 0x69;
constexpr int kF24 = 0x73;
constexpr unsigned kCapsLock = 66;
constexpr unsigned kNumLock = 77;

// The presses the grab reported.
class Presses {
public:
    void Add(int usage)
    {
        std::lock_guard lock(m_mutex);
        m_usages.push_back(usage);
        m_changed.notify_all();
    }
    std::vector<int> WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_usages.size() >= count; });
        return m_usages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_usages;
};

}

TEST(HostKeyGrab, XKeycodesAreTheKernelCodesPlusEight)
{
    EXPECT_EQ(XKeycodeOfHostUsage(kF13), 191u);
    EXPECT_EQ(XKeycodeOfHostUsage(kF24), 202u);
    EXPECT_EQ(XKeycodeOfHostUsage(kF13 - 1), 0u);
    EXPECT_EQ(XKeycodeOfHostUsage(kF24 + 1), 0u);
}

TEST(HostKeyGrab, WithoutADisplayNothingIsListenedFor)
{
    char const* display = std::getenv("DISPLAY");
    std::string const saved = display ? display : "";
    unsetenv("DISPLAY");
    auto grab = CreateHostKeyGrab();
    EXPECT_EQ(grab->Start([](int) { ADD_FAILURE() << "no key can be pressed"; }), HostKeyGrab::StartResult::NoDisplay);
    grab->SetKeys({ kF13 }); // kept, nothing waits for a grab thread
    grab->Stop();
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

// A focused window of another program and the grab under test.
class HostKeyGrabOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(other.Ready());
    }
    void TearDown() override { grab->Stop(); }

    void Listen(std::vector<int> keys)
    {
        ASSERT_EQ(grab->Start([this](int usage) { presses.Add(usage); }), HostKeyGrab::StartResult::Listening);
        grab->SetKeys(std::move(keys));
    }

    PlatformTest::FocusedTestWindow other;
    Presses presses;
    std::unique_ptr<HostKeyGrab> grab { CreateHostKeyGrab() };
};

TEST_F(HostKeyGrabOnDisplay, TakesOnlyTheListenedKeysWithAnyLockState)
{
    ASSERT_NO_FATAL_FAILURE(Listen({ kF13, 0x04 })); // A is no host key: left alone
    other.Type(XKeycodeOfHostUsage(kF13));
    other.Type(XKeycodeOfHostUsage(kF14));
    other.Type(38); // A
    EXPECT_EQ(presses.WaitFor(1), (std::vector<int> { kF13 }));
    EXPECT_EQ(other.KeysReceived(), 4) << "F14 and A reach the focused window";

    // Caps Lock, then Num Lock as well.
    for (unsigned lock : { kCapsLock, kNumLock }) {
        other.Type(lock);
        other.Type(XKeycodeOfHostUsage(kF13));
    }
    EXPECT_EQ(presses.WaitFor(3).size(), 3u);
    other.Type(kCapsLock);
    other.Type(kNumLock);
    EXPECT_EQ(other.KeysReceived(), 8) << "only the lock keys";

    grab->SetKeys({});
    other.Type(XKeycodeOfHostUsage(kF13));
    EXPECT_EQ(other.KeysReceived(), 2) << "F13 is given back";
    grab->Stop();
    EXPECT_EQ(presses.WaitFor(4).size(), 3u);
}

TEST_F(HostKeyGrabOnDisplay, AHeldKeyCountsOnce)
{
    ASSERT_NO_FATAL_FAILURE(Listen({ kF13 }));
    unsigned const f13 = XKeycodeOfHostUsage(kF13);
    other.Hold(f13, std::chrono::milliseconds(1500)); // the server repeats it meanwhile
    other.Type(f13);
    EXPECT_EQ(presses.WaitFor(3), (std::vector<int> { kF13, kF13 }));
}

TEST_F(HostKeyGrabOnDisplay, AKeyAnotherProgramHoldsIsLoggedAndTheOthersStillWork)
{
    // The program's handler for this test only: the process's own is put back.
    XErrorHandler const previous = XSetErrorHandler(nullptr);
    InstallXErrorLog();
    Display* holder = XOpenDisplay(nullptr);
    ASSERT_NE(holder, nullptr);
    XGrabKey(holder, static_cast<int>(XKeycodeOfHostUsage(kF13)), AnyModifier, DefaultRootWindow(holder), False, GrabModeAsync, GrabModeAsync);
    XSync(holder, False);

    ASSERT_NO_FATAL_FAILURE(Listen({ kF13, kF14 }));
    other.Type(XKeycodeOfHostUsage(kF14));
    EXPECT_EQ(presses.WaitFor(1), (std::vector<int> { kF14 }));
    grab->Stop();
    XCloseDisplay(holder);
    XSetErrorHandler(previous);
}
