/*
 * Checks the database file the store creates and how it works with other users of the same file.
 * The tests cover the exact schema, where the file is placed and how it is named, and that a file
 * built by the sqlite3 command-line program opens and reads in the store. They also check that the
 * tool can read back what the store wrote, that the file can be deleted while open, and that a
 * second open switches to another model's file.
 */
#include "StoreFixture.h"

#include <filesystem>

using namespace Tessera;

// StoreTest's SetUp has already opened model KB301, so the file exists and has no rows yet. The
// name filter counts only the store's own tables and leaves out sqlite_sequence, which
// AUTOINCREMENT adds.
TEST_F(StoreTest, NewFileHasExactlyTheNineTablesAndEightIndexesInOrder)
{
    EXPECT_EQ(SchemaOf(dbPath()), kExpectedSchema);
    EXPECT_EQ(QueryFile(dbPath(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 't_%'"),
              std::vector<std::string> { "9" });
    EXPECT_EQ(QueryFile(dbPath(), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"),
              std::vector<std::string> { "8" });
    EXPECT_EQ(QueryFile(dbPath(), "SELECT count(*) FROM t_profile_data"), std::vector<std::string> { "0" });
}

TEST_F(StoreTest, FileLivesInDbFolderUnderTheModelName)
{
    EXPECT_EQ(m_db.DatabasePath(), dbPath());
    EXPECT_TRUE(std::filesystem::exists(dbPath()));
    // The path is the folder, then a db subfolder, then the model name followed by _data_v1.db. A
    // trailing separator on the folder does not double the slash, and an empty model leaves only
    // the suffix.
    EXPECT_EQ(DeviceDatabase::DatabaseFilePath(L"/data/Tessera Files/", L""), "/data/Tessera Files/db/_data_v1.db");
    // A non-ASCII model name comes back as its UTF-8 bytes in the narrow path.
    EXPECT_EQ(DeviceDatabase::DatabaseFilePath(L"/data/x", L"K\u00e9"), "/data/x/db/K\xc3\xa9_data_v1.db");
}

TEST(StoreFile, DatabaseWrittenByTheCommandLineToolOpensAndReads)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "db");
    std::string path = (dir.path() / "db" / "M_data_v1.db").string();
    // The script first rebuilds the expected schema statement by statement, so the tool's file has
    // the same layout the store itself would create, and only then adds the rows.
    std::string script;
    for (auto const& statement : kExpectedSchema)
        script += statement + ";\n";
    // journal_mode DELETE leaves a plain file with no WAL beside it. The macro name is inserted as
    // UTF-8 bytes and must come back as the wide string checked below.
    script += "PRAGMA journal_mode = DELETE;\n"
              "INSERT INTO t_profile_data(name, status, app, type) VALUES ('Gaming', 1, '', 0);\n"
              "INSERT INTO t_configdata(profile, key, value) VALUES (1, 'sleeptime', '3');\n"
              "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (2, 1, 0, 0, '\xe5\xae\x8f');\n";
    ASSERT_TRUE(RunSqliteTool(path, script));

    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    std::vector<ProfileData> profiles;
    ASSERT_EQ(db.LoadProfiles(profiles), 1);
    EXPECT_EQ(profiles[0].name, L"Gaming");
    // The row inserted with status 1 is reported as the active profile, with id 1 as the first
    // AUTOINCREMENT row.
    EXPECT_EQ(db.GetActiveProfile(), 1);
    std::wstring value;
    EXPECT_TRUE(db.GetConfigValue(L"sleeptime", value));
    EXPECT_EQ(value, L"3");
    MacroData macro;
    ASSERT_TRUE(db.GetMacroData(1, macro));
    EXPECT_EQ(macro.name, L"\u5b8f");
    EXPECT_EQ(macro.play_times, 2);
    // A profile added after the tool's row must get the next id, which shows the store writes into
    // a file it did not create.
    EXPECT_GT(db.AddProfile(ProfileData { 0, L"New", L"", 0, 0 }), 1);
    db.CloseDatabase();

    // And the other way round: the tool reads what the store wrote.
    ASSERT_TRUE(RunSqliteTool(path, "PRAGMA integrity_check;\n"));
    // The names are read back in id order, so the tool's row comes before the store's.
    EXPECT_EQ(QueryFile(path, "SELECT name FROM t_profile_data ORDER BY profile"),
              (std::vector<std::string> { "Gaming", "New" }));
}

TEST(StoreFile, DeleteClosesTheConnectionAndTheNextOpenCreatesAnEmptyFile)
{
    TestSupport::TempDir dir;
    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    db.AddProfile(ProfileData { 0, L"Old", L"", 0, 0 });
    // DeleteDatabaseFile is called on an open store. It must close the connection and remove the
    // -wal file as well, so the reopen below starts from an empty file.
    EXPECT_TRUE(db.DeleteDatabaseFile(dir.path().wstring(), L"M"));
    EXPECT_FALSE(db.IsOpened());
    EXPECT_FALSE(std::filesystem::exists(db.DatabasePath()));
    EXPECT_FALSE(std::filesystem::exists(db.DatabasePath() + "-wal"));
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"M"));
    std::vector<ProfileData> profiles;
    EXPECT_EQ(db.LoadProfiles(profiles), 0);
}

TEST(StoreFile, OpeningAnotherModelSwitchesFiles)
{
    TestSupport::TempDir dir;
    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"A"));
    db.AddProfile(ProfileData { 0, L"OfA", L"", 0, 0 });
    // A second OpenDatabase on the same object switches to model B's file, so the profile added
    // under A is not visible.
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"B"));
    std::vector<ProfileData> profiles;
    EXPECT_EQ(db.LoadProfiles(profiles), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "db" / "B_data_v1.db"));
}
