#pragma once

// The login manager's part that the program listens to, played by a test on
// a bus of its own: it owns org.freedesktop.login1 and sends
// PrepareForSleep. Header-only: the platform tests use it as well.

#include <string>
#include <systemd/sd-bus.h>

namespace E2e {

class FakeLogind {
public:
    // Connects to the bus at `address`; `ownName` false plays an impostor
    // that sends the same signal without owning the login manager's name.
    FakeLogind(std::string const& address, bool ownName = true)
    {
        bool const connected = sd_bus_new(&m_bus) >= 0 && sd_bus_set_address(m_bus, address.c_str()) >= 0
            && sd_bus_set_bus_client(m_bus, 1) >= 0 && sd_bus_start(m_bus) >= 0;
        m_ready = connected && (!ownName || sd_bus_request_name(m_bus, "org.freedesktop.login1", 0) >= 0);
    }
    ~FakeLogind() { sd_bus_flush_close_unref(m_bus); }
    FakeLogind(FakeLogind const&) = delete;
    FakeLogind& operator=(FakeLogind const&) = delete;

    bool Ready() const { return m_ready; }

    // Sends PrepareForSleep(sleeping) and waits until it left the connection.
    bool PrepareForSleep(bool sleeping)
    {
        return m_ready
            && sd_bus_emit_signal(m_bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                   static_cast<int>(sleeping))
            >= 0
            && sd_bus_flush(m_bus) >= 0;
    }

private:
    sd_bus* m_bus { nullptr };
    bool m_ready { false };
};

}
