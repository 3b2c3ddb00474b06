// The scripting options of the tessera executable, run as a process: exit
// codes and outputs with and without a running instance, profiles read from
// a stored database, and the udev rule command.
#include "app/CommandLine.h"
#include "app/UdevInstall.h"
#include "platform/ScriptMessages.h"
#include "platform/UnixSingleInstance.h"
#include "TesseraProcess.h"
#include "store/DefaultData.h"
#include "store/DeviceDatabase.h"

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

// One row of the exit-code table: the arguments for the executable, the exit code expected with no
// instance and with a primary instance claimed by this test, the start of the output, and the
// request the instance must receive. A null outputStart means the output must start with
// kNotRunning when nothing runs and must be empty when an instance runs.
struct Row {
    char const* arguments;
    int withoutInstance;
    int withInstance;
    char const* outputStart; // what the output starts with (both cases unless noted)
    std::optional<InstanceMessage> sent; // what the running instance receives
};

// Start of the message that instance-bound options print when no primary holds the claim. Only
// this start is compared, so the rest of the message is free to change.
std::string const kNotRunning = "tessera: Tessera is not running; ";

class ScriptOptions : public testing::Test {
protected:
    // Members are initialised before this body runs, so the XDG variables already point into m_dir
    // when the database is created under data/"Tessera Files". The child process started by
    // RunTessera then reads these same profiles.
    ScriptOptions()
    {
        std::filesystem::create_directories(m_dir / "run");
        // The TK301's database with its default profiles, as the window leaves it.
        DeviceDatabase database;
        std::wstring const data = (m_dir / "data" / "Tessera Files").wstring() + L"/";
        EXPECT_TRUE(database.OpenDatabase(data, L"TK301"));
        CreateDefaultProfiles(database, L"Profile");
        std::vector<ProfileData> profiles;
        database.LoadProfiles(profiles);
        EXPECT_FALSE(profiles.empty());
        m_profiles = profiles.size();
        // The first loaded profile is made active. The list test expects exactly that line to end
        // in "active".
        database.SetActiveProfile(profiles.front().profile);
        m_firstProfile = profiles.front().profile;
    }

    TempDir m_dir;
    // These are declared after m_dir because members are built in declaration order, and each one
    // uses m_dir's path.
    ScopedEnv m_runtime { "XDG_RUNTIME_DIR", (m_dir / "run").string() };
    ScopedEnv m_config { "XDG_CONFIG_HOME", (m_dir / "config").string() };
    ScopedEnv m_data { "XDG_DATA_HOME", (m_dir / "data").string() };
    size_t m_profiles { 0 };
    int m_firstProfile { 0 };
};

}

