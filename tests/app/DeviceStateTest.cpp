// What discovery, the status poll and a model load change on the screen.
// The calls come from a worker-like thread and show only once the window
// thread ran them.
#include "MainWindowFixture.h"

#include "app/worker/TaskCodes.h"
#include "device/DeviceScreen.h"

#include <lumoui/BatteryCtrl.h>
#include <lumoui/MPicture.h>

#include <map>

#include <thread>

using namespace MainWindowTest;

namespace {

// Gives the tests a way to run window calls from another thread, compare screen areas pixel by
// pixel, and read a control's icon path.
class DeviceState : public MainWindowFixture {
protected:
    // Runs `calls` on another thread, then lets the window thread catch up.
    void FromWorker(std::function<void(KeyboardDlg&)> const& calls)
    {
        // The lambda runs on a new thread, which is joined. RunUntilIdle then lets the window
        // thread carry out what the calls queued; a check before it would still see the old
        // screen.
        std::thread([&] { calls(*m_window); }).join();
        m_driver.RunUntilIdle();
    }
    CRect AreaOf(unsigned id)
    {
        MControl* control = m_window->GetControl(id);
        // A missing control gives an empty rectangle, which the picture test rejects with
        // IsRectEmpty.
        return control ? control->GetRect() : CRect();
    }
    // Counts the pixels in area that differ between two captures. Zero means the area looks the
    // same in both.
    static int Differing(MImage const& a, MImage const& b, CRect area)
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += a.GetPixel(x, y) != b.GetPixel(x, y) ? 1 : 0;
        }
        return count;
    }
    static int Count(MImage const& image, CRect area, ARGB color)
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += image.GetPixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    std::wstring IconOf(unsigned id)
    {
        auto* picture = dynamic_cast<MControlFont*>(m_window->GetControl(id));
        // Gives an empty path when the control is missing or has no image.
        return picture ? picture->GetImagePath() : L"";
    }
};

}

TEST_F(DeviceState, CableConnectionShowsTheFrameOfTheLinkedKeyboard)
{
    KeyboardDlg& window = Open();
    EXPECT_FALSE(Visible(kIdTabControl));
    // These calls mirror what the worker does for a cable-linked model 301, from the selector
    // state to the battery level of 80.
    std::thread([&] {
        window.ResetDeviceSelector();
        window.SetDeviceSelectorState(301, 1);
        window.SetStatusTitle(kTextConnected);
        window.ApplyPageVisibility(301);
        window.SetConnectionIcon(kIconCable);
        window.ShowConnected(kTextDeviceName, kKeyboardPicture, 1);
        window.SetBatteryInfo(80, 0);
    }).join();
    // Nothing of the toolkit was touched on the other thread.
    EXPECT_FALSE(Visible(kIdTabControl));
    m_driver.RunUntilIdle();

    for (unsigned id : { kIdTabControl, kIdBattery, kIdConnectionIcon, kIdDeviceLabel })
        EXPECT_TRUE(Visible(id)) << id;
    // The status and device label take their texts from the language table, with the numbers the
    // window uses.
    EXPECT_EQ(TitleOf(kIdStatusTitle), Text(60));
    EXPECT_EQ(TitleOf(kIdDeviceLabel), Text(51));
    EXPECT_NE(IconOf(kIdConnectionIcon).find(L"mode_usb.png"), std::wstring::npos);
    EXPECT_EQ(window.Frame().Battery()->GetBatteryLevel(), 80);
    // After connecting, tab 1 is selected and its key page is shown in place of the no-keyboard
    // page.
    EXPECT_EQ(window.Frame().SelectedTab(), 1);
    EXPECT_TRUE(Visible(kIdPageKeys));
    EXPECT_FALSE(Visible(kIdPageNoKeyboard));
    EXPECT_EQ(window.CurrentPage(), 1);
    EXPECT_EQ(window.Frame().DeviceSelector()->GetCurDeviceType(), 301);
    // Model 301 has every page.
    for (int item = 1; item <= 4; ++item)
        EXPECT_EQ(window.Frame().TabControl()->GetItemInfo(item)->visible, 1) << item;
}

