// Tessera as a desktop program: notifications go to the desktop's
// notification server on the session bus, and the scripting command line
// reaches the running program, which drives the keyboard.
#include "DesktopSession.h"

#include "store/DefaultData.h"
#include "store/DeviceDatabase.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <iostream>
#include <sstream>
#include <thread>

using namespace E2e;

namespace {

// The status poll asks for the battery every 5 s; this covers three polls.
constexpr int kThreePollsMs = 16000;
constexpr int kNoticeTimeoutMs = 20000;

std::string NotificationServer() { return (TestSupport::build_dir() / "bin" / "fake-notification-server").string(); }
std::string EmulatorTool() { return (TestSupport::build_dir() / "bin" / "tessera-emulator").string(); }

class DesktopCitizen : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string missing = DesktopSession::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        m_session = std::make_unique<DesktopSession>(DesktopSession::Options {});
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
    }

    void TearDown() override
    {
        if (HasFailure() && m_session) {
            std::ifstream log(m_session->Folder() / "tessera.log");
            std::cerr << "--- tessera.log\n" << log.rdbuf() << "---\n";
        }
    }

    // The emulated keyboard's light settings as its JSON dump shows them.
    std::string Light()
    {
        RunResult dump = RunToEnd({ EmulatorTool(), "dump" }, m_session->Environment(), 10000);
        std::smatch match;
        if (!std::regex_search(dump.output, match, std::regex(R"re("light"\s*:\s*\{[^}]*\})re")))
            return {};
        return match.str();
    }

    // The TK301's database as the pages leave it: three profiles and five
    // light effects, effect 1 active.
    void SeedDatabase()
    {
        Tessera::DeviceDatabase database;
        ASSERT_TRUE(database.OpenDatabase((m_session->Folder() / "data" / "Tessera Files").wstring() + L"/", L"TK301"));
        Tessera::CreateDefaultProfiles(database, L"Profile");
        Tessera::LightDefaults defaults;
        for (int mode = 1; mode <= 5; ++mode) {
            Tessera::LightData light;
            light.mode = mode;
            light.name = L"Effect " + std::to_wstring(mode);
            defaults.modes.push_back(light);
        }
        defaults.defaultMode = 1;
        defaults.defaultBrightness = 4;
        defaults.defaultSpeed = 3;
        Tessera::CreateDefaultLightData(database, defaults);
    }

    // Waits until the running program answers for its profiles and one is
    // active; the profile list it printed last.
    std::string WaitForAnActiveProfile()
    {
        RunResult profiles;
        EXPECT_TRUE(DesktopSession::WaitFor([&] {
            profiles = m_session->RunTessera({ "--list-profiles" }, 10000);
            return profiles.exitCode == 0 && profiles.output.find("active") != std::string::npos;
        }, kNoticeTimeoutMs)) << profiles.output;
        return profiles.output;
    }

    std::unique_ptr<DesktopSession> m_session;
};

}

TEST_F(DesktopCitizen, LowBatteryGivesOneNotificationPerDischarge)
{
    DesktopSession& session = *m_session;
    auto server = ChildProcess::Start({ .argv = { NotificationServer() }, .env = session.Environment(),
        .logFile = (session.Folder() / "notifications.log").string(), .pipeStdin = true, .pipeStdout = true, .passFd = -1 });
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->ReadLine(10000), std::optional<std::string>("ready"));
    ASSERT_TRUE(session.StartTessera()) << "the main window did not appear; see " << session.Folder();

    ASSERT_TRUE(session.Emulator({ "battery", "10" }));
    auto notice = server->ReadLine(kNoticeTimeoutMs);
    ASSERT_TRUE(notice.has_value()) << "no notification for a battery at 10 %";
    EXPECT_EQ(*notice, "notify Tessera|Keyboard battery low|The keyboard's battery is at 10 %. Charge it soon.");
    EXPECT_EQ(server->ReadLine(kThreePollsMs), std::nullopt) << "the polls that follow repeat the notification";

    // Lower still, same discharge: nothing. Charged, then low again: once more.
    ASSERT_TRUE(session.Emulator({ "battery", "5" }));
    EXPECT_EQ(server->ReadLine(kThreePollsMs / 2), std::nullopt);
    ASSERT_TRUE(session.Emulator({ "battery", "90" }));
    EXPECT_EQ(server->ReadLine(kThreePollsMs / 2), std::nullopt);
    ASSERT_TRUE(session.Emulator({ "battery", "15" }));
    auto again = server->ReadLine(kNoticeTimeoutMs);
    ASSERT_TRUE(again.has_value()) << "no notification for the next discharge";
    EXPECT_NE(again->find("is at 15 %"), std::string::npos) << *again;
    EXPECT_TRUE(session.Tessera()->IsRunning());
}

