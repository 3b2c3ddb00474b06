#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "config/KeyboardModel.h"
#include "device/DeviceTaskQueue.h"

#include <lumoui/Dialog.h>

#include <memory>
#include <string>

namespace Tessera {

class DeviceDatabase;
class FileDialogs;
class LightingEngines;
class KeyColorSource;
class HidTransport;
class SettingsStore;
class ActiveWindowWatcher;
class UpdateMarks;
class WindowMessageTable;

// What a page of the main window may ask of the window that holds it: the
// stores, the loaded model, the selection the worker reads, the task queue
// and the window's dialogs. KeyboardDlg implements it; a page test
// implements it over an in-memory database and a recording task list.
//
// Window thread only. The selection setters publish the values the worker
// reads when it runs a task, so a page sets them before it queues the task.
class PageHost {
public:
    virtual ~PageHost() = default;

    // ---- the window and its dialogs ----
    // The parent of the page's modal dialogs and message boxes.
    virtual LumoUI::MDialog& MainWindow() = 0;
    // How modal dialogs are run (tests answer them without a user).
    virtual ModalRunner const& ModalDialogs() = 0;
    // A message box over the main window; returns 1 (confirmed) or 2.
    virtual int ShowMessage(int messageText, int titleText, int style) = 0;
    virtual WindowMessageTable& WindowMessages() = 0;
    // The open and save dialogs.
    virtual FileDialogs& Files() = 0;

    // ---- stores and files ----
    virtual DeviceDatabase& Database() = 0;
    virtual SettingsStore& Settings() = 0;
    // Program folder and per-user data folder, each with a trailing '/'.
    virtual std::wstring const& ProgramFolder() = 0;
    virtual std::wstring const& DataFolder() = 0;

    // ---- the keyboard in use ----
    // The current device type (0 before any was chosen).
    virtual int DeviceType() = 0;
    // The tables of the loaded model; never null.
    virtual std::shared_ptr<KeyboardModelState const> ModelTables() = 0;

    // ---- the selection the worker reads ----
    virtual int CurrentProfile() = 0;
    virtual void SetCurrentProfile(int profile) = 0;
    // 0 base layer, 1 Fn layer.
    virtual int CurrentLayer() = 0;
    virtual void SetCurrentLayer(int layer) = 0;
    virtual int CurrentLightMode() = 0;
    virtual void SetCurrentLightMode(int mode) = 0;
    virtual int SelectedCustomSet() = 0;
    virtual void SetSelectedCustomSet(int position) = 0;
    virtual int LightPageFlags() = 0;
    virtual void SetLightPageFlags(int flags) = 0;

    // ---- keyboard tasks ----
    virtual void QueueTask(int code) = 0;
    // Queues the task and shows the wait dialog until the worker ran it.
    virtual void QueueTaskAndWait(int code) = 0;

    // ---- software and firmware updates ----
    // The upgrade marks the version checks set (update/UpdateMarks.h); null
    // where the window runs no checks.
    virtual UpdateMarks* Updates() { return nullptr; }
    // ---- settings and profile files ----
    // The keyboard's transport, for the options the settings page sends
    // straight from the window thread (it serialises with the worker).
    virtual HidTransport& Keyboard() = 0;
    // Fills every page again from the database (after an import or a reset).
    virtual void ReloadPages() = 0;
    // ---- macros ----
    // Task 7 for the macro just deleted, with a new wait dialog until it ran.
    virtual void QueueMacroDeletedAndWait(int macroId) = 0;
    // The key page shows the stored key functions again (a macro's new name).
    virtual void RefreshKeyPage() = 0;
    // ---- the key page ----
    // Task 6 for one key of `layer` (the single-key write), with the wait
    // dialog until the worker ran it. The default writes the whole key map.
    virtual void QueueKeyWriteAndWait(int keyCode, int layer)
    {
        (void)keyCode;
        (void)layer;
        QueueTaskAndWait(kTaskWriteKeyMap);
    }
    // Sends the Fn-layer switch to the keyboard at once; false when it was
    // not sent (no keyboard).
    virtual bool SendFnSwitch(bool on)
    {
        (void)on;
        return false;
    }
    // ---- the light page ----
    // True while a task with `code` waits behind the one the worker may be
    // running: it will read the stored values when it runs, so a burst of
    // changes needs no second one.
    virtual bool TaskWaiting(int /*code*/) { return false; }
    // The light page's apply action: the next per-key upload or live frame
    // begins with BeginKeyColors, and the next Type1xx light write sends the mode.
    virtual void ArmLightWrites() { }
    // The music and screen engines the light page's music controls set up;
    // null where the window runs none.
    virtual LightingEngines* Engines() { return nullptr; }
    // The live key colours those engines paint (the worker streams them);
    // the light page's picture follows them. Null where the window has none.
    virtual KeyColorSource* LiveColorSource() { return nullptr; }
    // ---- profiles that follow the active application ----
    // The desktop's active-window watcher; null where the window has none.
    virtual ActiveWindowWatcher* ActiveWindows() { return nullptr; }
};

}