TEST_F(DeviceState, ReceiverWithoutKeyboardHidesThePagesAndSaysSo)
{
    KeyboardDlg& window = Open();
    // Connects first, so that the following call has visible controls to hide.
    FromWorker([](KeyboardDlg& w) {
        w.SetConnectionIcon(kIconCable);
        w.ShowConnected(kTextDeviceName, kKeyboardPicture, 1);
    });
    FromWorker([](KeyboardDlg& w) {
        w.ClosePopups();
        w.SetConnectionIcon(kIconReceiver);
        w.SetStatusTitle(kTextNoKeyboard);
        // The tab bar, battery, icon and label are hidden. The icon's path is still switched to
        // the receiver picture, as the check at the end shows.
        w.ShowHidden(true);
        w.Redraw();
    });
    for (unsigned id : { kIdTabControl, kIdBattery, kIdConnectionIcon, kIdDeviceLabel })
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(TitleOf(kIdStatusTitle), Text(61));
    EXPECT_EQ(TitleOf(kIdDeviceLabel), L"");
    EXPECT_EQ(window.Frame().SelectedTab(), 0);
    EXPECT_TRUE(Visible(kIdPageNoKeyboard));
    EXPECT_FALSE(Visible(kIdPageKeys));
    EXPECT_NE(IconOf(kIdConnectionIcon).find(L"mode_24g.png"), std::wstring::npos);
}

TEST_F(DeviceState, ChoosingAnotherModelInTheSelectorQueuesTask4Once)
{
    KeyboardDlg& window = Open();
    // Drops the first two queued tasks, so only tasks caused by the clicks below remain.
    window.Tasks().PopFront();
    window.Tasks().PopFront();
    CDeviceCtrl* devices = window.Frame().DeviceSelector();
    ASSERT_EQ(devices->GetDeviceCount(), 3);
    ASSERT_EQ(devices->GetDevice(1)->type, 202);
    // Pressing selector item 1 (model 202) twice and then clicking queues kTaskDeviceTypeChanged
    // only once.
    window.OnMessage(kIdDeviceSelector, NOTIFY_LBUTTONDOWN, 1, 0);
    window.OnMessage(kIdDeviceSelector, NOTIFY_LBUTTONDOWN, 1, 0);
    window.OnMessage(kIdDeviceSelector, NOTIFY_CLICK, 0, 0);
    ASSERT_EQ(window.Tasks().Size(), 1u);
    EXPECT_EQ(window.Tasks().Front()->code, kTaskDeviceTypeChanged);
    // Until the worker has switched the link, tasks still speak to the TK301.
    EXPECT_EQ(window.DeviceType(), 301);
}

TEST_F(DeviceState, WorkerEffectsDisableTheWindowOnlyUntilTheTaskIsDone)
{
    KeyboardDlg& window = Open();
    // Enabling and disabling the window is done from the worker. It takes effect only after the
    // window thread has run.
    FromWorker([](KeyboardDlg& w) { w.EnableMainWindow(false); });
    EXPECT_FALSE(window.IsWindowEnabled());
    FromWorker([](KeyboardDlg& w) { w.EnableMainWindow(true); });
    EXPECT_TRUE(window.IsWindowEnabled());
}

