/*
 * Turns the worker's update task codes into version checks and downloads, and shows their outcome
 * in the main window. Run looks the code up in kUpdateTasks. A check runs on its own std::async
 * thread; when the check reports an offer, it marks the kind on the window thread and queues the
 * matching update task. An update goes to UpdateFlow, which reports back through the UpdateUi
 * callbacks. Progress is handed to the window thread through callOnWindow, while failures and
 * questions are queued under m_mutex and drained by ShowNotices after a posted
 * kMsgShowUpdateNotices. m_closing stops new checks, marks and downloads.
 */
#include "app/UpdateTasks.h"

#include "app/KeyboardDlg.h"
#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/WindowMessageTable.h"
#include "device/DeviceTaskQueue.h"
#include "device/DeviceVersions.h"
#include "platform/PathText.h"
#include "platform/ShellOpen.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include "platform/base/Utf8.h"

namespace Tessera {

using namespace LumoUI;

namespace {

// Texts of section "KB.DIALOG": the question and its title per kind.
struct KindTexts {
    // These are the ids of language texts passed to DialogText.
    int question;
    int title;
};
constexpr KindTexts kSoftwareTexts { 193, 194 };
constexpr KindTexts kFirmwareTexts { 191, 192 };
constexpr KindTexts kReceiverTexts { 195, 196 };

enum UpdateText : int {
    kTextNoConnection = 3250,
    kTextTimedOut = 3251,
    kTextHttpStatus = 3252, // "%d": the status
    kTextInterrupted = 3253,
    kTextTooLarge = 3254,
    kTextRedirects = 3255,
    kTextCannotSave = 3256,
    kTextNoAddress = 3257,
    kTextNoVersion = 3258,
    kTextDigestMismatch = 3259,
    kTextDigestUnreadable = 3260,
    kTextArchiveRefused = 3261, // followed by the reason
    kTextNotAnArchive = 3262,
    kTextDamaged = 3263,
    kTextUnsafeName = 3264, // "%s": the entry
    kTextLink = 3265,
    kTextOverwrite = 3266,
    kTextOverlapping = 3267,
    kTextUnpackTooLarge = 3268,
    kTextUnsupported = 3269,
    kTextCrcMismatch = 3270,
    kTextCannotUnpack = 3271,
    kTextNoProgram = 3272, // "%s": the updater's name
    kTextCannotStart = 3273,
    kTextUnverified = 3276,
    kTextDownloadFailed = 3277,
};

// A message box the closing of the program's pop-ups leaves alone: a device
// arriving must not answer the question for the user.
constexpr wchar_t kUpdateBoxTitle[] = L"UpdateMessageBox";
// ShowBox's result is compared with this value to detect a yes.
constexpr int kAnswerYes = 1;

// The worker's task codes of the checks and the updates.
struct UpdateTask {
    int code;
    UpdateKind kind;
    bool check;
};
// Each kind has exactly one check entry and one update entry. Run and UpdateTaskOf search this
// table.
constexpr UpdateTask kUpdateTasks[] = {
    { kTaskCheckSoftware, UpdateKind::Software, true },
    { kTaskCheckFirmware, UpdateKind::Firmware, true },
    { kTaskCheckReceiverFirmware, UpdateKind::Receiver, true },
    { kTaskUpdateSoftware, UpdateKind::Software, false },
    { kTaskUpdateFirmware, UpdateKind::Firmware, false },
    { kTaskUpdateReceiverFirmware, UpdateKind::Receiver, false },
};

// Returns the update code for a kind; for example, Firmware gives kTaskUpdateFirmware. Every kind
// in the table has an update entry, so the final return is not reached with the table as it
// stands.
int UpdateTaskOf(UpdateKind kind)
{
    for (auto const& task : kUpdateTasks) {
        if (task.kind == kind && !task.check)
            return task.code;
    }
    return kTaskUpdateSoftware;
}

// Software, like any value not listed, falls through to softwareBase.
std::string const& BaseOf(UpdateKind kind, UpdateSources const& sources)
{
    switch (kind) {
    case UpdateKind::Firmware:
        return sources.firmwareBase;
    case UpdateKind::Receiver:
        return sources.receiverBase;
    case UpdateKind::Software:
        break;
    }
    return sources.softwareBase;
}

KindTexts TextsOf(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Software:
        return kSoftwareTexts;
    case UpdateKind::Firmware:
        return kFirmwareTexts;
    case UpdateKind::Receiver:
        return kReceiverTexts;
    }
    return kSoftwareTexts;
}

// Replaces the first "%s" and then the first "%d" with value. For example, a text with "%d" and
// value "404" gives the text with "404" in its place.
std::wstring WithValue(int text, std::wstring const& value)
{
    std::wstring message = DialogText(text);
    for (wchar_t const* marker : { L"%s", L"%d" }) {
        if (auto at = message.find(marker); at != std::wstring::npos)
            message.replace(at, 2, value);
    }
    return message;
}

// Complete, Cancelled and Failed have no text of their own and share the general download failure
// text.
std::wstring FetchMessage(FetchOutcome const& outcome)
{
    switch (outcome.status) {
    case FetchStatus::NoConnection:
        return DialogText(kTextNoConnection);
    case FetchStatus::TimedOut:
        return DialogText(kTextTimedOut);
    case FetchStatus::HttpError:
        return WithValue(kTextHttpStatus, std::to_wstring(outcome.httpStatus));
    case FetchStatus::Interrupted:
        return DialogText(kTextInterrupted);
    case FetchStatus::TooLarge:
        return DialogText(kTextTooLarge);
    case FetchStatus::TooManyRedirects:
        return DialogText(kTextRedirects);
    case FetchStatus::WriteFailed:
        return DialogText(kTextCannotSave);
    case FetchStatus::Complete:
    case FetchStatus::Cancelled:
    case FetchStatus::Failed:
        break;
    }
    return DialogText(kTextDownloadFailed);
}

std::wstring UnpackReason(UnpackResult const& result)
{
    // The entry is converted with replacement, so a name that is not valid UTF-8 still yields a
    // message.
    std::wstring const entry = Utf8ToWideReplacing(result.entry);
    switch (result.error) {
    case UnpackError::NotAnArchive:
        return DialogText(kTextNotAnArchive);
    case UnpackError::UnsafeName:
        return WithValue(kTextUnsafeName, entry);
    case UnpackError::Link:
        return WithValue(kTextLink, entry);
    case UnpackError::Overwrite:
        return WithValue(kTextOverwrite, entry);
    case UnpackError::Overlapping:
        return DialogText(kTextOverlapping);
    case UnpackError::TooLarge:
        return DialogText(kTextUnpackTooLarge);
    case UnpackError::Encrypted:
    case UnpackError::UnsupportedMethod:
        return DialogText(kTextUnsupported);
    case UnpackError::CrcMismatch:
        return WithValue(kTextCrcMismatch, entry);
    case UnpackError::CannotWrite:
        return DialogText(kTextCannotUnpack);
    case UnpackError::Damaged:
    case UnpackError::None:
        break;
    }
    // Damaged, None and any value not listed all show the damaged-archive text.
    return DialogText(kTextDamaged);
}

}

