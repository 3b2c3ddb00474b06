/*
 * Turns SIGTERM and SIGINT into a quit message for the main window through a self-pipe: the
 * handler only writes one byte, and a thread reading the pipe waits until SetWindow supplies a
 * window, then posts kMsgQuit. The destructor restores the previous handlers, wakes the thread,
 * and closes the write end so its read ends before the join.
 */
#include "app/QuitSignals.h"

#include "app/pagekit/MainWindowIds.h"

#include <lumoui/WindowSystem.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Tessera {

namespace {

int s_pipe[2] = { -1, -1 };
struct sigaction s_previousTerm {};
struct sigaction s_previousInt {};

void OnSignal(int)
{
    // errno is restored because write inside the handler may change it for the interrupted code.
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] auto written = write(s_pipe[1], &byte, 1);
    errno = saved;
}

}

bool QuitSignals::Install()
{
    // A second Install returns true without making a new pipe; a failed pipe2 returns false.
    if (m_installed || pipe2(s_pipe, O_CLOEXEC) != 0)
        return m_installed;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &s_previousTerm);
    sigaction(SIGINT, &action, &s_previousInt);
    m_thread = std::thread([this] { Deliver(); });
    m_installed = true;
    return true;
}

void QuitSignals::SetWindow(LumoUI::HWND window)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
    m_windowSet.notify_all();
}

void QuitSignals::Deliver()
{
    char byte;
    while (read(s_pipe[0], &byte, 1) == 1) {
        std::unique_lock lock(m_mutex);
        // A signal that arrives before SetWindow waits here until the window exists or destruction
        // begins.
        m_windowSet.wait(lock, [this] { return m_window || m_ending; });
        if (m_window)
            LumoUI::PostMessageW(m_window, kMsgQuit, 0, kQuitRequest);
    }
}

QuitSignals::~QuitSignals()
{
    if (!m_installed)
        return;
    sigaction(SIGTERM, &s_previousTerm, nullptr);
    sigaction(SIGINT, &s_previousInt, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_window = nullptr;
        m_windowSet.notify_all();
    }
    // Closing the write end ends the thread's read.
    close(s_pipe[1]);
    m_thread.join();
    close(s_pipe[0]);
    s_pipe[0] = s_pipe[1] = -1;
}

}
