// PrepareForSleep of the login manager on the system bus. Start opens the
// bus and subscribes before it returns, so no signal sent afterwards is
// missed; a thread of its own then waits on the bus and calls the handler.
// sd-bus objects are not thread-safe: after Start only that thread touches
// the bus; Stop wakes it through an eventfd and joins it.

#include "platform/SleepWatcher.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace Tessera {

namespace {

constexpr char kLogindName[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";
constexpr char kSignal[] = "PrepareForSleep";

class LogindSleepWatcher final : public SleepWatcher {
public:
    ~LogindSleepWatcher() override { Stop(); }

    bool Start(Handler handler) override;
    void Stop() override;

private:
    void Loop();
    void NoteMissingLoginManager();
    static int OnSignal(sd_bus_message* message, void* self, sd_bus_error*);

    Handler m_handler;
    sd_bus* m_bus { nullptr };
    sd_bus_slot* m_match { nullptr };
    int m_wakeFd { -1 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

bool LogindSleepWatcher::Start(Handler handler)
{
    if (m_thread.joinable())
        return true;
    int result = sd_bus_open_system(&m_bus);
    if (result >= 0)
        result = sd_bus_match_signal(m_bus, &m_match, kLogindName, kLogindPath, kManagerInterface, kSignal, OnSignal, this);
    if (result < 0) {
        std::fprintf(stderr, "tessera: the system bus cannot be reached (%s); the keyboard's lights are not restored after sleep\n",
            std::strerror(-result));
        Stop();
        return false;
    }
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        // Without its wake-up the thread could never be stopped.
        std::fprintf(stderr, "tessera: the computer's sleep is not watched: %s\n", std::strerror(errno));
        Stop();
        return false;
    }
    NoteMissingLoginManager();
    m_handler = std::move(handler);
    m_stop = false;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void LogindSleepWatcher::NoteMissingLoginManager()
{
    // Listening goes on: the login manager may be started later.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            &error, &reply, "s", kLogindName)
        >= 0)
        (void)sd_bus_message_read(reply, "b", &owned);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (!owned)
        std::fprintf(stderr, "tessera: no login manager on the system bus yet; sleep is noticed once one runs\n");
}

void LogindSleepWatcher::Stop()
{
    if (m_thread.joinable()) {
        m_stop = true;
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    m_match = sd_bus_slot_unref(m_match);
    m_bus = sd_bus_flush_close_unref(m_bus);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    m_handler = {};
}

void LogindSleepWatcher::Loop()
{
    while (!m_stop) {
        int processed = 0;
        while ((processed = sd_bus_process(m_bus, nullptr)) > 0) {
        }
        if (processed < 0) {
            std::fprintf(stderr, "tessera: the system bus connection ended (%s); sleep is no longer noticed\n", std::strerror(-processed));
            return;
        }
        pollfd fds[2] = { { sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0 }, { m_wakeFd, POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
    }
}

int LogindSleepWatcher::OnSignal(sd_bus_message* message, void* self, sd_bus_error*)
{
    int sleeping = 0;
    if (sd_bus_message_read(message, "b", &sleeping) < 0) {
        std::fprintf(stderr, "tessera: a PrepareForSleep signal without its flag was ignored\n");
        return 0;
    }
    auto* watcher = static_cast<LogindSleepWatcher*>(self);
    if (watcher->m_handler)
        watcher->m_handler(sleeping != 0);
    return 0;
}

}

std::unique_ptr<SleepWatcher> CreateLogindSleepWatcher()
{
    return std::make_unique<LogindSleepWatcher>();
}

}