std::wstring UpdateFailureMessage(UpdateFailure const& failure)
{
    switch (failure.problem) {
    case UpdateProblem::Cancelled:
        // The empty message tells Failed to post nothing.
        return {};
    case UpdateProblem::NoAddress:
        return DialogText(kTextNoAddress);
    case UpdateProblem::NoServerVersion:
        // A fetch that succeeded means the server answered but gave no version; otherwise the
        // fetch's own reason is shown.
        return failure.fetch.ok() ? DialogText(kTextNoVersion) : FetchMessage(failure.fetch);
    case UpdateProblem::CannotSave:
        return DialogText(kTextCannotSave);
    case UpdateProblem::Download:
        return FetchMessage(failure.fetch);
    case UpdateProblem::DigestUnreadable:
        return DialogText(kTextDigestUnreadable);
    case UpdateProblem::DigestMismatch:
        return DialogText(kTextDigestMismatch);
    case UpdateProblem::Unpack:
        return DialogText(kTextArchiveRefused) + L" " + UnpackReason(failure.unpack);
    case UpdateProblem::NoProgram:
        return WithValue(kTextNoProgram, Utf8ToWideReplacing(failure.program));
    }
    return DialogText(kTextDownloadFailed);
}

// m_flow is declared after m_services, so it is built from the services already moved in. It
// receives this object as its UpdateUi.
UpdateTasks::UpdateTasks(UpdateTaskServices services)
    : m_services(std::move(services))
    , m_flow(*this, m_services.tempFolder, m_services.limits)
{
    // The handler captures this object, so it is bound to this object's lifetime.
    m_services.messages.Add(kMsgShowUpdateNotices, [this](WPARAM, LPARAM) {
        ShowNotices();
        return LRESULT { 1 };
    });
}

