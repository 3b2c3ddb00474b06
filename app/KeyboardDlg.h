#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/DesktopNotices.h"
#include "app/UdevInstall.h"
#include "platform/HidrawAccess.h"
#include "app/MainFrame.h"
#include "app/pagekit/NotificationTable.h"
#include "app/pagekit/PageHost.h"
#include "app/pagekit/WaitDlg.h"
#include "app/WindowCallQueue.h"
#include "app/pagekit/WindowMessageTable.h"
#include "app/worker/TaskQueue.h"
#include "app/worker/WorkerWindow.h"
#include "config/DescriptionFile.h"
#include "config/KeyboardModel.h"
#include "device/BatteryDisplay.h"
#include "device/DeviceDiscovery.h"
#include "device/DeviceScreen.h"
#include "device/DeviceStatus.h"
#include "keys/HostFunction.h"
#include "lighting/KeyColorSource.h"
#include "lighting/engines/LightingEngines.h"
#include "lighting/LiveKeyColors.h"
#include "platform/ActiveWindowWatcher.h"
#include "platform/DeviceMonitor.h"
#include "platform/SleepWatcher.h"
#include "platform/TrayIcon.h"
#include "store/ModelDatabaseSwitch.h"
#include "update/UpdateMarks.h"

#include <lumoui/Dialog.h>
#include <lumoui/MenuWnd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Tessera {

class Clipboard;
class DeviceDatabase;
class FileDialogs;
class HidDeviceManager;
class HostKeyGrab;
class HostKeyListener;
class PasteKeys;
class SettingsStore;
class ShellOpen;
class SingleInstance;
class StatusPoll;
class TaskWorker;
class UpdateTasks;
class ResumeDriver;

// What the main window works with. References must outlive the window.
struct MainWindowServices {
    std::wstring appFolder;  // program folder, with a trailing '/'
    std::wstring dataFolder; // per-user data folder, with a trailing '/'
    SettingsStore& settings;
    HidDeviceManager& hid;
    DeviceDatabase& database;
    DeviceClock& clock;
    // Receives later starts' requests (raise, quit, run a key function); may be null.
    SingleInstance* instance { nullptr };
    std::unique_ptr<TrayIcon> tray;
    // Device arrivals and removals; null: none are watched.
    std::function<std::unique_ptr<DeviceMonitor>()> makeMonitor;
    // Listens for the keys of functions the program carries out; null: none are.
    std::function<std::unique_ptr<HostKeyGrab>()> makeHostKeyGrab {};
    ShellOpen* shell { nullptr };
    Clipboard* clipboard { nullptr };
    PasteKeys* pasteKeys { nullptr };
    // The open and save dialogs of the pages; set by the entry point.
    FileDialogs* fileDialogs { nullptr };
    // The program's end (QuitProgram, once the worker's last tasks ran and
    // the database was closed); the default ends the process at once.
    std::function<void(int)> exitProcess;
    ModalRunner modalRunner;
    bool startWorker { true };
    // Keyboards plugged in whose hidraw node this user may not open, and the
    // udev rule that changes that (returns an exit code); tests replace them.
    std::function<std::vector<std::string>(std::vector<UsbId> const&)> deniedHidrawNodes { [](auto const& ids) { return DeniedHidrawNodes(ids); } };
    std::function<int(std::wstring const& appFolder)> installUdevRule { [](auto const& folder) { return InstallUdevRule(folder); } };
    // The computer's sleep; null: not watched.
    std::function<std::unique_ptr<SleepWatcher>()> makeSleepWatcher {};
    // The desktop's active window, for profiles that follow the application
    // in use; null: the X11 watcher of DISPLAY.
    std::unique_ptr<ActiveWindowWatcher> activeWindows {};
};

