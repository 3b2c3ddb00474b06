// Quitting with the worker running against the keyboard emulator: the
// program ends once, hidden at once, and only after the write queued just
// before the quit has reached the keyboard whole.
#include "AttachedWindowFixture.h"

#include "app/worker/TaskCodes.h"

#include <sstream>

using namespace MainWindowTest;

namespace {

class QuitWithKeyboard : public AttachedWindowFixture {
protected:
    // The reports the keyboard took since the last call.
    int ReportsTaken()
    {
        auto const trace = emulator->ControlOutput({ "trace" });
        EXPECT_TRUE(emulator->Control({ "trace", "clear" }));
        int reports = 0;
        std::istringstream lines(trace.value_or(""));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" write ") != std::string::npos || line.find(" set-feature ") != std::string::npos)
                ++reports;
        }
        return reports;
    }

    bool Settled(KeyboardDlg& window)
    {
        return window.Tasks().Empty() && window.ModelTables()->deviceType == kModel && window.IsWindowEnabled();
    }

    // A model that neither polls nor streams: every report is a task's.
    static constexpr int kModel = 202;
    static constexpr int kFirstMappedKey = 0x04;
    static constexpr int kMappedKeys = 8;
    static constexpr int kKeyToKey = 2;
};

}

TEST_F(QuitWithKeyboard, QuitEndsTheProgramOnceAfterTheQueuedKeyMapWriteReachedTheKeyboard)
{
    ASSERT_TRUE(StartEmulator({ "--model", "202", "--cable" }));
    int reportsAtExit = -1;
    bool visibleAtExit = true;
    bool databaseOpenAtExit = true;
    m_adjustServices = [&](MainWindowServices& services) {
        services.exitProcess = [&](int code) {
            m_exitCodes.push_back(code);
            reportsAtExit = ReportsTaken();
            visibleAtExit = m_window->IsWindowVisible();
            databaseOpenAtExit = m_database.IsOpened();
        };
    };
    KeyboardDlg& window = OpenAttached();
    ASSERT_TRUE(PumpUntil([&] { return Settled(window); }));

    // Keys mapped to the next key: a key map of many reports.
    for (int keyCode = kFirstMappedKey; keyCode < kFirstMappedKey + kMappedKeys; ++keyCode) {
        KeyMacroData key;
        key.profile = window.CurrentProfile();
        key.fn_layer = 0;
        key.key_code = keyCode;
        key.macro_type = kKeyToKey;
        key.macro_value = keyCode + 1;
        ASSERT_GT(m_database.SaveKeyMacroData(key), 0);
    }
    // The reports of one key map write, uninterrupted.
    ReportsTaken();
    window.QueueTask(kTaskWriteKeyMap);
    ASSERT_TRUE(PumpUntil([&] { return Settled(window); }));
    int const keyMapReports = ReportsTaken();
    ASSERT_GT(keyMapReports, kMappedKeys);

    // The same write, and the quit right behind it.
    window.QueueTask(kTaskWriteKeyMap);
    window.SendMessageW(kMsgQuit, 0, kQuitRequest);

    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
    EXPECT_EQ(reportsAtExit, keyMapReports);
    EXPECT_FALSE(visibleAtExit);
    EXPECT_FALSE(databaseOpenAtExit);
    EXPECT_TRUE(window.Tasks().Empty());

    // A second request (a signal arriving meanwhile) does not end it twice.
    window.SendMessageW(kMsgQuit, 0, kQuitRequest);
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
}
