#include "StoreFixture.h"

#include "store/ModelDatabaseSwitch.h"

#include <atomic>
#include <map>
#include <thread>

using namespace Tessera;

// The window thread edits keys while the worker reads them and the colour set
// is replaced: the one lock keeps every operation whole.
TEST_F(StoreTest, OperationsFromTwoThreadsNeverInterleave)
{
    constexpr int kRounds = 200;
    std::thread writer([this] {
        for (int i = 0; i < kRounds; ++i) {
            KeyMacroData key;
            key.profile = 1;
            key.key_code = 4 + i % 20;
            key.macro_type = 2;
            key.macro_value = 5 + i;
            m_db.SaveKeyMacroData(key);
            m_db.DeleteKeyLightData();
            m_db.SaveKeyLightData({ { 0, 1, 128, 4, i }, { 0, 1, 128, 5, i } });
        }
    });
    int inconsistent = 0;
    for (int i = 0; i < kRounds; ++i) {
        std::vector<KeyMacroData> keys;
        m_db.LoadLayerKeyMacroData(1, 0, keys);
        std::vector<KeyLightData> lights;
        int count = m_db.LoadKeyLightData(128, lights);
        // Between the delete and the batch the set may be empty, but a batch
        // is never seen half written.
        inconsistent += (count != 0 && count != 2) ? 1 : 0;
    }
    writer.join();
    EXPECT_EQ(inconsistent, 0);
    // Every key holds its last write (round 180 + n for key 4 + n), and the
    // colour set is the last batch.
    std::vector<KeyMacroData> keys;
    ASSERT_EQ(m_db.LoadLayerKeyMacroData(1, 0, keys), 20);
    std::map<int, int> values;
    for (KeyMacroData const& key : keys)
        values[key.key_code] = key.macro_value;
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(values[4 + n], 5 + kRounds - 20 + n) << "key " << 4 + n;
    std::vector<KeyLightData> lights;
    ASSERT_EQ(m_db.LoadKeyLightData(128, lights), 2);
    EXPECT_EQ(lights[0].key_rgb, kRounds - 1);
    EXPECT_EQ(lights[1].key_rgb, kRounds - 1);
}

TEST(StoreThreads, SwitchingModelsWhileAnotherThreadQueries)
{
    TestSupport::TempDir dir;
    DeviceDatabase db;
    ASSERT_TRUE(db.OpenDatabase(dir.path().wstring(), L"A"));
    ModelDatabaseSwitch modelSwitch(db, dir.path().wstring() + L"/");
    std::atomic<bool> switched { false };
    std::thread switcher([&] {
        for (int i = 0; i < 50; ++i)
            modelSwitch.SwitchToModel(i % 2 ? L"A" : L"B");
        switched = true;
    });
    int attempts = 0;
    int added = 0;
    // Until the switching is over, so that inserts fall between switches.
    for (int i = 0; i < 500 || !switched; ++i, ++attempts) {
        // The switch holds the database lock from the close of one file to
        // the open of the next: every insert finds a database.
        added += db.AddProfile(ProfileData { 0, L"p", L"", 0, 0 }) > 0;
        std::vector<ProfileData> profiles;
        db.LoadProfiles(profiles);
    }
    switcher.join();
    db.CloseDatabase();
    auto rowsOf = [&](wchar_t const* model) {
        auto count = QueryFile(DeviceDatabase::DatabaseFilePath(dir.path().wstring() + L"/", model), "SELECT count(*) FROM t_profile_data");
        return count.empty() ? -1 : std::stoi(count[0]);
    };
    EXPECT_EQ(added, attempts);
    EXPECT_EQ(rowsOf(L"A") + rowsOf(L"B"), added);
}
