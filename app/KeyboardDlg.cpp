/*
 * Sets up, routes messages for and tears down the main window. The constructor fills defaults for
 * services left empty, registers the window-message and notification tables, and creates the
 * update tasks, whose calls are queued into m_calls for the window thread. OnInitDialog then binds
 * that queue to the window and starts everything in order, finishing with the first tasks and the
 * worker. Window messages go first to m_windowMessages, and control notifications go to
 * m_notifications. The destructor stops the threads that call back into the window before the
 * members they use go away.
 */
#include "app/KeyboardDlg.h"
#include "platform/ScriptMessages.h"

#include "keys/ForbiddenNames.h"
#include "app/pagekit/DesktopFileDialogs.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/StoreMessages.h"
#include "app/UpdateTasks.h"
#include "app/worker/DeviceStatusPoll.h"
#include "app/worker/TaskCodes.h"
#include "app/worker/ResumeDriver.h"
#include "app/worker/TaskWorker.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsCommands.h"
#include "keys/HostKeyListener.h"
#include "lighting/page/LightPage.h"
#include "platform/HostKeyGrab.h"
#include "platform/SettingsStore.h"
#include "platform/ShellOpen.h"
#include "platform/SingleInstance.h"

#include <lumoui/Manager.h>

#include <cstdlib>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kMainWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void EndProcess(int code)
{
    // QuitProgram has let the worker finish and closed the database; the
    // threads still running end with the process.
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors, so buffered output is flushed just
    // before.
    std::_Exit(code);
}

}

KeyboardDlg::KeyboardDlg(MainWindowServices services)
    : m_services(std::move(services))
    , m_frame(*this, *this)
    , m_modelSwitch(m_services.database, m_services.dataFolder)
    , m_model(std::make_shared<KeyboardModelState>())
    , m_discovery(m_services.hid, *this, m_tasks)
    , m_status(m_services.hid, m_services.clock, m_discovery.LinkState(), *this, m_discovery)
{
    if (!m_services.exitProcess)
        m_services.exitProcess = EndProcess;
    if (!m_services.modalRunner)
        m_services.modalRunner = DefaultModalRunner();
    if (!m_services.activeWindows)
        m_services.activeWindows = MakeX11ActiveWindowWatcher();
    if (!m_services.fileDialogs) {
        // The dialogs are owned by m_ownFileDialogs, and the lambda supplies this window as their
        // owner each time.
        m_ownFileDialogs = std::make_unique<DesktopFileDialogs>([this] { return this; }, m_services.modalRunner);
        m_services.fileDialogs = m_ownFileDialogs.get();
    }
    AddWindowMessages();
    AddFrameNotifications();
    // Update threads never touch the window directly; their calls are queued and later run by
    // kMsgRunWindowCalls.
    m_updateTasks = CreateUpdateTasks(*this, m_services, [this](std::function<void()> call) { m_calls.Call(std::move(call)); });
}

KeyboardDlg::~KeyboardDlg()
{
    // The threads that call back into this object end first.
    m_updateTasks->CancelDownloads();
    StopSleepWatcher();
    if (m_worker)
        m_worker->Stop();
    m_engines->Stop();
    m_services.activeWindows->Stop();
    if (m_monitor)
        m_monitor->Stop();
    m_hostKeys.reset();
    if (m_services.instance)
        m_services.instance->Inbox().SetHandler(nullptr);
    StopWatchingStoreNotices(m_services.database);
    RemoveTrayIcon();
    m_trayMenu.reset();
}

bool KeyboardDlg::CreateMainWindow()
{
    if (!Create(nullptr, Manager::GetDeviceName().c_str(), kMainWindowStyle, 0, CRect(0, 0, kWidth, kHeight)))
        return false;
    CenterWindow();
    return true;
}

int KeyboardDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // Bound first, so calls queued by anything started below reach this window.
    m_calls.Bind(GetSafeHwnd(), kMsgRunWindowCalls);
    InstallInstanceInbox();
    AddTrayIcon();
    ReadDescriptionFile();
    StartDeviceMonitor();
    StartSleepWatcher();
    StartHostKeys();
    WatchStoreNotices(*this, m_services.database, m_services.modalRunner);
    // The start model is loaded before the pages reload, so they read its database.
    LoadModel(kStartModel);
    // The pages show the start model's database.
    for (auto& page : m_frame.Pages())
        page->ReloadFromStore();
    FillForbiddenNames();
    SetMTimer(kAnimationPeriodMs);
    // Both tasks are queued before the worker exists; it finds them waiting when it starts.
    QueueTask(kTaskCheckSoftware);
    QueueTask(kTaskFirstConnection);
    StartWorker();
    // Set from the real window state once, and kept current afterwards by ShowWindow.
    m_visible = IsWindowVisible();
    return 1;
}

