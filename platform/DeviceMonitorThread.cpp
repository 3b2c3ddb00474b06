/*
 * Gives a device monitor its thread and a stop pipe. Stop writes one byte that the body sees on
 * WakeFd, then joins the thread and drains the byte. ReconnectBackoff doubles the pause between
 * reconnect attempts up to a cap.
 */
#include "platform/DeviceMonitorThread.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Tessera {

DeviceMonitorThread::DeviceMonitorThread()
{
    int fds[2];
    // Non-blocking ends the drain loop once the pipe is empty and keeps Stop's write from
    // blocking.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_readFd = fds[0];
        m_writeFd = fds[1];
    }
}

DeviceMonitorThread::~DeviceMonitorThread()
{
    Stop();
    if (m_readFd >= 0)
        close(m_readFd);
    if (m_writeFd >= 0)
        close(m_writeFd);
}

bool DeviceMonitorThread::Start(std::function<void()> body)
{
    // Without the pipe, Stop could never wake the body.
    if (m_thread.joinable() || !IsValid())
        return false;
    m_thread = std::thread(std::move(body));
    return true;
}

void DeviceMonitorThread::Stop()
{
    if (!m_thread.joinable())
        return;
    char const byte = 1;
    [[maybe_unused]] auto written = write(m_writeFd, &byte, 1);
    m_thread.join();
    // Drain the wake byte so that a later Start is not woken at once.
    char drained;
    // read fails with EAGAIN once the pipe is empty.
    while (read(m_readFd, &drained, 1) > 0) {
    }
}

bool DeviceMonitorThread::WaitForStop(std::chrono::milliseconds pause) const
{
    pollfd wake { m_readFd, POLLIN, 0 };
    int ready;
    do {
        // After an interruption the full pause starts again. The byte is not consumed here, so
        // later calls also return true at once.
        ready = poll(&wake, 1, static_cast<int>(pause.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::chrono::milliseconds ReconnectBackoff::NextPause()
{
    auto pause = m_next;
    // Pauses run 100, 200, 400, 800, 1600, 2000, 2000 ms.
    m_next = std::min(m_next * 2, kLongestPause);
    return pause;
}

}