// The program's main window and the owner of its state: the frame and its
// pages, the device link's view of the keyboard, the task queue and the
// worker, the tray icon and the close behaviour.
//
// It implements the interfaces the lower layers call back through: the
// screen effects of discovery (DeviceScreen, from the worker), the battery
// (from the worker), the device list of the description file, the effects
// of a model load, the worker's view of the window (WorkerWindow), the device
// and update tasks (ExternalTasks), and the profile switch of host key
// functions. Calls from other threads are handed to the window thread
// through a WindowCallQueue; nothing else of the toolkit is touched off it.
class KeyboardDlg final : public LumoUI::MDialog,
                          public DeviceScreen,
                          public BatteryDisplay,
                          public DeviceListSink,
                          public ModelLoadView,
                          public WorkerWindow,
                          public ExternalTasks,
                          public KeyColorSource,
                          public ProfileSwitcher,
                          public PageHost {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr unsigned kAnimationPeriodMs = 10;
    static constexpr int kStartModel = 301;

    explicit KeyboardDlg(MainWindowServices services);
    ~KeyboardDlg() override;

    // Creates the caption-less window titled with the device name, centred.
    bool CreateMainWindow();

    // ---- MDialog ----
    LumoUI::LRESULT OnWindowMessage(unsigned msg, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    int OnInitDialog() override;
    void InitUI(LumoUI::CRect client) override;
    void UISize(LumoUI::CRect client) override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    int ShowWindow(int nCmdShow) override;

    // ---- tables: feature pages add their rows ----
    WindowMessageTable& WindowMessages() override { return m_windowMessages; }
    NotificationTable& Notifications() { return m_notifications; }

    // ---- close behaviour and exit ----
    void OnCloseButton();
    void QuitProgram();
    // Shows, restores and raises the window (tray click, a second start).
    void RaiseWindow();
    // Closes the program's pop-up windows (before device changes and dialogs).
    void ClosePopupWindows();
    // Reloads every text in the current language (message 2022).
    void ReloadTexts();
    int ShowMessage(int messageText, int titleText, int style) override;

    // ---- tasks and the wait dialog (window thread) ----
    TaskQueue& Tasks() { return m_tasks; }
    void QueueTask(int code) override { m_tasks.QueueTask(code); }
    // Queues a keyboard task and shows the wait dialog until the worker ran it.
    void QueueTaskAndWait(int code) override;
    void QueueMacroDeletedAndWait(int macroId) override;
    // ---- the key page ----
    void QueueKeyWriteAndWait(int keyCode, int layer) override;
    bool SendFnSwitch(bool on) override;
    bool TaskWaiting(int code) override { return m_tasks.Waiting(code); }
    void ArmLightWrites() override;

    // ---- PageHost (window thread) ----
    LumoUI::MDialog& MainWindow() override { return *this; }
    ModalRunner const& ModalDialogs() override { return m_services.modalRunner; }
    DeviceDatabase& Database() override { return m_services.database; }
    FileDialogs& Files() override { return *m_services.fileDialogs; }
    SettingsStore& Settings() override { return m_services.settings; }
    std::wstring const& ProgramFolder() override { return m_services.appFolder; }
    std::wstring const& DataFolder() override { return m_services.dataFolder; }
    // Another profile's key functions are listened for from now on, before
    // its key map is written.
    void SetCurrentProfile(int profile) override
    {
        if (m_profile.exchange(profile) != profile)
            RefreshHostKeys();
    }
    void SetCurrentLayer(int layer) override { m_layer = layer; }
    void SetCurrentLightMode(int mode) override { m_lightMode = mode; }
    void SetSelectedCustomSet(int position) override { m_customSet = position; }
    void SetLightPageFlags(int flags) override
    {
        m_lightFlags = flags;
        m_engines->ApplyLightFlags(flags);
    }
    LightingEngines* Engines() override { return m_engines.get(); }
    KeyColorSource* LiveColorSource() override { return &m_liveColors; }
    ActiveWindowWatcher* ActiveWindows() override { return m_services.activeWindows.get(); }
    UpdateMarks* Updates() override { return &m_updateMarks; }
    HidTransport& Keyboard() override;
    void ReloadPages() override { ReloadPagesAfterReset(); }

    // ---- DeviceScreen (worker thread) ----
    void ClosePopups() override;
    void ResetDeviceSelector() override;
    void SetDeviceSelectorState(int deviceType, int state) override;
    void SetStatusTitle(int textId) override;
    void UseModel(int deviceType) override;
    void ApplyPageVisibility(int deviceType) override;
    void ShowConnected(int labelTextId, std::string const& keyboardPicture, int selectTab) override;
    void ShowHidden(bool hideKeyboardArea) override;
    void SetConnectionIcon(std::string const& image) override;
    void Redraw() override;

    // ---- BatteryDisplay (worker thread) ----
    void SetBatteryInfo(int level, int flags) override;

    // ---- DeviceListSink (window thread, while the description file is read) ----
    void AddDevice(std::wstring const& name, int deviceType) override;

    // ---- ModelLoadView ----
    void SetTabVisible(int item, bool visible) override;
    void SetFirmwareUpdateVisible(bool visible) override;
    void SetLightSliderLimits(int brightnessMax, int speedMax) override;
    void ClearKeyboardPicture(int picture) override;
    void SetKeyboardPicture(int picture, KeyRect const& rect, std::wstring const& image, int width, int height) override;
    void AddKeyItem(int picture, KeyItem const& item) override;

    // ---- WorkerWindow (worker thread) and PageHost (window thread) ----
    int DeviceType() override { return m_deviceType.load(); }
    int CurrentProfile() override { return m_profile.load(); }
    int CurrentLayer() override { return m_layer.load(); }
    int CurrentLightMode() override { return m_lightMode.load(); }
    int SelectedCustomSet() override { return m_customSet.load(); }
    int CurrentPage() override { return m_page.load(); }
    bool IsMainWindowVisible() override { return m_visible.load(); }
    int LightPageFlags() override { return m_lightFlags.load(); }
    std::shared_ptr<KeyboardModelState const> ModelTables() override;
    void EnableMainWindow(bool enable) override;
    void CloseWaitDialog() override { m_wait.Close(); }
    void ReloadPagesAfterReset() override;
    void RefreshKeyPage() override;
    void KeyboardLinkChanged(bool linked) override; // KeyboardDlgResume.cpp

    // ---- ExternalTasks (worker thread) ----
    void RunTask(int code) override;

    // ---- KeyColorSource (worker thread) ----
    std::size_t CopyKeyColors(std::span<KeyColor> out) override;

    // ---- ProfileSwitcher (window thread) ----
    void SwitchToProfile(int profile) override;

    // ---- live lighting: the engines publish their images here ----
    LiveKeyColors& LiveColors() { return m_liveColors; }

    // ---- for tests and the entry point ----
    MainFrame& Frame() { return m_frame; }
    DeviceDiscovery& Discovery() { return m_discovery; }
    DescriptionFile const& Description() const { return m_description; }
    // Runs the calls other threads handed to the window thread.
    int RunWindowCalls() { return m_calls.RunQueued(); }
    UpdateTasks& Updater() { return *m_updateTasks; }
    bool IsTrayIconAdded() const { return m_trayAdded; }
    int ExitMode();
    // Desktop notifications (low battery, available update).
    DesktopNotices& Notices() { return m_notices; }

private:
    // Keyboard access without root (KeyboardDlgAccess.cpp).
    void CheckKeyboardAccess();
    void OfferUdevRule();
    // Requests of the scripting command line (KeyboardDlgScript.cpp).
    void OnSelectProfileRequest(int profile);
    void OnSetLightModeRequest(int mode, LumoUI::LPARAM levels);
    // Initialisation steps, in the order OnInitDialog runs them.
    void InstallInstanceInbox();
    void AddTrayIcon();
    void ReadDescriptionFile();
    void StartDeviceMonitor();
    // The keys of functions the program carries out (KeyboardDlgHostKeys.cpp):
    // listening starts with the window and follows the current profile's keys.
    void StartHostKeys();
    void RefreshHostKeys();
    // A key's profile switch: the profile is checked and made current as a
    // script's request makes it (selected in the list, active, key map written).
    struct HostProfileSwitch final : ProfileSwitcher {
        explicit HostProfileSwitch(KeyboardDlg& window) : m_window(window) { }
        void SwitchToProfile(int profile) override { m_window.OnSelectProfileRequest(profile); }
        KeyboardDlg& m_window;
    };
    void LoadModel(int deviceType);
    void StartWorker();
    // Sleep and reconnection (KeyboardDlgResume.cpp).
    void StartSleepWatcher();
    void StartResumeDriver();
    void StopSleepWatcher();

    void AddWindowMessages();
    void AddFrameNotifications();
    void OnTrayMessage(LumoUI::LPARAM lParam);
    void ShowTrayMenu();
    void OnTrayCommand(unsigned command);
    // Shows the close-behaviour question; false when it was closed unanswered.
    [[nodiscard]] bool ChooseCloseBehaviour();
    void HideToTray();
    void OnTrayHostLost();
    void OnTabChanged(int index);
    void OnDeviceChosen(int index);
    void OpenAddress(std::wstring const& address);
    void RemoveTrayIcon();
    std::vector<TrayIcon::MenuItem> TrayMenu() const;

    MainWindowServices m_services;
    WindowCallQueue m_calls;
    WindowMessageTable m_windowMessages;
    NotificationTable m_notifications;
    MainFrame m_frame;
    WaitDialogSlot m_wait;
    SessionBusNotifier m_notifier { "Tessera" };
    DesktopNotices m_notices { m_notifier };

    DescriptionFile m_description;
    ModelDatabaseSwitch m_modelSwitch;
    std::mutex m_modelLoadMutex; // one model load at a time
    std::mutex m_modelMutex;     // the published model tables
    std::shared_ptr<KeyboardModelState const> m_model;

    TaskQueue m_tasks;
    DeviceDiscovery m_discovery;
    DeviceStatus m_status;
    std::unique_ptr<StatusPoll> m_statusPoll;
    std::unique_ptr<TaskWorker> m_worker;
    std::unique_ptr<DeviceMonitor> m_monitor;
    // Sleep and reconnection: the driver lives on the window thread.
    std::unique_ptr<SleepWatcher> m_sleepWatcher;
    std::unique_ptr<ResumeDriver> m_resume;
    std::unique_ptr<HostKeyGrab> m_hostKeyGrab;
    std::unique_ptr<HostKeyListener> m_hostKeys; // stops its grab first
    HostProfileSwitch m_hostProfileSwitch { *this };
    std::unique_ptr<LumoUI::MenuWnd> m_trayMenu;
    // The file dialogs when the entry point gave none (tests).
    std::unique_ptr<FileDialogs> m_ownFileDialogs;
    bool m_trayAdded { false };
    // Set by the first QuitProgram (window thread).
    bool m_quitStarted { false };
    // The page last selected while a keyboard was shown (window thread).
    int m_userTab { 1 };

    // State the worker reads; the window thread keeps it current.
    std::atomic<int> m_deviceType { 0 };
    // The model last chosen in the device selector (task 4 switches to it).
    std::atomic<int> m_chosenDeviceType { 0 };
    std::atomic<int> m_profile { 1 };
    std::atomic<int> m_layer { 0 };
    std::atomic<int> m_lightMode { 0 };
    std::atomic<int> m_customSet { 0 };
    std::atomic<int> m_page { 0 };
    std::atomic<bool> m_visible { false };
    std::atomic<int> m_lightFlags { 0 };
    // The engines' images and the key grid, read by the worker's live frames.
    LiveKeyColors m_liveColors;
    // The music and screen engines painting into m_liveColors.
    std::unique_ptr<LightingEngines> m_engines { LightingEngines::MakeDefault(m_liveColors) };

    // Version checks and updates (tasks 14-19), app/UpdateTasks.
    UpdateMarks m_updateMarks;
    std::unique_ptr<UpdateTasks> m_updateTasks;
    // The udev rule is offered once a run; its installation waits for the
    // password off the window thread. Last member: joined before the rest goes.
    std::atomic<bool> m_accessOffered { false };
    std::jthread m_ruleInstaller;
};

}
