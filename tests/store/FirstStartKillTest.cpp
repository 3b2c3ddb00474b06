// A first start killed at each of its first writes: the next start finds the
// file as the kill left it, finishes it and writes to it.
#include "FaultVfs.h"
#include "StoreFixture.h"

#include "store/DefaultData.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tessera;

namespace {

constexpr int kKillPoints = 30;

// What a first start writes: the new file, then the default rows of the
// profile page, the lighting page and music lighting.
void FirstStart(std::wstring const& folder)
{
    DeviceDatabase db;
    db.OpenDatabase(folder, L"M");
    CreateDefaultProfiles(db, L"Profile");
    LightDefaults lights;
    for (int mode = 1; mode <= 3; ++mode) {
        LightData& row = lights.modes.emplace_back();
        row.name = L"Mode " + std::to_wstring(mode);
        row.mode = mode;
    }
    lights.defaultMode = 1;
    CreateDefaultLightData(db, lights);
    CreateDefaultMusicLayer(db, L"Music", true);
}

// Runs the first start in a child process that kills itself at write
// `killAt` (0: never). Returns the wait status; `writes` gets the number of
// writes of a run that ended by itself.
int RunFirstStart(std::wstring const& folder, int killAt, int& writes)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int count = 0;
        {
            FaultVfs vfs;
            vfs.plan().killAtWrite = killAt;
            FirstStart(folder);
            count = vfs.writes();
        }
        ssize_t written = write(fds[1], &count, sizeof count);
        _exit(written == sizeof count ? 0 : 3);
    }
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    writes = 0;
    if (read(fds[0], &writes, sizeof writes) != sizeof writes)
        writes = 0;
    close(fds[0]);
    return status;
}

}

TEST(FirstStart, KilledAtEachOfItsFirst30WritesIsFinishedByTheNextStart)
{
    {
        TestSupport::TempDir dir;
        int writes = 0;
        int status = RunFirstStart(dir.path().wstring(), 0, writes);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Every kill point below lies inside the start.
        ASSERT_GT(writes, kKillPoints);
        RecordProperty("first_start_writes", writes);
    }
    for (int killAt = 1; killAt <= kKillPoints; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed at write " << killAt);
        TestSupport::TempDir dir;
        int writes = 0;
        int status = RunFirstStart(dir.path().wstring(), killAt, writes);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        DeviceDatabase db;
        ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
        // A kill damages nothing: no file is kept aside.
        EXPECT_TRUE(db.TakeNotices().empty());
        std::string path = db.DatabasePath();
        EXPECT_EQ(SchemaOf(path), kExpectedSchema);
        EXPECT_GT(db.AddMacro(L"after the kill"), 0);
        db.CloseDatabase();
        EXPECT_EQ(QueryFile(path, "SELECT count(*) FROM t_macro_data WHERE name = 'after the kill'"),
                  std::vector<std::string> { "1" });
        EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), std::vector<std::string> { "ok" });
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    }
}
