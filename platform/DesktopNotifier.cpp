/*
 * Asks the desktop's notification server on the user session bus to show one notification. Each
 * Notify opens its own bus connection, builds a Notify method call, waits for the answer and lets
 * BusCall's destructor release the error, reply, call and connection on every return path.
 */
#include "platform/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <cstdio>

namespace Tessera {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// The server's default display time.
constexpr int kDefaultTimeout = -1;

// The fields start null, so the destructor can run after any step has failed.
struct BusCall {
    sd_bus* bus { nullptr };
    sd_bus_message* call { nullptr };
    sd_bus_message* reply { nullptr };
    sd_bus_error error = SD_BUS_ERROR_NULL;

    ~BusCall()
    {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_flush_close_unref(bus);
    }
};

}

SessionBusNotifier::SessionBusNotifier(std::string appName, std::string icon)
    : m_appName(std::move(appName))
    , m_icon(std::move(icon))
{
}

bool SessionBusNotifier::Notify(std::string const& summary, std::string const& body)
{
    BusCall c;
    if (sd_bus_open_user(&c.bus) < 0)
        return false;
    // Auto-start is off so that a missing server is not activated. The arguments follow the Notify
    // signature: replaces-id 0 asks for a new notification, then come no actions, no hints and the
    // server's default timeout.
    if (sd_bus_message_new_method_call(c.bus, &c.call, kService, kPath, kService, "Notify") < 0
        || sd_bus_message_set_auto_start(c.call, 0) < 0
        || sd_bus_message_append(c.call, "susss", m_appName.c_str(), 0u, m_icon.c_str(), summary.c_str(), body.c_str()) < 0
        || sd_bus_message_append(c.call, "as", 0) < 0
        || sd_bus_message_append(c.call, "a{sv}", 0) < 0
        || sd_bus_message_append(c.call, "i", kDefaultTimeout) < 0)
        return false;
    // Blocks for at most kCallTimeoutMicroseconds, and the returned notification id is not used.
    int result = sd_bus_call(c.bus, c.call, kCallTimeoutMicroseconds, &c.error, &c.reply);
    return result >= 0;
}

}
