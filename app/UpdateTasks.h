#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/WaitDlg.h"
#include "update/UpdateFlow.h"
#include "update/UpdateMarks.h"

#include <deque>
#include <future>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Tessera {

class KeyboardDlg;
class WindowMessageTable;
struct MainWindowServices;

// The window posts itself this message when an update has something to say.
inline constexpr unsigned kMsgShowUpdateNotices = 2111;

// The addresses and versions the checks compare, read when a task runs.
struct UpdateSources {
    std::string softwareBase;
    std::string localVersion;
    std::string firmwareBase;
    std::string receiverBase;
};

// What the update tasks need of the main window.
struct UpdateTaskServices {
    LumoUI::MDialog& window;          // parent of the dialogs
    WindowMessageTable& messages;     // receives kMsgShowUpdateNotices
    ModalRunner modalRunner;
    UpdateMarks& marks;
    std::filesystem::path tempFolder; // the data folder's "temp"
    // Runs a call on the window thread (at once when called there).
    std::function<void(std::function<void()>)> callOnWindow;
    // Worker thread: the addresses and versions of the moment.
    std::function<UpdateSources()> sources;
    // Worker thread: the keyboard's (Firmware) or receiver's (Receiver)
    // version number, -1 without one.
    std::function<int(UpdateKind)> deviceVersion;
    std::function<void(int)> queueTask;
    ProgramStarter startProgram;
    // Window thread: ends the program the regular way after the hand-over.
    std::function<void()> endProgram;
    UpdateFlowLimits limits {};
};

// The worker's update tasks 14-19 and what they show in the window.
//
// Checks (14 software, 15 keyboard firmware, 16 receiver firmware) read the
// server's version on a thread of their own, so a slow or unreachable
// server never holds up the keyboard's tasks behind them; a newer version
// marks the upgrade button and queues the matching update (17, 18, 19). An update downloads with a progress dialog
// that can cancel it, verifies and unpacks the archive, and asks the user
// whether to start the updater; on yes it is started and the program ends.
// Any failure of an update is told in a message box; a failed check marks
// nothing and says nothing.
//
// Threads: Run on the worker; the dialogs, marks and boxes are handed to
// the window thread (message boxes through a posted message, so their
// modal loop never runs inside another handed-over call).
class UpdateTasks final : public UpdateUi {
public:
    explicit UpdateTasks(UpdateTaskServices services);
    ~UpdateTasks() override;

    // Worker: runs task `code`; false when it is not one of 14-19.
    bool Run(int code);
    // Any thread, when the window goes away: stops a download that is
    // running and any that would start.
    void CancelDownloads();

    // ---- UpdateUi (worker) ----
    void DownloadStarted(UpdateKind kind, CancelFlag& cancel) override;
    void DownloadProgress(int percent) override;
    void DownloadEnded() override;
    void Failed(UpdateKind kind, UpdateFailure const& failure) override;
    void Ready(PreparedUpdate const& update) override;

    // Window thread: the open progress dialog (null when none), for tests.
    DownloadWaitDlg* ProgressDialog() const { return m_progress.get(); }

private:
    struct Notice {
        UpdateKind kind;
        std::wstring message;                 // a failure, or the question's text
        std::optional<PreparedUpdate> update; // set: a question
    };

    void Check(UpdateKind kind, UpdateSources const& sources);
    void RunCheck(UpdateKind kind, UpdateSources const& sources, int deviceVersion);
    void Post(Notice notice);
    // Window thread: shows every waiting notice, one box at a time.
    void ShowNotices();
    void Answer(Notice const& question);
    int ShowBox(std::wstring const& message, UpdateKind kind, int style);

    UpdateTaskServices m_services;
    UpdateFlow m_flow;
    std::atomic<bool> m_closing { false };
    std::mutex m_checksMutex;
    std::vector<std::future<void>> m_checks;
    std::unique_ptr<DownloadWaitDlg> m_progress;
    std::mutex m_mutex;
    std::deque<Notice> m_notices;
    bool m_showing { false };
};

// The message a failed update shows; empty when it shows none (a cancel).
std::wstring UpdateFailureMessage(UpdateFailure const& failure);

// The update tasks of the main window: addresses from its description file
// and model, device versions from its HID link, the updater started through
// its shell service, and the program ended with the database closed and the
// window's own quit. `callOnWindow` hands a call to the window thread.
std::unique_ptr<UpdateTasks> CreateUpdateTasks(KeyboardDlg& window, MainWindowServices& services,
    std::function<void(std::function<void()>)> callOnWindow);

}
