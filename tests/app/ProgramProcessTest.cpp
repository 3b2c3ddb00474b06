// The tessera executable of the program folder, run as a process.
#include "platform/UnixSingleInstance.h"
#include "TesseraProcess.h"

#include <test_support/Paths.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

using namespace Tessera;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

namespace {

using ProcessTest::RunTessera;
using ProcessTest::TakeQueued;

// Fixture giving each test its own temporary folder. The members initialise in declaration order,
// so m_dir exists before the XDG paths are built from it, and the run folder is created last.
class TesseraProcess : public testing::Test {
protected:
    TempDir m_dir;
    // The runtime, config and data homes all point inside m_dir, so whatever the launched program
    // creates stays in this test's folder.
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", (m_dir / "run").string() };
    ScopedEnv m_config { "XDG_CONFIG_HOME", (m_dir / "config").string() };
    ScopedEnv m_data { "XDG_DATA_HOME", (m_dir / "data").string() };
    // The first-run check expects settings.ini to hold LCID=2052 while this locale is set.
    ScopedEnv m_lang { "LC_ALL", "zh_CN.UTF-8" };
    // Only run/ is made beforehand. Config and data are left for the program to create, and the
    // second-start test relies on config/Tessera not existing afterwards. The bool is kept only so
    // the call runs as a member initialiser.
    bool m_made = std::filesystem::create_directories(m_dir / "run");
};

}

TEST_F(TesseraProcess, WithoutADisplayEndsAfterStartUpAndSaysWhy)
{
    // Passing std::nullopt unsets the variable, so the program finds neither an X11 nor a Wayland
    // display.
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    auto run = RunTessera("");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    // Start-up ran before: folders and the first run's language are there.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data" / "Tessera Files" / "db"));
    // An exact match of the whole file: one section holding one key.
    EXPECT_EQ(TestSupport::read_file(m_dir / "config" / "Tessera" / "settings.ini"), "[Settings]\nLCID=2052\n");
}

TEST_F(TesseraProcess, ListDevicesReportsWhatDiscoveryFinds)
{
    // A library path that does not exist makes discovery report the load failure and zero
    // interfaces, and the run ends with exit code 1.
    ScopedEnv library("TESSERA_HIDAPI", (m_dir / "no-such-library.so").string());
    auto run = RunTessera("--list-devices");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("HID library not loaded"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("interfaces: 0"), std::string::npos) << run.output;
}

TEST_F(TesseraProcess, SecondStartRaisesTheRunningInstanceAndEndsWithZero)
{
    // The test claims the instance itself. The launched program then finds a primary already
    // running: it sends a raise request, prints nothing, exits 0 and skips start-up.
    UnixSingleInstance running(L"Tessera");
    ASSERT_EQ(running.Claim(), SingleInstance::Role::Primary);
    auto run = RunTessera("");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "config" / "Tessera"));

    EXPECT_EQ(RunTessera("--quit").exitCode, 0);
    EXPECT_EQ(RunTessera("--run-key-function 12").exitCode, 0);
    // The three requests arrive in launch order: the plain start's raise, then quit, then key
    // function 12 in the last parameter.
    auto queued = TakeQueued(running.Inbox(), 3);
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0], (InstanceMessage { kRaiseWindowMessage, 0, 0 }));
    EXPECT_EQ(queued[1], (InstanceMessage { kQuitMessage, 0, kQuitParam }));
    EXPECT_EQ(queued[2], (InstanceMessage { kRunKeyFunctionMessage, 0, 12 }));
}

TEST_F(TesseraProcess, KeyFunctionIdsOutsideTheStoredRangeAreRefusedBeforeSending)
{
    UnixSingleInstance running(L"Tessera");
    ASSERT_EQ(running.Claim(), SingleInstance::Role::Primary);
    // Each value is refused for its own reason. 4294967297 does not fit in 32 bits, 2147483648 is
    // one past the largest int, 0 and -1 fall below the range, and 12abc has trailing text.
    for (char const* id : { "4294967297", "2147483648", "0", "-1", "12abc" }) {
        SCOPED_TRACE(id);
        auto run = RunTessera(std::string("--run-key-function ") + id);
        EXPECT_EQ(run.exitCode, 2);
        // rfind at position 0 returning 0 means the output starts with this message.
        EXPECT_EQ(run.output.rfind("tessera: not a key function id: \"" + std::string(id) + "\" (ids are whole numbers from 1 to 2147483647)\n", 0), 0u)
            << run.output;
    }
    // A request that does get through comes after all of them: nothing was sent before.
    EXPECT_EQ(RunTessera("--run-key-function 2147483647").exitCode, 0);
    // 2147483647 is the top of the accepted range and is delivered unchanged.
    auto queued = TakeQueued(running.Inbox(), 1);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], (InstanceMessage { kRunKeyFunctionMessage, 0, 2147483647 }));
}

// The usual instance folder is a file: the running instance took a folder of
// the user's own, and requests still find it.
TEST_F(TesseraProcess, RequestsFindAnInstanceInTheFallbackFolder)
{
    // The state home gives the fallback folder that is used when run/Tessera cannot be one.
    ScopedEnv state("XDG_STATE_HOME", (m_dir / "state").string());
    // A plain file at run/Tessera blocks the usual instance folder.
    m_dir.write("run/Tessera", "in the way");
    // The second argument is a callback taking a string. It is a no-op here, so the primary's own
    // notice is dropped.
    UnixSingleInstance running(L"Tessera", [](std::string const&) { });
    ASSERT_EQ(running.Claim(), SingleInstance::Role::Primary);
    EXPECT_EQ(running.Folder(), (m_dir / "state" / "Tessera").string() + "/");
    auto second = RunTessera("");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    // The second process reports the blocked path on its output and still reaches the running
    // instance.
    EXPECT_NE(second.output.find("run/Tessera/ is not a folder; using "), std::string::npos) << second.output;
    EXPECT_EQ(RunTessera("--quit").exitCode, 0);
    // Entry 0 is the plain start's raise request. Only the quit that follows it is checked.
    auto queued = TakeQueued(running.Inbox(), 2);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1], (InstanceMessage { kQuitMessage, 0, kQuitParam }));
}

TEST_F(TesseraProcess, RequestsWithoutARunningInstanceFail)
{
    auto quit = RunTessera("--quit");
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.output, "tessera: Tessera is not running\n");
    EXPECT_EQ(RunTessera("--run-key-function 3").exitCode, 1);
    // An unknown option ends with code 2, the same code as an invalid key function id.
    EXPECT_EQ(RunTessera("--frobnicate").exitCode, 2);
}