void KeyboardDlg::InitUI(CRect client)
{
    m_paint_manager.SetBackColor(RGB(9, 13, 19), RGB(16, 168, 253));
    // Every empty spot drags the caption-less window: the paint manager
    // starts the move when a press hits no control.
    EnableWndDrag(1);
    m_frame.Build(client);
    for (auto& page : m_frame.Pages())
        page->AddNotifications(m_notifications);
    m_frame.SetCloseTooltip(ExitMode());
}

void KeyboardDlg::UISize(CRect client) { m_frame.Layout(client); }

int KeyboardDlg::ShowWindow(int nCmdShow)
{
    int result = MDialog::ShowWindow(nCmdShow);
    // Hide and minimise commands count as not visible; any other command, such as SW_SHOW or
    // SW_RESTORE, counts as visible.
    m_visible = nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINIMIZED;
    return result;
}

void KeyboardDlg::AddWindowMessages()
{
    auto& table = m_windowMessages;
    // The result is the number of queued calls that ran.
    table.Add(kMsgRunWindowCalls, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(m_calls.RunQueued()); });
    table.Add(kMsgRaiseWindow, [this](WPARAM, LPARAM) { RaiseWindow(); return LRESULT { 1 }; });
    table.Add(kMsgTrayCallback, [this](WPARAM, LPARAM lParam) { OnTrayMessage(lParam); return LRESULT { 0 }; });
    table.Add(kMsgQuit, [this](WPARAM, LPARAM lParam) {
        // Only kQuitRequest in lParam starts the quit; other values are still answered with 1.
        if (lParam == kQuitRequest)
            QuitProgram();
        return LRESULT { 1 };
    });
    table.Add(kMsgReloadTexts, [this](WPARAM, LPARAM) { ReloadTexts(); return LRESULT { 1 }; });
    table.Add(kMsgRunKeyFunction, [this](WPARAM, LPARAM lParam) {
        // Without a shell or a valid id nothing runs and 1 is returned; otherwise the function's
        // own result is returned.
        if (!m_services.shell || !IsKeyFunctionId(lParam))
            return LRESULT { 1 };
        HostServices host { m_services.database, *m_services.shell, m_services.clipboard, m_services.pasteKeys, m_hostProfileSwitch };
        return static_cast<LRESULT>(ExecuteHostFunction(static_cast<int>(lParam), host));
    });
    table.Add(kSelectProfileMessage, [this](WPARAM, LPARAM lParam) { OnSelectProfileRequest(static_cast<int>(lParam)); return LRESULT { 1 }; });
    table.Add(kSetLightModeMessage, [this](WPARAM wParam, LPARAM lParam) { OnSetLightModeRequest(static_cast<int>(wParam), lParam); return LRESULT { 1 }; });
    // The tray menu names its item in wParam; the program's own pop-up menu
    // posts the same message with the item in lParam.
    table.Add(WM_COMMAND, [this](WPARAM wParam, LPARAM lParam) {
        // Example: a menu item posted with wParam 0 and lParam 7 reaches OnTrayCommand as 7.
        unsigned command = LOWORD(wParam) ? LOWORD(wParam) : static_cast<unsigned>(lParam);
        OnTrayCommand(command);
        return LRESULT { 0 };
    });
}

void KeyboardDlg::AddFrameNotifications()
{
    auto& table = m_notifications;
    table.Add(kIdCloseButton, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnCloseButton(); });
    table.Add(kIdMinimizeButton, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnMinimize(); });
    table.Add(kIdWebsiteButton, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OpenAddress(m_description.website); });
    table.Add(kIdStoreButton, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OpenAddress(m_description.store); });
    table.Add(kIdTabControl, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM wParam, LPARAM) { OnTabChanged(static_cast<int>(wParam)); });
    table.Add(kIdDeviceSelector, NOTIFY_LBUTTONDOWN, [this](unsigned, unsigned, WPARAM wParam, LPARAM) { OnDeviceChosen(static_cast<int>(wParam)); });
}

LRESULT KeyboardDlg::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // An empty result means no row matched, so the checks below get a turn.
    if (auto result = m_windowMessages.Dispatch(msg, wParam, lParam))
        return *result;
    // The desktop's close request (WM_CLOSE without a result) means the same
    // as the close button; a WM_CLOSE with a result ends a modal run.
    if (msg == WM_CLOSE && wParam == 0) {
        OnCloseButton();
        return 0;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

LRESULT KeyboardDlg::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam)
{
    return m_notifications.Dispatch(id, code, wParam, lParam);
}