// Each row runs twice: first with no instance, then with this process holding the primary claim.
// Refused arguments must give the same code in both passes. Instance-bound options fail with 1
// when alone and succeed with 0 when the primary can take their request.
TEST_F(ScriptOptions, ExitCodesAndOutputsWithAndWithoutARunningInstance)
{
    std::string const first = std::to_string(m_firstProfile);
    std::vector<Row> const rows {
        { "--version", 0, 0, "Tessera 1.0.0\n", std::nullopt },
        { "--help", 0, 0, "usage: tessera [OPTION]\n", std::nullopt },
        { "--list-profiles", 0, 0, "TK301\t", std::nullopt },
        { "--select-profile 999", 1, 1, "tessera: there is no profile 999", std::nullopt },
        { "--select-profile", 2, 2, "tessera: --select-profile needs the id of a profile", std::nullopt },
        { "--select-profile x", 2, 2, "tessera: not a profile id: \"x\"", std::nullopt },
        { "--export-profile 999 /tmp/p", 1, 1, "tessera: there is no profile 999", std::nullopt },
        { "--export-profile 1", 2, 2, "tessera: --export-profile needs the profile id and the file", std::nullopt },
        { "--import-profile /nonexistent/p.xml", 1, 1, "tessera: ", std::nullopt },
        { "--import-profile", 2, 2, "tessera: --import-profile needs the profile file", std::nullopt },
        { "--set-light-mode 3", 1, 0, nullptr, SetLightModeRequest(3, {}) },
        { "--set-light-mode 4 --brightness 2 --speed 5", 1, 0, nullptr, SetLightModeRequest(4, { 2, 5 }) },
        { "--set-light-mode 4 --speed 0", 1, 0, nullptr, SetLightModeRequest(4, { std::nullopt, 0 }) },
        { "--set-light-mode 0", 2, 2, "tessera: --set-light-mode needs an effect number from 1 to 255", std::nullopt },
        { "--set-light-mode 2 --brightness 6", 2, 2, "tessera: --brightness needs a level from 0 to 5", std::nullopt },
        { "--set-light-mode 2 --speed 1 --speed 2", 2, 2, "tessera: --speed is given twice", std::nullopt },
        { "--set-light-mode 2 --colour 1", 2, 2, "tessera: unexpected argument: --colour", std::nullopt },
        { "--version now", 2, 2, "tessera: unexpected argument: now", std::nullopt },
    };
    // The select-profile row needs m_firstProfile, which is known only at run time. It is
    // therefore appended to a copy instead of being written into the constant table.
    std::vector<Row> all = rows;
    all.push_back({ nullptr, 1, 0, nullptr, SelectProfileRequest(m_firstProfile) });
    // A null arguments marks that appended row. For example, with a first profile id of 5 it runs
    // "--select-profile 5".
    auto arguments = [&](Row const& row) { return row.arguments ? std::string(row.arguments) : "--select-profile " + first; };

    for (bool running : { false, true }) {
        std::optional<UnixSingleInstance> instance;
        if (running) {
            // The claim is made under L"Tessera", so the child started for each row finds a
            // running primary and hands its request over instead of failing.
            instance.emplace(L"Tessera");
            ASSERT_EQ(instance->Claim(), SingleInstance::Role::Primary);
        }
        for (auto const& row : all) {
            SCOPED_TRACE((running ? "running: " : "not running: ") + arguments(row));
            auto run = RunTessera(arguments(row));
            EXPECT_EQ(run.exitCode, running ? row.withInstance : row.withoutInstance) << run.output;
            // rfind(expected, 0) == 0 is a starts-with test. An empty expected string always
            // matches, so the check that follows adds an exact empty-output test for
            // instance-bound rows while running.
            std::string const expected = row.outputStart ? row.outputStart : running ? "" : kNotRunning;
            EXPECT_EQ(run.output.rfind(expected, 0), 0u) << run.output;
            if (!row.outputStart && running) {
                EXPECT_EQ(run.output, "");
            }
            if (running && row.sent) {
                // Takes at most one queued message. Exactly one must be there, and it must equal
                // the row's request.
                auto queued = TakeQueued(instance->Inbox(), 1);
                ASSERT_EQ(queued.size(), 1u);
                EXPECT_EQ(queued[0], *row.sent);
            }
        }
        // Once every row has run, anything left in the inbox came from a row with no sent value.
        if (running) {
            EXPECT_TRUE(instance->Inbox().TakeQueued().empty()) << "a refused option sent something";
        }
    }
}