TEST_F(DesktopCitizen, WithoutANotificationServerTheLowBatteryChangesNothingElse)
{
    DesktopSession& session = *m_session;
    ASSERT_TRUE(session.StartTessera()) << "the main window did not appear; see " << session.Folder();
    ASSERT_TRUE(session.Emulator({ "battery", "10" }));
    std::this_thread::sleep_for(std::chrono::milliseconds(kThreePollsMs / 2));
    EXPECT_TRUE(session.Tessera()->IsRunning());
    EXPECT_NE(session.FindWindow("Tessera"), 0ul);
}

TEST_F(DesktopCitizen, ScriptOptionsReachTheKeyboardThroughTheRunningProgram)
{
    DesktopSession& session = *m_session;
    RunResult before = session.RunTessera({ "--set-light-mode", "3" }, 10000);
    EXPECT_EQ(before.exitCode, 1) << before.output;
    EXPECT_NE(before.output.find("Tessera is not running"), std::string::npos) << before.output;

    SeedDatabase();
    ASSERT_TRUE(session.StartTessera()) << "the main window did not appear; see " << session.Folder();
    std::string const listed = WaitForAnActiveProfile();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(std::regex_search(listed, std::regex("^TK301\t[0-9]+\t[^\t]+\tactive\n"))) << listed;

    std::string const lightBefore = Light();
    ASSERT_FALSE(lightBefore.empty());
    RunResult set = session.RunTessera({ "--set-light-mode", "3", "--brightness", "2", "--speed", "1" }, 10000);
    EXPECT_EQ(set.exitCode, 0) << set.output;
    std::string lightAfter;
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return (lightAfter = Light()) != lightBefore; }, kNoticeTimeoutMs))
        << "the keyboard's light did not change: " << lightBefore;
    // Effects count from 1 in the store and from 0 on the wire; stored levels
    // 1 and up go out one lower.
    EXPECT_NE(lightAfter.find(R"("mode":2,"brightness":1,"speed":0)"), std::string::npos) << lightAfter;

    RunResult select = session.RunTessera({ "--select-profile", "2" }, 10000);
    EXPECT_EQ(select.exitCode, 0) << select.output;
    RunResult profiles;
    EXPECT_TRUE(DesktopSession::WaitFor([&] {
        profiles = session.RunTessera({ "--list-profiles" }, 10000);
        return std::regex_search(profiles.output, std::regex("\t2\t[^\t\n]+\tactive\n"));
    }, kNoticeTimeoutMs)) << profiles.output;
    EXPECT_EQ(session.RunTessera({ "--select-profile", "999" }, 10000).exitCode, 1);
    EXPECT_EQ(session.RunTessera({ "--set-light-mode", "3", "--brightness", "9" }, 10000).exitCode, 2);
    EXPECT_TRUE(session.Tessera()->IsRunning());
}

// A script's light change with the session's end right behind it: the
// program ends with 0, and only once the change has reached the keyboard.
TEST_F(DesktopCitizen, LightChangeRightBeforeTheSessionEndsStillReachesTheKeyboard)
{
    DesktopSession& session = *m_session;
    SeedDatabase();
    ASSERT_TRUE(session.StartTessera()) << "the main window did not appear; see " << session.Folder();
    WaitForAnActiveProfile();
    ASSERT_FALSE(HasFailure());
    std::string const lightBefore = Light();
    ASSERT_EQ(lightBefore.find(R"("mode":2,"brightness":1,"speed":0)"), std::string::npos) << lightBefore;

    // A keyboard slow to answer keeps the worker on the profile switch's
    // key map while the light change waits behind it.
    ASSERT_TRUE(session.Emulator({ "fault", "delay-replies", "300" }));
    RunResult select = session.RunTessera({ "--select-profile", "2" }, 10000);
    ASSERT_EQ(select.exitCode, 0) << select.output;
    RunResult set = session.RunTessera({ "--set-light-mode", "3", "--brightness", "2", "--speed", "1" }, 10000);
    ASSERT_EQ(set.exitCode, 0) << set.output;
    ASSERT_EQ(::kill(session.Tessera()->Pid(), SIGTERM), 0);

    EXPECT_EQ(session.Tessera()->WaitExit(kNoticeTimeoutMs), 0);
    std::string const lightAfter = Light();
    EXPECT_NE(lightAfter.find(R"("mode":2,"brightness":1,"speed":0)"), std::string::npos) << lightAfter;
}