void KeyboardDlg::OnTabChanged(int index)
{
    // Stored in an atomic that the worker reads through CurrentPage.
    m_page = index;
    // Opening the light tab applies the current mode; its picture follows
    // the live colours only while it is shown.
    if (auto* light = dynamic_cast<LightPage*>(m_frame.PageForPicture(kPageLighting))) {
        // Called on every tab change, so leaving the light tab turns off its live picture.
        light->SetPageShown(index == kTabLighting);
        if (index == kTabLighting)
            light->BuildLightModeList();
    }
    // Tab 0 is the page without a keyboard, never one the user picks.
    if (index > 0)
        m_userTab = index;
}

void KeyboardDlg::OnDeviceChosen(int index)
{
    CDeviceCtrl* devices = m_frame.DeviceSelector();
    if (!devices)
        return;
    LumoUI::DeviceEntry const* entry = devices->GetDevice(index);
    // Choosing the type already chosen queues nothing.
    if (!entry || entry->type == m_chosenDeviceType.load())
        return;
    // The worker switches the link, loads the model and then publishes the
    // device type. Tasks queued before this one still run for the keyboard
    // in use, with its family's commands.
    m_chosenDeviceType = entry->type;
    QueueTask(kTaskDeviceTypeChanged);
}

void KeyboardDlg::OpenAddress(std::wstring const& address)
{
    if (address.empty() || !m_services.shell)
        return;
    m_services.shell->OpenWithDesktop(ToUtf8(address));
}

void KeyboardDlg::ReloadTexts()
{
    m_frame.ReloadTexts(ExitMode());
    // The tray menu is rebuilt so its items show the new language.
    if (m_services.tray)
        m_services.tray->SetMenu(TrayMenu());
    Invalidate();
}

int KeyboardDlg::ExitMode() { return GetRegInt(m_services.settings, L"exit_mode"); }

void KeyboardDlg::InstallInstanceInbox()
{
    if (!m_services.instance)
        return;
    // The inbox calls on its listener thread: only post to the window.
    HWND window = GetSafeHwnd();
    m_services.instance->Inbox().SetHandler([window](InstanceMessage const& message) {
        // A later start's raise request is renumbered to this window's own message; every other
        // message keeps its number. Posting, rather than calling, moves the work onto the window
        // thread.
        unsigned msg = message.message == kRaiseWindowMessage ? kMsgRaiseWindow : message.message;
        LumoUI::PostMessageW(window, msg, static_cast<WPARAM>(message.wParam), static_cast<LPARAM>(message.lParam));
    });
}

void KeyboardDlg::StartWorker()
{
    // Skipped when tests disable the worker, and a second call does nothing.
    if (!m_services.startWorker || m_worker)
        return;
    // The status poll is created before the worker, which is handed a reference to it.
    m_statusPoll = std::make_unique<DeviceStatusPoll>(m_status);
    WorkerServices services { m_tasks, *this, m_discovery.LinkState(), m_services.hid, m_services.clock,
        m_services.database, *this, *m_statusPoll, *this };
    m_worker = std::make_unique<TaskWorker>(services);
    StartResumeDriver();
    m_worker->Start();
    m_engines->Start();
}

void KeyboardDlg::QueueMacroDeletedAndWait(int macroId)
{
    // Expect comes before the task is queued and Show after it, the same order used by all three
    // waiting methods.
    m_wait.Expect();
    m_tasks.QueueMacroDeleted(macroId);
    m_wait.Show(this, m_services.modalRunner);
}

void KeyboardDlg::QueueTaskAndWait(int code)
{
    // The host keys are refreshed before the key task, so listening follows the current profile.
    RefreshHostKeys();
    m_wait.Expect();
    QueueTask(code);
    m_wait.Show(this, m_services.modalRunner);
}

void KeyboardDlg::QueueKeyWriteAndWait(int keyCode, int layer)
{
    RefreshHostKeys();
    m_wait.Expect();
    m_tasks.QueueSingleKeyWrite(keyCode, layer);
    m_wait.Show(this, m_services.modalRunner);
}

bool KeyboardDlg::SendFnSwitch(bool on) { return SetFnSwitch(m_services.hid, on); }

void KeyboardDlg::ArmLightWrites()
{
    // With no worker there is nothing to arm.
    if (m_worker)
        m_worker->Flags().Apply();
}

int KeyboardDlg::ShowMessage(int messageText, int titleText, int style)
{
    // Pop-ups are closed before the modal message box appears.
    ClosePopupWindows();
    return ShowMessageBox(messageText, this, titleText, style, m_services.modalRunner);
}

HidTransport& KeyboardDlg::Keyboard() { return m_services.hid; }

void KeyboardDlg::SwitchToProfile(int profile)
{
    // Unlike SetCurrentProfile, this stores the profile without refreshing the host keys, then
    // calls RefreshKeyPage.
    m_profile = profile;
    RefreshKeyPage();
}

}
