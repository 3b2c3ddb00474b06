#pragma once

// A page's view of the main window for tests of the profile file actions:
// the real window, with scripted file dialogs and a record of the tasks the
// page waits for and the refills it asks for.
#include "MainWindowFixture.h"

#include "app/pagekit/FileDialogs.h"

#include <deque>

namespace MainWindowTest {

// Answers the dialogs from a script; an unscripted dialog fails the test.
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::deque<std::optional<std::wstring>> answers;
    std::vector<FileRequest> asked;

    std::optional<std::wstring> ChooseFileToOpen(FileRequest const& request) override { return Answer(request); }
    std::optional<std::wstring> ChooseFileToSave(FileRequest const& request) override { return Answer(request); }

private:
    std::optional<std::wstring> Answer(FileRequest const& request)
    {
        asked.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected file dialog";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The main window as the page sees it, with scripted file dialogs and a
// record of the tasks and refills.
class ScriptedHost final : public PageHost {
public:
    ScriptedHost(KeyboardDlg& window, FileDialogs& files)
        : m_window(window)
        , m_files(files)
    {
    }
    std::vector<int> waitedTasks;
    int reloads { 0 };
    bool forwardTasks { false };

    LumoUI::MDialog& MainWindow() override { return m_window; }
    ModalRunner const& ModalDialogs() override { return m_window.ModalDialogs(); }
    int ShowMessage(int messageText, int titleText, int style) override { return m_window.ShowMessage(messageText, titleText, style); }
    WindowMessageTable& WindowMessages() override { return m_window.WindowMessages(); }
    FileDialogs& Files() override { return m_files; }
    DeviceDatabase& Database() override { return m_window.Database(); }
    SettingsStore& Settings() override { return m_window.Settings(); }
    std::wstring const& ProgramFolder() override { return m_window.ProgramFolder(); }
    std::wstring const& DataFolder() override { return m_window.DataFolder(); }
    int DeviceType() override { return m_window.DeviceType(); }
    std::shared_ptr<KeyboardModelState const> ModelTables() override { return m_window.ModelTables(); }
    int CurrentProfile() override { return m_window.CurrentProfile(); }
    void SetCurrentProfile(int profile) override { m_window.SetCurrentProfile(profile); }
    int CurrentLayer() override { return m_window.CurrentLayer(); }
    void SetCurrentLayer(int layer) override { m_window.SetCurrentLayer(layer); }
    int CurrentLightMode() override { return m_window.CurrentLightMode(); }
    void SetCurrentLightMode(int mode) override { m_window.SetCurrentLightMode(mode); }
    int SelectedCustomSet() override { return m_window.SelectedCustomSet(); }
    void SetSelectedCustomSet(int position) override { m_window.SetSelectedCustomSet(position); }
    int LightPageFlags() override { return m_window.LightPageFlags(); }
    void SetLightPageFlags(int flags) override { m_window.SetLightPageFlags(flags); }
    void QueueTask(int code) override { m_window.QueueTask(code); }
    // Recorded; also queued for the worker when `forwardTasks`.
    void QueueTaskAndWait(int code) override
    {
        waitedTasks.push_back(code);
        if (forwardTasks)
            m_window.QueueTask(code);
    }
    HidTransport& Keyboard() override { return m_window.Keyboard(); }
    void ReloadPages() override { ++reloads; }
    void QueueMacroDeletedAndWait(int macroId) override { m_window.QueueMacroDeletedAndWait(macroId); }
    void RefreshKeyPage() override { m_window.RefreshKeyPage(); }

private:
    KeyboardDlg& m_window;
    FileDialogs& m_files;
};

}
