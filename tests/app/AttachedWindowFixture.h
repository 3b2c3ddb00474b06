/*
 * Joins the emulator link with the main-window fixture so a test opens the real KeyboardDlg, whose
 * worker talks to the emulated keyboard through the link's `manager`. OpenAttached builds the
 * services from the fixture's settings, database and instance, lets `m_adjustServices` change
 * them, then creates and shows the window. PumpUntil then drives the window thread while the
 * worker runs.
 */
#pragma once

// The main window with its worker running against the keyboard emulator.
#include "EmulatorLink.h"
#include "MainWindowFixture.h"

#include "platform/DeviceMonitor.h"

#include <chrono>
#include <functional>
#include <thread>

namespace MainWindowTest {

class AttachedWindowFixture : public DeviceEmulatorTest::EmulatorLink, public MainWindowFixture {
protected:
    KeyboardDlg& OpenAttached()
    {
        // Real device monitor, system clock and a started worker; exit codes are recorded in
        // `m_exitCodes` instead of ending the process, and modal dialogs return 0 without being
        // shown.
        MainWindowServices services { .appFolder = ProgramFolder(),
            .dataFolder = m_data.path().wstring() + L"/",
            .settings = m_settings,
            .hid = *manager,
            .database = m_database,
            .clock = SystemDeviceClock(),
            .instance = &m_instance,
            .tray = std::make_unique<FakeTrayIcon>(true),
            .makeMonitor = [] { return CreateDeviceMonitor(); },
            .shell = nullptr,
            .clipboard = nullptr,
            .pasteKeys = nullptr,
            .exitProcess = [this](int code) { m_exitCodes.push_back(code); },
            .modalRunner = [](MDialog&) { return 0u; },
            .startWorker = true };
        // The hook runs after the defaults are set and before the window takes the services, so a
        // test can replace single fields such as `activeWindows`.
        if (m_adjustServices)
            m_adjustServices(services);
        m_window = std::make_unique<KeyboardDlg>(std::move(services));
        EXPECT_TRUE(m_window->CreateMainWindow());
        m_window->ShowWindow(SW_SHOW);
        m_driver.RunUntilIdle();
        return *m_window;
    }

    // Lets the window thread run the worker's calls until `done` or 15 s.
    bool PumpUntil(std::function<bool()> const& done)
    {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            m_driver.RunUntilIdle();
            if (done())
                return true;
            // The 10 ms pause lets the worker progress between passes; after 15 s the caller gets
            // false.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

}