TEST_F(ScriptOptions, ListProfilesPrintsModelIdNameAndTheActiveOne)
{
    // The shell redirect drops stderr, so only the listing on stdout is split and counted.
    auto run = RunTessera("--list-profiles 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> lines;
    // Splits the output at each '\n'. Text after the last newline is dropped, so the line count
    // matches only if every line is terminated.
    for (size_t at = 0, end; (end = run.output.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(run.output.substr(at, end - at));
    ASSERT_EQ(lines.size(), m_profiles) << run.output;
    // Each line is model, id, name and, only for the active profile, "active", separated by tabs.
    // "Profile 1" follows from the "Profile" prefix the fixture gave CreateDefaultProfiles.
    EXPECT_EQ(lines[0], "TK301\t" + std::to_string(m_firstProfile) + "\tProfile 1\tactive");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("active"), std::string::npos) << lines[i];
}

TEST_F(ScriptOptions, ExportedProfileImportsAsANewProfileAndTheRunningTesseraSelectsIt)
{
    std::string const file = (m_dir / "Gaming.xml").string();
    // The export and the first import run with no instance claimed, so they work on the stored
    // database alone.
    auto exported = RunTessera("--export-profile " + std::to_string(m_firstProfile) + " " + file);
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    auto imported = RunTessera("--import-profile " + file);
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    auto listed = RunTessera("--list-profiles 2>/dev/null");
    // The exported profile was "Profile 1", yet it is listed as "Gaming": the imported profile
    // takes the file's stem.
    EXPECT_NE(listed.output.find("\tGaming"), std::string::npos) << listed.output;

    UnixSingleInstance instance(L"Tessera");
    ASSERT_EQ(instance.Claim(), SingleInstance::Role::Primary);
    // The second import happens with an instance claimed. The database still gains a new profile,
    // and the primary is asked to select it.
    auto again = RunTessera("--import-profile " + file);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    auto queued = TakeQueued(instance.Inbox(), 1);
    ASSERT_EQ(queued.size(), 1u);
    // Only the message kind is compared, because the new id is assigned by the database. That id
    // travels in lParam and has to be above the first default profile's id.
    EXPECT_EQ(queued[0].message, SelectProfileRequest(0).message);
    EXPECT_GT(queued[0].lParam, m_firstProfile);
}

TEST(ScriptRoot, TheWindowRefusesToRunAsRoot)
{
    // The refusal can only be seen under effective uid 0, so an ordinary user skips this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "the test runs as an ordinary user; the refusal needs root";
    // TESSERA_ALLOW_ROOT is given no value for the child, so the run sees the plain root case.
    ScopedEnv allow("TESSERA_ALLOW_ROOT", std::nullopt);
    auto run = RunTessera("");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output.rfind("tessera: the window does not run as root.", 0), 0u) << run.output;
}

TEST(ScriptMessages, LightLevelsTravelInOneNumberAndBadCodesAreRefused)
{
    // Brightness and speed are both optional, yet they travel in one integer. Each of these
    // combinations, including both absent and both zero, must come back unchanged.
    for (LightLevels levels : { LightLevels {}, LightLevels { 0, 0 }, LightLevels { 5, std::nullopt }, LightLevels { std::nullopt, 3 } })
        EXPECT_EQ(DecodeLightLevels(EncodeLightLevels(levels)), levels);
    // -1 and 0x10000 lie outside the packed range, so decoding them gives no levels.
    EXPECT_FALSE(DecodeLightLevels(-1));
    EXPECT_FALSE(DecodeLightLevels(0x10000));
    EXPECT_EQ(RefusalReason(SetLightModeRequest(3, { 1, 1 })), std::nullopt);
    // An effect of 0 is refused, which matches the command line's range of 1 to 255. A levels
    // field of 0x10000 is refused because it does not decode.
    EXPECT_NE(RefusalReason({ kSetLightModeMessage, 0, 0 }), std::nullopt);
    EXPECT_NE(RefusalReason({ kSetLightModeMessage, 2, 0x10000 }), std::nullopt);
    EXPECT_EQ(RefusalReason(SelectProfileRequest(7)), std::nullopt);
    // A select request is accepted only in the form SelectProfileRequest builds: a second field of
    // 1 is refused, and so is an id of 0. An unknown message code such as 4242 is refused as well.
    EXPECT_NE(RefusalReason({ kSelectProfileMessage, 1, 7 }), std::nullopt);
    EXPECT_NE(RefusalReason({ kSelectProfileMessage, 0, 0 }), std::nullopt);
    EXPECT_NE(RefusalReason({ 4242, 0, 0 }), std::nullopt);
}

TEST(UdevInstall, GoesThroughPkexecWithTheRuleFileAsAnArgumentAndReportsFailure)
{
    // The command is seven items. pkexec runs /bin/sh with the script text at index 3, and the
    // rule file and target path follow as separate items. A path holding shell characters
    // therefore stays a single argument.
    auto command = UdevInstallCommand("/tmp/rule; rm -rf /", false);
    ASSERT_EQ(command.size(), 7u);
    EXPECT_EQ(command[0], "pkexec");
    EXPECT_EQ(command[1], "/bin/sh");
    EXPECT_EQ(command[5], "/tmp/rule; rm -rf /") << "the path is an argument, never script text";
    EXPECT_EQ(command[6], "/etc/udev/rules.d/70-tessera.rules");
    EXPECT_NE(command[3].find("udevadm trigger --subsystem-match=hidraw"), std::string::npos);
    // With the second parameter true, the command starts directly with /bin/sh and pkexec is left
    // out.
    EXPECT_EQ(UdevInstallCommand("/tmp/r", true)[0], "/bin/sh");

    std::string seenRule;
    auto const dist = TestSupport::dist_dir().wstring();
    EXPECT_EQ(InstallUdevRule(dist, [&](std::vector<std::string> const& argv) {
        // The rule file is read inside the runner while the call is in progress, from the
        // second-to-last item, which is index 5 of the seven.
        seenRule = TestSupport::read_file(argv[argv.size() - 2]);
        return 0;
    }), 0);
    EXPECT_NE(seenRule.find("ATTRS{idProduct}==\"4015\", TAG+=\"uaccess\""), std::string::npos) << seenRule;
    // Any runner result other than 0 makes InstallUdevRule return 1; here that covers 126 and -1.
    EXPECT_EQ(InstallUdevRule(dist, [](std::vector<std::string> const&) { return 126; }), 1);
    EXPECT_EQ(InstallUdevRule(dist, [](std::vector<std::string> const&) { return -1; }), 1);
}

// bin/tessera of an installation is a link to the program folder's tessera:
// the program finds config.xml beside the real file, not beside the link.
TEST(ScriptLink, StartedThroughALinkTheProgramFindsItsFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    // The link lives in a separate bin folder. --version therefore succeeds only if the program
    // follows the link back to dist_dir.
    std::filesystem::create_symlink(TestSupport::dist_dir() / "tessera", dir / "bin" / "tessera");
    // The single quotes keep a temporary path that contains spaces as one word. 2>&1 lets an error
    // message show up in the compared output.
    std::string command = "'" + (dir / "bin" / "tessera").string() + "' --version 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    // Reads only the first line, up to 255 characters. An empty pipe gives "".
    std::string output = fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    // pclose returns a wait status, and WEXITSTATUS extracts the child's exit code from it.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << output;
    EXPECT_EQ(output, "Tessera 1.0.0\n");
}
