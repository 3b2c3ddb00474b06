// The main window's side of sleep and reconnection: the login manager's
// sleep signal and the worker's link changes reach the resume driver on the
// window thread, one after the other in the order they happened.

#include "app/KeyboardDlg.h"

#include "app/worker/ResumeDriver.h"
#include "app/worker/TaskWorker.h"

namespace Tessera {

void KeyboardDlg::StartSleepWatcher()
{
    if (!m_services.makeSleepWatcher)
        return;
    m_sleepWatcher = m_services.makeSleepWatcher();
    auto handler = [this](bool sleeping) {
        m_calls.Call([this, sleeping] {
            if (m_resume)
                m_resume->PrepareForSleep(sleeping);
        });
    };
    // Without a bus the watcher has said why; sleep then goes unnoticed.
    if (m_sleepWatcher && !m_sleepWatcher->Start(handler))
        m_sleepWatcher.reset();
}

void KeyboardDlg::StopSleepWatcher()
{
    if (m_sleepWatcher)
        m_sleepWatcher->Stop();
}

void KeyboardDlg::StartResumeDriver()
{
    m_resume = std::make_unique<ResumeDriver>(m_tasks, *m_worker, [this] { return m_deviceType.load(); });
}

void KeyboardDlg::KeyboardLinkChanged(bool linked)
{
    m_calls.Call([this, linked] {
        if (m_resume)
            m_resume->LinkChanged(linked);
    });
}

}
