// A stand-in for a desktop's notification server on a test bus: owns
// org.freedesktop.Notifications and reports every notification on standard
// output, one line each:
//
//   ready                          the name is owned
//   notify <app>|<summary>|<body>  a Notify call (answered with a new id)
//
// End of input ends the program.

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr char kName[] = "org.freedesktop.Notifications";

// Ids count from 1 because of the pre-increment in Notify; the replaces argument is read but never
// used, so every call gets a new id.
uint32_t g_lastId = 0;

int Notify(sd_bus_message* message, void*, sd_bus_error*)
{
    char const* app = nullptr;
    uint32_t replaces = 0;
    char const* icon = nullptr;
    char const* summary = nullptr;
    char const* body = nullptr;
    // Only the first five arguments are read; the actions, hints and timeout stay unread, and the
    // reply does not depend on them.
    if (sd_bus_message_read(message, "susss", &app, &replaces, &icon, &summary, &body) < 0)
        return -EINVAL;
    std::printf("notify %s|%s|%s\n", app, summary, body);
    std::fflush(stdout);
    return sd_bus_reply_method_return(message, "u", ++g_lastId);
}

int Capabilities(sd_bus_message* message, void*, sd_bus_error*)
{
    // The string array has one element, "body", so clients may send body text.
    return sd_bus_reply_method_return(message, "as", 1, "body");
}

int ServerInformation(sd_bus_message* message, void*, sd_bus_error*)
{
    return sd_bus_reply_method_return(message, "ssss", "fake-notification-server", "tests", "1", "1.2");
}

sd_bus_vtable const kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", Capabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", ServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
    SD_BUS_VTABLE_END,
};

}

int main()
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "fake-notification-server: no session bus\n");
        return 1;
    }
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications", kName, kVtable, nullptr) < 0
        || sd_bus_request_name(bus, kName, 0) < 0) {
        std::fprintf(stderr, "fake-notification-server: cannot own %s\n", kName);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        // All queued bus work is handled before waiting, since poll only wakes for new input on
        // the socket.
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        pollfd fds[2] = { { sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0 }, { 0, POLLIN, 0 } };
        // The 200 ms timeout lets the loop call sd_bus_process again even when nothing arrives; a
        // failed poll, such as one interrupted by a signal, just retries.
        if (poll(fds, 2, 200) < 0)
            continue;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            // Standard input is read only to notice its end; whatever arrives is thrown away, and
            // a read of 0 or an error stops the server.
            char buffer[64];
            if (read(0, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
