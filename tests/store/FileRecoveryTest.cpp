// Files found at the database's place: cut short, intact, damaged or not a
// database at all. Nothing the user had is lost, and the store ends with a
// complete database it can write.
#include "StoreFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

using namespace Tessera;

namespace {

// The path the store uses for model M under dir; the recovery tests put their files there before
// opening.
std::string DatabasePath(TestSupport::TempDir const& dir)
{
    return DeviceDatabase::DatabaseFilePath(dir.path().wstring(), L"M");
}

void WriteBytes(std::string const& path, std::string const& bytes)
{
    // Makes the folder first, since in a fresh temp dir the file may be the first thing in it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The store's schema is complete (other objects may come first) and a new
// row reaches the file.
void ExpectCompleteAndWritable(DeviceDatabase& db, std::string const& path)
{
    // Leaves out SQLite's own tables and the first case's table named other, and orders by rowid,
    // so the remaining statements must match kExpectedSchema in order.
    EXPECT_EQ(QueryFile(path, "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND name != 'other' ORDER BY rowid"),
              kExpectedSchema);
    EXPECT_GT(db.AddProfile(ProfileData { 0, L"Landed", L"", 0, 0 }), 0);
    // Closes first, so QueryFile reads the committed row from the file itself.
    db.CloseDatabase();
    EXPECT_EQ(QueryFile(path, "SELECT count(*) FROM t_profile_data WHERE name = 'Landed'"), std::vector<std::string> { "1" });
    EXPECT_EQ(QueryFile(path, "PRAGMA integrity_check"), std::vector<std::string> { "ok" });
}

// A database with one profile, made by the store itself.
void MakeDatabase(TestSupport::TempDir const& dir)
{
    // Local to this helper, so this DeviceDatabase is gone before the test changes or damages the
    // file.
    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    db.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
}

}

// Files that are empty, hold an unrelated table or have part of the schema count as unfinished,
// not damaged: the open succeeds with no notice, their rows survive, the missing tables are added,
// and no .damaged copy appears.
TEST(StoreRecovery, HalfMadeFilesAreFinishedAndKeepWhatTheyHold)
{
    struct Case {
        char const* name;
        std::function<void(std::string const&)> make;
        char const* keptQuery;
        char const* keptRows;
    } const cases[] = {
        { "empty file", [](std::string const& path) { WriteBytes(path, ""); }, nullptr, nullptr },
        { "another table only",
            [](std::string const& path) { ASSERT_TRUE(RunSqliteTool(path, "CREATE TABLE other(x INTEGER); INSERT INTO other VALUES (5);\n")); },
            "SELECT x FROM other", "5" },
        { "first three schema statements",
            [](std::string const& path) {
                std::string script;
                // Only the first three schema statements plus one profile row, so the open must
                // add the rest around the data already there.
                for (size_t i = 0; i < 3; ++i)
                    script += kExpectedSchema[i] + ";\n";
                script += "INSERT INTO t_profile_data(name, status, app, type) VALUES ('Kept', 1, '', 0);\n";
                ASSERT_TRUE(RunSqliteTool(path, script));
            },
            "SELECT name FROM t_profile_data", "Kept" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        std::string path = DatabasePath(dir);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        c.make(path);
        DeviceDatabase db;
        ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
        EXPECT_TRUE(db.TakeNotices().empty());
        // Null for the empty file, which holds nothing to keep.
        if (c.keptQuery) {
            EXPECT_EQ(QueryFile(path, c.keptQuery), std::vector<std::string> { c.keptRows });
        }
        ExpectCompleteAndWritable(db, path);
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    }
}

// Opening a sound database must not write to it: the schema_version and the raw bytes both stay
// the same.
TEST(StoreRecovery, IntactFileIsNotChangedByOpening)
{
    TestSupport::TempDir dir;
    MakeDatabase(dir);
    std::string path = DatabasePath(dir);
    std::string before = TestSupport::read_file(path);
    auto version = QueryFile(path, "PRAGMA schema_version");
    {
        DeviceDatabase db;
        ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
        EXPECT_TRUE(db.TakeNotices().empty());
    }
    EXPECT_EQ(QueryFile(path, "PRAGMA schema_version"), version);
    EXPECT_TRUE(TestSupport::read_file(path) == before);
}

// Each case damages a database the store made. The open must then move it to path.damaged, give
// one DamagedFileKept notice naming both paths, and build a fresh, writable database at path.
TEST(StoreRecovery, DamagedFilesAreKeptUnderANewNameAndReplaced)
{
    struct Case {
        char const* name;
        std::function<void(std::string const&)> make;
    } const cases[] = { // each starts from a sound database at `path`
        { "text", [](std::string const& path) { WriteBytes(path, std::string(4096, 'x')); } },
        { "a few bytes", [](std::string const& path) { WriteBytes(path, "hello"); } },
        { "header, then garbage", [](std::string const& path) { WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(8192, '\xff')); } },
        { "damaged page", [](std::string const& path) {
             std::string bytes = TestSupport::read_file(path);
             ASSERT_GE(bytes.size(), 8192u);
             // Overwrites bytes 4096 to 8191 and leaves the first 4096 bytes as they were.
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xa5');
             WriteBytes(path, bytes);
         } },
        { "damaged page, readable first page, rollback journal", [](std::string const& path) {
             // The first page says "rollback journal": switching the file to
             // WAL before the check would rewrite it in the kept copy.
             ASSERT_TRUE(RunSqliteTool(path, "PRAGMA journal_mode = DELETE;\n"));
             std::string bytes = TestSupport::read_file(path);
             ASSERT_GE(bytes.size(), 8192u);
             ASSERT_EQ(bytes[18], 1);
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xa5');
             WriteBytes(path, bytes);
         } },
        { "folder", [](std::string const& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directories(path + "/inside");
         } },
        { "fifo", [](std::string const& path) {
             std::filesystem::remove(path);
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        MakeDatabase(dir);
        std::string path = DatabasePath(dir);
        c.make(path);
        // symlink_status reports a folder or fifo as itself; only a regular file has bytes to
        // compare after the move.
        auto const type = std::filesystem::symlink_status(path).type();
        bool const regular = type == std::filesystem::file_type::regular;
        std::string const bytes = regular ? TestSupport::read_file(path) : "";

        DeviceDatabase db;
        ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
        std::string kept = path + ".damaged";
        EXPECT_EQ(db.TakeNotices(), (std::vector<StoreNotice> { { StoreNoticeKind::DamagedFileKept, path, kept } }));
        // The kept entry has the original's type, so a folder or fifo is moved under the new name
        // as it is, not turned into a file.
        EXPECT_EQ(std::filesystem::symlink_status(kept).type(), type);
        if (regular) {
            EXPECT_TRUE(TestSupport::read_file(kept) == bytes);
        }
        ExpectCompleteAndWritable(db, path);
    }
}

// The taken names .damaged and .damaged-2-wal push the kept name on to -3, so a suffix is skipped
// when its -wal side file exists, not only when the name itself does.
TEST(StoreRecovery, KeptFilesNeverReplaceAnotherFile)
{
    TestSupport::TempDir dir;
    std::string path = DatabasePath(dir);
    WriteBytes(path + ".damaged", "earlier");
    WriteBytes(path + ".damaged-2-wal", "side file of another");
    // The damaged file's WAL and journal go with it: left behind, the WAL
    // would be read into the new database and the journal deleted by it.
    WriteBytes(path, "garbage 1");
    WriteBytes(path + "-wal", "its wal");
    WriteBytes(path + "-journal", "its journal");

    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    auto notices = db.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].keptPath, path + ".damaged-3");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged-3"), "garbage 1");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged-3-wal"), "its wal");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged-3-journal"), "its journal");
    db.CloseDatabase();

    // A second damaged file takes the next free suffix, -4, and the earlier entries stay as they
    // were.
    WriteBytes(path, "garbage 2");
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    notices = db.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].keptPath, path + ".damaged-4");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged-4"), "garbage 2");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged"), "earlier");
    EXPECT_EQ(TestSupport::read_file(path + ".damaged-2-wal"), "side file of another");
    ExpectCompleteAndWritable(db, path);
}

// A file where the data folder must be makes the open fail with one CannotOpen notice. A later
// write returns 0 and adds no second notice.
TEST(StoreRecovery, FolderThatCannotBeMadeIsToldAsCannotOpen)
{
    TestSupport::TempDir dir;
    dir.write("data", "a file where the data folder should be");
    DeviceDatabase db;
    EXPECT_FALSE(db.OpenDatabase((dir.path() / "data").wstring(), L"M"));
    std::string path = DeviceDatabase::DatabaseFilePath((dir.path() / "data").wstring(), L"M");
    EXPECT_EQ(db.TakeNotices(), (std::vector<StoreNotice> { { StoreNoticeKind::CannotOpen, path, "" } }));
    EXPECT_EQ(db.AddProfile(ProfileData {}), 0);
    EXPECT_TRUE(db.TakeNotices().empty());
}
