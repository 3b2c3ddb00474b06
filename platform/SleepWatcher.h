#pragma once

#include <functional>
#include <memory>

namespace Tessera {

// The computer's sleep as the login manager announces it: `sleeping` true
// right before the system suspends or hibernates, false once it has woken.
//
// The handler is called on the watcher's own thread; the caller hands the
// event on to where it is needed.
class SleepWatcher {
public:
    using Handler = std::function<void(bool sleeping)>;

    virtual ~SleepWatcher() = default;
    // Starts listening. False, with a note on stderr, when nothing can be
    // heard (no system bus): the program then simply never hears of sleep.
    [[nodiscard]] virtual bool Start(Handler handler) = 0;
    // Stops listening; no handler call runs after it returns.
    virtual void Stop() = 0;
};

// The login manager's PrepareForSleep signal (org.freedesktop.login1.Manager)
// on the system bus; DBUS_SYSTEM_BUS_ADDRESS names another bus.
std::unique_ptr<SleepWatcher> CreateLogindSleepWatcher();

}
