// The sleep watcher on a private bus standing for the system bus, with the
// login manager played by the test.
#include "FakeLogind.h"
#include "PrivateBus.h"
#include "platform/SleepWatcher.h"

#include <test_support/Collected.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Tessera;

namespace {

// How long a test waits to show that no further signal arrives.
constexpr auto kQuiet = std::chrono::milliseconds(300);

// Skips when dbus-daemon is missing. Otherwise it points DBUS_SYSTEM_BUS_ADDRESS at a private bus,
// so the watcher created later connects there instead of to the real system bus.
class SleepWatcherOnAPrivateBus : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PlatformTest::PrivateBus::Installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.Start());
        m_env = std::make_unique<TestSupport::ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", m_bus.Address());
    }

    void TearDown() override
    {
        // The watcher is released before the environment is restored.
        m_watcher.reset();
        m_env.reset();
    }

    bool StartWatcher()
    {
        // Must run after SetUp has set the address, because the watcher reads it at creation.
        m_watcher = CreateLogindSleepWatcher();
        return m_watcher->Start(heard.Adder());
    }

    // What the watcher's thread heard, in order.
    TestSupport::Collected<bool> heard;
    PlatformTest::PrivateBus m_bus;
    std::unique_ptr<TestSupport::ScopedEnv> m_env;
    std::unique_ptr<SleepWatcher> m_watcher;
};

}

TEST_F(SleepWatcherOnAPrivateBus, HearsTheLoginManagerGoToSleepAndWakeInOrder)
{
    ASSERT_TRUE(StartWatcher());
    E2e::FakeLogind logind(m_bus.Address());
    ASSERT_TRUE(logind.Ready());
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_TRUE(logind.PrepareForSleep(false));
    EXPECT_EQ(heard.WaitFor(2), (std::vector<bool> { true, false }));
}

TEST_F(SleepWatcherOnAPrivateBus, TheSameSignalFromAnyoneElseIsIgnored)
{
    ASSERT_TRUE(StartWatcher());
    // The false argument makes this sender the impostor, whose identical signal must be dropped.
    E2e::FakeLogind impostor(m_bus.Address(), false);
    ASSERT_TRUE(impostor.Ready());
    ASSERT_TRUE(impostor.PrepareForSleep(true));
    // The real one afterwards: only its signal arrives.
    E2e::FakeLogind logind(m_bus.Address());
    ASSERT_TRUE(logind.PrepareForSleep(false));
    EXPECT_EQ(heard.WaitFor(1), std::vector<bool> { false });
    // Gives a late delivery of the impostor's signal time to show up.
    std::this_thread::sleep_for(kQuiet);
    EXPECT_EQ(heard.Count(), 1u);
}

TEST_F(SleepWatcherOnAPrivateBus, NothingIsHeardAfterStop)
{
    ASSERT_TRUE(StartWatcher());
    E2e::FakeLogind logind(m_bus.Address());
    ASSERT_TRUE(logind.PrepareForSleep(true));
    ASSERT_EQ(heard.WaitFor(1).size(), 1u);
    // Stop comes before the second signal, so that signal must never reach heard.
    m_watcher->Stop();
    ASSERT_TRUE(logind.PrepareForSleep(false));
    std::this_thread::sleep_for(kQuiet);
    EXPECT_EQ(heard.Count(), 1u);
}

TEST(SleepWatcherWithoutABus, StartSaysNoAndHearsNothing)
{
    TestSupport::TempDir dir;
    // The address names a socket that does not exist, so Start fails. The callback must never run,
    // and Stop is still called after the failed Start.
    TestSupport::ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir.path() / "no-bus").string());
    auto watcher = CreateLogindSleepWatcher();
    EXPECT_FALSE(watcher->Start([](bool) { FAIL() << "no bus, no signal"; }));
    watcher->Stop();
}