UpdateTasks::~UpdateTasks()
{
    // Setting m_closing first makes running checks skip their marks and queueing. Destroying the
    // std::async futures in clear blocks until their threads end.
    CancelDownloads();
    std::lock_guard lock(m_checksMutex);
    m_checks.clear(); // waits for the checks still running
}

void UpdateTasks::CancelDownloads()
{
    m_closing = true;
    m_flow.Cancel();
}

bool UpdateTasks::Run(int code)
{
    // Codes outside the table return false, leaving them to the caller's other tasks.
    auto const task = std::find_if(std::begin(kUpdateTasks), std::end(kUpdateTasks), [code](UpdateTask const& t) { return t.code == code; });
    if (task == std::end(kUpdateTasks))
        return false;
    // Sources are read again on every run; without a sources function every address is empty.
    UpdateSources const sources = m_services.sources ? m_services.sources() : UpdateSources {};
    if (task->check)
        Check(task->kind, sources);
    else
        m_flow.Update(task->kind, BaseOf(task->kind, sources));
    return true;
}

void UpdateTasks::Check(UpdateKind kind, UpdateSources const& sources)
{
    // The device's version is read here, on the worker that owns the link.
    int const device = kind == UpdateKind::Software || !m_services.deviceVersion ? -1 : m_services.deviceVersion(kind);
    std::lock_guard lock(m_checksMutex);
    // Finished checks are dropped so the vector does not grow with every check; wait_for(0) never
    // blocks.
    std::erase_if(m_checks, [](std::future<void> const& check) {
        return check.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // m_closing is tested under the same lock the destructor takes before clearing. A check
    // therefore either sees the flag or is pushed before the destructor waits on it.
    if (m_closing)
        return;
    // Sources are captured by value, so the thread keeps its own copy after Check returns.
    m_checks.push_back(std::async(std::launch::async, [this, kind, sources, device] { RunCheck(kind, sources, device); }));
}

void UpdateTasks::RunCheck(UpdateKind kind, UpdateSources const& sources, int device)
{
    bool const offered = kind == UpdateKind::Software ? m_flow.CheckSoftware(sources.softwareBase, sources.localVersion)
                                                      : m_flow.CheckFirmware(kind, BaseOf(kind, sources), device);
    // A check that offers nothing, or finishes after closing has begun, marks and queues nothing.
    if (!offered || m_closing)
        return;
    UpdateMarks& marks = m_services.marks;
    // Marks are changed on the window thread only.
    m_services.callOnWindow([&marks, kind] { marks.Mark(kind); });
    if (m_services.queueTask)
        m_services.queueTask(UpdateTaskOf(kind));
}

// ---- progress (worker → window)

void UpdateTasks::DownloadStarted(UpdateKind, CancelFlag& cancel)
{
    // A download that starts after CancelDownloads is cancelled at once. The dialog's cancel sets
    // the same flag the flow passed in.
    if (m_closing)
        cancel = true;
    m_services.callOnWindow([this, &cancel] {
        m_progress = std::make_unique<DownloadWaitDlg>([&cancel] { cancel = true; });
        // If the dialog cannot be created, the download runs without one; the window is still
        // disabled, and DownloadEnded enables it again.
        if (!m_progress->CreateDownload(&m_services.window))
            m_progress.reset();
        // The window waits for the download, as it waits for a keyboard task.
        m_services.window.EnableWindow(false);
    });
}

void UpdateTasks::DownloadProgress(int percent)
{
    m_services.callOnWindow([this, percent] {
        if (m_progress)
            m_progress->SetPercent(percent);
    });
}

void UpdateTasks::DownloadEnded()
{
    m_services.callOnWindow([this] {
        if (m_progress)
            m_progress->DestroyWindow();
        // Reset and re-enabling happen even without a dialog, undoing what DownloadStarted did.
        m_progress.reset();
        m_services.window.EnableWindow(true);
    });
}

// ---- messages and the question (window thread, through a posted message)

void UpdateTasks::Failed(UpdateKind kind, UpdateFailure const& failure)
{
    std::wstring message = UpdateFailureMessage(failure);
    if (!message.empty())
        Post({ kind, std::move(message), std::nullopt });
}

void UpdateTasks::Ready(PreparedUpdate const& update)
{
    std::wstring message = DialogText(TextsOf(update.kind).question);
    // An update that could not be verified puts the warning line above the question.
    if (update.unverifiable)
        message = DialogText(kTextUnverified) + L"\n" + message;
    Post({ update.kind, std::move(message), update });
}

void UpdateTasks::Post(Notice notice)
{
    {
        // The lock covers only the queue; the message is posted after it is released. This runs on
        // the worker thread.
        std::lock_guard lock(m_mutex);
        m_notices.push_back(std::move(notice));
    }
    // One message is posted per notice, but ShowNotices drains the whole queue, so later messages
    // find it empty and return.
    m_services.window.PostMessageW(kMsgShowUpdateNotices, 0, 0);
}

void UpdateTasks::ShowNotices()
{
    // A notice that arrives while a box is open waits for the loop below.
    if (m_showing)
        return;
    m_showing = true;
    for (;;) {
        Notice notice;
        {
            // The lock is held only while a notice is taken, never while a box is open, so the
            // worker can keep posting.
            std::lock_guard lock(m_mutex);
            if (m_notices.empty())
                break;
            notice = std::move(m_notices.front());
            m_notices.pop_front();
        }
        if (notice.update)
            Answer(notice);
        else
            ShowBox(notice.message, notice.kind, kMessageBoxOk);
    }
    m_showing = false;
}

void UpdateTasks::Answer(Notice const& question)
{
    PreparedUpdate const& update = *question.update;
    // Any answer other than yes discards the prepared update.
    if (ShowBox(question.message, question.kind, kMessageBoxYesNo) != kAnswerYes) {
        Discard(update);
        return;
    }
    if (!HandOver(update, m_services.startProgram)) {
        Discard(update);
        ShowBox(DialogText(kTextCannotStart), question.kind, kMessageBoxOk);
        return;
    }
    // The program ends only after the updater has been handed over; without an endProgram function
    // it keeps running.
    if (m_services.endProgram)
        m_services.endProgram();
}

int UpdateTasks::ShowBox(std::wstring const& message, UpdateKind kind, int style)
{
    ModalRunner const& modalRunner = m_services.modalRunner;
    // modalRunner refers to the member in m_services, which lives as long as this object. Without
    // a runner the box runs its own modal loop.
    ModalRunner runner = [&modalRunner](MDialog& box) {
        box.SetWindowTextW(kUpdateBoxTitle);
        return modalRunner ? modalRunner(box) : box.ShowModal(SW_SHOWNORMAL);
    };
    return ShowMessageBox(message, &m_services.window, DialogText(TextsOf(kind).title), style, runner);
}

std::unique_ptr<UpdateTasks> CreateUpdateTasks(KeyboardDlg& window, MainWindowServices& services,
    std::function<void(std::function<void()>)> callOnWindow)
{
    // hid and window are captured by reference, so both must outlive the returned UpdateTasks.
    HidDeviceManager& hid = services.hid;
    ShellOpen* shell = services.shell;
    UpdateTaskServices update {
        .window = window,
        .messages = window.WindowMessages(),
        .modalRunner = [&window](MDialog& dialog) { return window.ModalDialogs()(dialog); },
        .marks = *window.Updates(),
        .tempFolder = ToNativePath(services.dataFolder + L"temp"),
        .callOnWindow = std::move(callOnWindow),
        // The description file is read before the worker starts; the model
        // tables are a published snapshot.
        .sources =
            [&window] {
                auto const& description = window.Description();
                auto const model = window.ModelTables();
                // The field order follows UpdateSources: the upgrade address, the local version,
                // then the firmware and receiver addresses.
                return UpdateSources { WideToUtf8(description.upgrade), WideToUtf8(description.version),
                    WideToUtf8(model->firmwareUrl), WideToUtf8(model->receiverUrl) };
            },
        .deviceVersion = [&hid](UpdateKind kind) {
            // Only Firmware and Receiver reach this function, because Check never asks for a
            // Software version.
            return kind == UpdateKind::Receiver ? GetDongleVersionNumber(hid) : GetFirmwareVersionNumber(hid);
        },
        .queueTask = [&window](int code) { window.QueueTask(code); },
        // Directly, never through a shell: the path is one argument.
        .startProgram = [shell](std::string const& path) { return shell ? shell->RunProgram(path, {}) : SpawnDetached({ path }); },
        // The quit lets the worker's last tasks read the database, then closes it.
        .endProgram = [&window] { window.QuitProgram(); },
    };
    return std::make_unique<UpdateTasks>(std::move(update));
}

}
