// An instance folder that cannot be trusted: protection moves to a folder of
// the user's own, and says so; it is never lost silently.
#include "InstanceTestSupport.h"

#include "platform/SingleInstanceFolder.h"


#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534;

// A runtime folder and a state folder of their own per case.
struct Folders {
    TempDir dir;
    ScopedEnv runtime { "XDG_RUNTIME_DIR", (dir / "run").string() };
    ScopedEnv state { "XDG_STATE_HOME", (dir / "state").string() };
    bool made = fs::create_directories(dir / "run");
    fs::path usual = dir / "run" / "Tessera";
    fs::path fallback = dir / "state" / "Tessera";
};

struct Reports {
    std::mutex mutex;
    std::vector<std::string> lines;

    UnixSingleInstance::Reporter Reporter()
    {
        return [this](std::string const& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    std::string All()
    {
        std::lock_guard lock(mutex);
        std::string all;
        for (auto const& line : lines)
            all += line + "\n";
        return all;
    }
};

}

namespace {

struct UntrustedCase {
    char const* what;
    std::function<bool(Folders&)> arrange; // false: cannot be arranged here
    bool fallback;
    char const* reason;
};

// A first start claims in the folder it trusts (and says why it moved), a
// second start finds it there, and a message gets through.
void ExpectGuardedDespite(UntrustedCase const& c)
{
    SCOPED_TRACE(c.what);
    Folders folders;
    ASSERT_TRUE(c.arrange(folders));
    Reports reports;
    Received received;
    UnixSingleInstance first(L"Tessera", reports.Reporter());
    first.Inbox().SetHandler(received.Adder());
    ASSERT_EQ(first.Claim(), Role::Primary);
    fs::path expected = c.fallback ? folders.fallback : folders.usual;
    EXPECT_EQ(first.Folder(), expected.string() + "/");
    if (c.fallback) {
        EXPECT_NE(reports.All().find(c.reason), std::string::npos) << reports.All();
        EXPECT_NE(reports.All().find("using " + folders.fallback.string()), std::string::npos) << reports.All();
    } else {
        EXPECT_EQ(reports.All(), "");
    }
    struct stat lock {};
    ASSERT_EQ(lstat((expected / kInstanceLockFileName).c_str(), &lock), 0);
    EXPECT_TRUE(S_ISREG(lock.st_mode));
    EXPECT_EQ(lock.st_uid, getuid());
    if (fs::exists(folders.dir / "target")) {
        EXPECT_EQ(TestSupport::read_file(folders.dir / "target"), "keep\n");
    }

    UnixSingleInstance second(L"Tessera", reports.Reporter());
    EXPECT_EQ(second.Claim(), Role::Secondary);
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kQuitMessage, 0, kQuitParam }), SendResult::Delivered);
    std::vector<InstanceMessage> expectedMessages { { kRaiseWindowMessage, 0, 0 }, { kQuitMessage, 0, kQuitParam } };
    EXPECT_EQ(received.Take(expectedMessages.size()), expectedMessages);
}

}

TEST(InstanceFolder, UntrustedFolderOrLockFileNeverLeavesTheProgramUnguarded)
{
    UntrustedCase const cases[] = {
        { "a link to a folder of this user",
            [](Folders& f) { return fs::create_directory(f.dir / "elsewhere") && symlink((f.dir / "elsewhere").c_str(), f.usual.c_str()) == 0; },
            true, "is a symbolic link" },
        { "a link to nowhere", [](Folders& f) { return symlink((f.dir / "missing").c_str(), f.usual.c_str()) == 0; },
            true, "is a symbolic link" },
        { "a file", [](Folders& f) { return !f.dir.write("run/Tessera", "x").empty(); }, true, "is not a folder" },
        { "a lock file that links elsewhere",
            [](Folders& f) {
                return fs::create_directory(f.usual) && !f.dir.write("target", "keep\n").empty()
                    && symlink((f.dir / "target").c_str(), (f.usual / kInstanceLockFileName).c_str()) == 0;
            },
            false, nullptr },
    };
    for (auto const& c : cases)
        ExpectGuardedDespite(c);
}

// Only root can give a folder or file away; the folder's ownership check is
// covered for every user by the test after this one.
TEST(InstanceFolder, AFolderOrLockFileOfAnotherUserNeverLeavesTheProgramUnguarded)
{
    if (getuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    UntrustedCase const cases[] = {
        { "a folder of another user",
            [](Folders& f) { return fs::create_directory(f.usual) && chown(f.usual.c_str(), kOtherUser, kOtherUser) == 0; },
            true, "belongs to user 65534" },
        { "a lock file of another user",
            [](Folders& f) {
                return fs::create_directory(f.usual) && !f.dir.write("run/Tessera/instance.lock", "1\n").empty()
                    && chown((f.usual / kInstanceLockFileName).c_str(), kOtherUser, kOtherUser) == 0;
            },
            false, nullptr },
    };
    for (auto const& c : cases)
        ExpectGuardedDespite(c);
}

// A folder of this user, checked as if another user ran.
TEST(InstanceFolder, AFolderOfAnotherUserIsNotTrusted)
{
    Folders folders;
    ASSERT_TRUE(fs::create_directory(folders.usual));
    uid_t const someoneElse = getuid() + 1;
    EXPECT_EQ(PrepareInstanceFolder(folders.usual.string() + "/", false, someoneElse),
        "belongs to user " + std::to_string(getuid()));

    EXPECT_EQ(PrepareInstanceFolder(folders.usual.string() + "/", false), std::nullopt);
}

TEST(InstanceFolder, WithoutAnyTrustedFolderItRunsUnguardedAndSaysWhy)
{
    Folders folders;
    folders.dir.write("run/Tessera", "x");
    folders.dir.write("state", "not a folder either");
    Reports reports;
    UnixSingleInstance instance(L"Tessera", reports.Reporter());
    EXPECT_EQ(instance.Claim(), Role::Unguarded);
    std::string said = reports.All();
    EXPECT_NE(said.find(folders.usual.string() + "/ is not a folder"), std::string::npos) << said;
    EXPECT_NE(said.find("running without protection against a second start"), std::string::npos) << said;
}

// The usual folder was a file when the first one started and is fine by the
// time of the second start: the second still finds the first.
TEST(InstanceFolder, AnInstanceInTheFallbackFolderIsFoundOnceTheUsualOneIsUsable)
{
    Folders folders;
    folders.dir.write("run/Tessera", "x");
    Reports reports;
    Received received;
    UnixSingleInstance first(L"Tessera", reports.Reporter());
    first.Inbox().SetHandler(received.Adder());
    ASSERT_EQ(first.Claim(), Role::Primary);
    fs::remove(folders.usual);

    UnixSingleInstance second(L"Tessera", reports.Reporter());
    EXPECT_EQ(second.Claim(), Role::Secondary);
    UnixSingleInstance client(L"Tessera");
    EXPECT_EQ(client.Send({ kRunKeyFunctionMessage, 0, 5 }), SendResult::Delivered);
    std::vector<InstanceMessage> expected { { kRaiseWindowMessage, 0, 0 }, { kRunKeyFunctionMessage, 0, 5 } };
    EXPECT_EQ(received.Take(expected.size()), expected);
}
