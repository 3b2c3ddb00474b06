#pragma once

// A main window on the toolkit's in-memory backend, with doubles for the
// tray, the settings, the HID library and the end of the process. The worker
// is not started: tests play the worker by calling the window's interfaces.

#include "app/KeyboardDlg.h"
#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "device/HidDeviceManager.h"
#include "platform/FakeSingleInstance.h"
#include "platform/FakeTrayIcon.h"
#include "platform/MemorySettingsStore.h"
#include "platform/UiLanguage.h"
#include "store/DeviceDatabase.h"

#include <lumoui/LumoUI.h>
#include <lumoui/TestDriver.h>
#include <test_support/Paths.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace MainWindowTest {

using namespace Tessera;
using namespace LumoUI;

// The program folder of the build: config.xml, layouts, language files, skins.
inline std::wstring ProgramFolder() { return TestSupport::dist_dir().wstring() + L"/"; }

inline std::wstring Text(int number) { return DialogText(number); }

inline CPoint Centre(MControl* control) { return control ? control->GetRect().CenterPoint() : CPoint(); }

class MainWindowFixture : public testing::Test {
protected:
    MainWindowFixture()
        : m_hid(CreateEmptyHidBackend(), SystemDeviceClock())
        , m_language(ProgramFolder())
    {
        Manager::SetAppDirectory(ProgramFolder());
        SetCurrentLanguageId(kLanguageEnglish);
        SetLanguageSource(&m_language);
    }

    ~MainWindowFixture() override
    {
        m_window.reset();
        m_database.CloseDatabase();
        SetLanguageSource(nullptr);
    }

    // Opens the window; `exitMode` is stored first when given.
    KeyboardDlg& Open(std::optional<int> exitMode = std::nullopt, bool trayHost = true)
    {
        if (exitMode)
            m_settings.WriteValue(L"exit_mode", std::to_wstring(*exitMode));
        auto tray = std::make_unique<FakeTrayIcon>(trayHost);
        m_tray = tray.get();
        MainWindowServices services { .appFolder = m_appFolder,
            .dataFolder = m_data.path().wstring() + L"/",
            .settings = m_settings,
            .hid = m_hid,
            .database = m_database,
            .clock = SystemDeviceClock(),
            .instance = &m_instance,
            .tray = std::move(tray),
            .makeMonitor = {},
            .shell = nullptr,
            .clipboard = nullptr,
            .pasteKeys = nullptr,
            .exitProcess = [this](int code) { m_exitCodes.push_back(code); },
            .modalRunner = [this](MDialog& dialog) { return RunModal(dialog); },
            .startWorker = false };
        if (m_adjustServices)
            m_adjustServices(services);
        m_window = std::make_unique<KeyboardDlg>(std::move(services));
        EXPECT_TRUE(m_window->CreateMainWindow());
        m_window->ShowWindow(SW_SHOW);
        m_driver.RunUntilIdle();
        return *m_window;
    }

    // The tasks the window queued for the worker (the test plays the worker).
    std::vector<WorkerTask> TakeTasks()
    {
        std::vector<WorkerTask> tasks;
        while (auto task = m_window->Tasks().Front()) {
            tasks.push_back(*task);
            m_window->Tasks().PopFront();
        }
        return tasks;
    }

    // Modal dialogs: the test's script acts on the dialog before its loop runs.
    unsigned RunModal(MDialog& dialog)
    {
        CString title;
        dialog.GetWindowTextW(title);
        m_modalTitles.push_back(title);
        if (m_modalScript)
            m_modalScript(dialog);
        return dialog.ShowModal(SW_SHOWNORMAL);
    }

    void ClickControl(MDialog& dialog, unsigned id) { m_driver.Click(dialog.GetSafeHwnd(), Centre(dialog.GetControl(id))); }

    // Presses at `press`, moves by (40, 25) and releases: true when the
    // window moved along. The window is put back afterwards.
    bool DragMovesWindow(CPoint press)
    {
        MDialog& window = *m_window;
        CRect before;
        window.GetWindowRect(before);
        m_driver.MouseMove(window.GetSafeHwnd(), press);
        m_driver.MouseDown(window.GetSafeHwnd(), press);
        m_driver.RunUntilIdle();
        m_driver.MouseMove(window.GetSafeHwnd(), press + CPoint(40, 25));
        m_driver.MouseUp(window.GetSafeHwnd(), press + CPoint(40, 25));
        m_driver.RunUntilIdle();
        CRect after;
        window.GetWindowRect(after);
        window.MoveWindow(before);
        window.ShowWindow(SW_SHOW);
        m_driver.RunUntilIdle();
        return after.TopLeft() - before.TopLeft() == CPoint(40, 25);
    }

    MControlFont* Font(unsigned id) { return dynamic_cast<MControlFont*>(m_window->GetControl(id)); }
    std::wstring TitleOf(unsigned id)
    {
        MControlFont* control = Font(id);
        return control ? control->GetTitle() : L"<none>";
    }
    bool Visible(unsigned id)
    {
        MControl* control = m_window->GetControl(id);
        return control && control->IsVisible();
    }

    TestDriver m_driver;
    std::wstring m_appFolder { ProgramFolder() }; // where the window reads config.xml and layouts
    TestSupport::TempDir m_data;
    MemorySettingsStore m_settings;
    FakeSingleInstance m_instance { SingleInstance::Role::Primary };
    HidDeviceManager m_hid;
    DeviceDatabase m_database;
    ProgramLanguageSource m_language;
    FakeTrayIcon* m_tray { nullptr };
    std::vector<int> m_exitCodes;
    std::vector<std::wstring> m_modalTitles;
    std::function<void(MDialog&)> m_modalScript;
    // Changes the window's services before it is made.
    std::function<void(MainWindowServices&)> m_adjustServices;
    std::unique_ptr<KeyboardDlg> m_window;
};

}