// The window's pictures in both states and both languages: the pixels show
// the state (tab bar, battery with its level, connection icon), and the
// pictures are kept under the build folder for people to look at.
TEST_F(DeviceState, PicturesOfBothStatesShowTheStateInBothLanguages)
{
    auto folder = TestSupport::build_dir() / "screenshots" / "app";
    std::filesystem::create_directories(folder);
    std::map<int, MImage> connectedShots;
    CRect tabBar;
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        SetCurrentLanguageId(language);
        // Both language settings are changed before Open, so the window is built in that language.
        Manager::SetLanguage(language);
        KeyboardDlg& window = Open();
        HWND hwnd = window.GetSafeHwnd();
        // The capture taken right after opening is the reference. The areas must match it again
        // once the keyboard is gone.
        MImage const before = m_driver.Capture(hwnd);
        CRect const battery = AreaOf(kIdBattery);
        CRect const icon = AreaOf(kIdConnectionIcon);
        // tabBar is kept outside the loop so the English and Chinese shots can be compared after
        // it.
        tabBar = AreaOf(kIdTabControl);
        ASSERT_FALSE(battery.IsRectEmpty());
        ASSERT_FALSE(tabBar.IsRectEmpty());
        std::string suffix = language == kLanguageEnglish ? "en" : "zh";

        FromWorker([](KeyboardDlg& w) {
            w.SetDeviceSelectorState(301, 1);
            w.SetStatusTitle(kTextConnected);
            w.SetConnectionIcon(kIconCable);
            w.ShowConnected(kTextDeviceName, kKeyboardPicture, 1);
            w.SetBatteryInfo(76, 0);
        });
        MImage const connected = m_driver.Capture(hwnd);
        EXPECT_TRUE(m_driver.SaveCapture(hwnd, (folder / ("connected-" + suffix + ".png")).wstring()));
        EXPECT_GT(Differing(connected, before, tabBar), 0) << "no tab bar";
        EXPECT_GT(Differing(connected, before, icon), 0) << "no connection icon";
        // 76 % fills about three quarters of the battery in the level colour.
        EXPECT_GT(Count(connected, battery, BatteryCtrl::kFillColor), 0) << "no battery level";
        // At 76 % no pixel may show the low colour.
        EXPECT_EQ(Count(connected, battery, BatteryCtrl::kLowColor), 0);
        connectedShots[language] = connected;

        FromWorker([](KeyboardDlg& w) {
            w.ResetDeviceSelector();
            w.SetStatusTitle(kTextNoKeyboard);
            w.ShowHidden(true);
        });
        MImage const disconnected = m_driver.Capture(hwnd);
        EXPECT_TRUE(m_driver.SaveCapture(hwnd, (folder / ("disconnected-" + suffix + ".png")).wstring()));
        // Tab bar, battery and icon are gone: those areas look as before the
        // keyboard was found.
        EXPECT_EQ(Differing(disconnected, before, tabBar), 0) << "tab bar still shown";
        EXPECT_EQ(Differing(disconnected, before, battery), 0) << "battery still shown";
        EXPECT_EQ(Differing(disconnected, before, icon), 0) << "connection icon still shown";
        EXPECT_EQ(Count(disconnected, battery, BatteryCtrl::kFillColor), 0);
        // Destroys the window, so the next language gets a freshly built one.
        m_window.reset();
    }
    // Restores English for the tests that follow.
    Manager::SetLanguage(kLanguageEnglish);
    SetCurrentLanguageId(kLanguageEnglish);
    // The tab texts are the language's own.
    EXPECT_GT(Differing(connectedShots[kLanguageEnglish], connectedShots[kLanguageChineseSimplified], tabBar), 0);
}

TEST_F(DeviceState, ChoosingAModelWithoutAnyKeyboardKeepsTheLoadedModel)
{
    KeyboardDlg& window = Open();
    ASSERT_EQ(window.ModelTables()->deviceType, 301);
    // Pressing item 1 alone does not change the device type the window reports.
    window.OnMessage(kIdDeviceSelector, NOTIFY_LBUTTONDOWN, 1, 0);
    EXPECT_EQ(window.DeviceType(), 301);
    // The worker's task 4: nothing is attached, so nothing switches.
    FromWorker([](KeyboardDlg& w) { w.RunTask(kTaskDeviceTypeChanged); });
    EXPECT_EQ(window.DeviceType(), 301);
    EXPECT_EQ(window.ModelTables()->deviceType, 301);
    // The status shows the same text as the no-keyboard state in the receiver test.
    EXPECT_EQ(TitleOf(kIdStatusTitle), Text(61));
}
