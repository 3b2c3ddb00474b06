// A database that cannot be written (write-protected, locked by another
// program past the busy time-out, a full disk) is told once, however many
// writes fail, and writes land again once the cause is gone.
#include "FaultVfs.h"
#include "StoreFixture.h"

#include "store/SQLiteDB.h"

#include <sqlite3.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace Tessera;

namespace {

// Writes a user's edits make: a colour batch (whose result tells nothing),
// a new profile and a rename. Returns how many of the last two failed.
int FailedWrites(DeviceDatabase& db)
{
    db.SaveKeyLightData({ { 0, 1, kKeyLightSetId, 4, 0xFF } });
    return (db.AddProfile(ProfileData { 0, L"Lost", L"", 0, 0 }) == 0) + !db.RenameProfile(1, L"Renamed");
}

// A held write lock of another program on the file.
class OtherProgramLock {
public:
    explicit OtherProgramLock(std::string const& path)
    {
        sqlite3_open_v2(path.c_str(), &m_handle, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(m_handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgramLock() { Release(); }
    void Release()
    {
        if (m_handle)
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }

private:
    sqlite3* m_handle { nullptr };
};

}

TEST_F(StoreTest, UnwritableDatabaseIsToldOnceAndWritesLandAgainWhenTheCauseIsGone)
{
    m_db.AddProfile(ProfileData { 0, L"First", L"", 0, 0 });
    struct Case {
        char const* name;
        // Starts the fault; returns what ends it.
        std::function<std::function<void()>(FaultVfs&)> start;
    } const cases[] = {
        { "full disk", [](FaultVfs& vfs) {
             vfs.plan().failWrites = true;
             return std::function<void()>([&vfs] { vfs.plan().failWrites = false; });
         } },
        { "lock held by another program", [this](FaultVfs&) {
             auto lock = std::make_shared<OtherProgramLock>(dbPath());
             return std::function<void()>([lock] { lock->Release(); });
         } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.CloseDatabase();
        DeviceDatabase db;
        FaultVfs vfs;
        int told = 0;
        db.SetNoticeListener([&told] { ++told; });
        ASSERT_TRUE(db.OpenDatabase(folder(), L"KB301"));
        auto end = c.start(vfs);
        EXPECT_EQ(FailedWrites(db), 2);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(db.TakeNotices(), (std::vector<StoreNotice> { { StoreNoticeKind::CannotWrite, dbPath(), "" } }));
        EXPECT_FALSE(db.RenameProfile(1, L"Again"));
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(db.TakeNotices().empty());

        end();
        EXPECT_TRUE(db.RenameProfile(1, std::wstring(c.name, c.name + std::strlen(c.name))));
        // Seen by another connection while the store keeps its own open: no
        // failed batch left a transaction open that would swallow the write.
        EXPECT_EQ(QueryFile(dbPath(), "SELECT name FROM t_profile_data WHERE profile = 1"), std::vector<std::string> { c.name });
        db.SetNoticeListener(nullptr);
    }
}

// Another program keeps the file locked: the first statement waits the
// busy time-out, the following ones fail at once (a window edit must not
// freeze for it each time), and the full wait is back once a write lands.
TEST_F(StoreTest, LockedFileIsWaitedForOnceUntilAWriteLandsAgain)
{
    m_db.CloseDatabase();
    SQLiteDB db;
    ASSERT_TRUE(db.Open(dbPath().c_str(), "", kOpenExisting));
    char const* const write = "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'k', 'v')";
    auto lock = std::make_unique<OtherProgramLock>(dbPath());
    EXPECT_EQ(db.Exec(write), SQLITE_BUSY);
    int const firstWait = db.BusyWaits();
    EXPECT_EQ(firstWait, kBusyTimeoutMs / kBusyStepMs);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.Exec(write), SQLITE_BUSY);
    EXPECT_EQ(QueryFile(dbPath(), "SELECT count(*) FROM t_configdata"), std::vector<std::string> { "0" });
    EXPECT_EQ(db.BusyWaits(), firstWait);

    lock.reset();
    EXPECT_EQ(db.Exec(write), SQLITE_OK);
    lock = std::make_unique<OtherProgramLock>(dbPath());
    EXPECT_EQ(db.Exec(write), SQLITE_BUSY);
    EXPECT_EQ(db.BusyWaits(), 2 * firstWait);
}

TEST(StoreNotices, WaitingNoticesAreAnnouncedToANewListener)
{
    TestSupport::TempDir dir;
    dir.write("data", "not a folder");
    DeviceDatabase db;
    EXPECT_FALSE(db.OpenDatabase((dir.path() / "data").wstring(), L"M"));
    int told = 0;
    db.SetNoticeListener([&told] { ++told; });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(db.TakeNotices().size(), 1u);
    db.SetNoticeListener(nullptr);
    EXPECT_FALSE(db.OpenDatabase((dir.path() / "data").wstring(), L"N"));
    EXPECT_EQ(told, 1);
}

// A write-protected file, opened by a user who may not write it (root may
// write anything, so a child process gives up root first).
TEST(StoreNotices, WriteProtectedFileIsToldOnceAtOpen)
{
    TestSupport::TempDir dir;
    std::string path;
    {
        DeviceDatabase db;
        ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
        db.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
        path = db.DatabasePath();
    }
    chmod(dir.path().c_str(), 0755);
    chmod((dir.path() / "db").c_str(), 0777);
    chmod(path.c_str(), 0444);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        constexpr gid_t kNobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(4);
        DeviceDatabase db;
        int told = 0;
        db.SetNoticeListener([&told] { ++told; });
        int result[4] = { db.OpenDatabase(dir.path().wstring(), L"M"), 0, 0, 0 };
        result[1] = FailedWrites(db) + FailedWrites(db);
        std::vector<ProfileData> profiles;
        result[2] = db.LoadProfiles(profiles);
        auto notices = db.TakeNotices();
        result[3] = told * 100 + static_cast<int>(notices.size()) * 10 + (notices.size() == 1 && notices[0].kind == StoreNoticeKind::CannotWrite && notices[0].path == path);
        _exit(write(fds[1], result, sizeof result) == sizeof result ? 0 : 3);
    }
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    int result[4] = {};
    ASSERT_EQ(read(fds[0], result, sizeof result), static_cast<ssize_t>(sizeof result));
    close(fds[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(result[0], 1); // opened: it can be read
    EXPECT_EQ(result[1], 4); // every write failed
    EXPECT_EQ(result[2], 1); // and the profile is there
    EXPECT_EQ(result[3], 111); // one listener call, one notice: "cannot write"
    EXPECT_EQ(QueryFile(path, "SELECT name FROM t_profile_data"), std::vector<std::string> { "Mine" });
}

// A first start on a full disk: the file cannot get its tables, the user is
// told, and the next start with room on the disk finishes the file.
TEST(StoreNotices, FirstStartOnAFullDiskIsToldAndTheNextStartFinishesTheFile)
{
    TestSupport::TempDir dir;
    std::string path = DeviceDatabase::DatabaseFilePath(dir.path().wstring(), L"M");
    {
        FaultVfs vfs;
        vfs.plan().failWrites = true;
        DeviceDatabase db;
        EXPECT_FALSE(db.OpenDatabase(dir.path().wstring(), L"M"));
        EXPECT_EQ(db.TakeNotices(), (std::vector<StoreNotice> { { StoreNoticeKind::CannotWrite, path, "" } }));
        EXPECT_EQ(db.AddProfile(ProfileData { 0, L"Lost", L"", 0, 0 }), 0);
        EXPECT_TRUE(db.TakeNotices().empty());
    }
    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    EXPECT_TRUE(db.TakeNotices().empty());
    EXPECT_GT(db.AddProfile(ProfileData { 0, L"Landed", L"", 0, 0 }), 0);
    db.CloseDatabase();
    EXPECT_EQ(SchemaOf(path), kExpectedSchema);
    EXPECT_EQ(QueryFile(path, "SELECT name FROM t_profile_data"), std::vector<std::string> { "Landed" });
}

// A model reload opens the same file again on the same store: an open that
// could not give the file its tables must not leave a connection behind that
// the next open takes for a finished one.
TEST(StoreNotices, OpenAgainAfterAFailedSchemaFinishesTheFile)
{
    TestSupport::TempDir dir;
    std::string path = DeviceDatabase::DatabaseFilePath(dir.path().wstring(), L"M");
    DeviceDatabase db;
    {
        FaultVfs vfs;
        vfs.plan().failWrites = true;
        EXPECT_FALSE(db.OpenDatabase(dir.path().wstring(), L"M"));
        EXPECT_FALSE(db.IsOpened());
        EXPECT_FALSE(db.CreateDatabase());
        EXPECT_FALSE(db.OpenDatabase(dir.path().wstring(), L"M"));
        EXPECT_FALSE(db.IsOpened());
    }
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    EXPECT_GT(db.AddProfile(ProfileData { 0, L"Landed", L"", 0, 0 }), 0);
    db.CloseDatabase();
    EXPECT_EQ(SchemaOf(path), kExpectedSchema);
    EXPECT_EQ(QueryFile(path, "SELECT name FROM t_profile_data"), std::vector<std::string> { "Landed" });
}
