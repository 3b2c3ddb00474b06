#pragma once

#include <string>

namespace Tessera {

// A desktop notification (a bubble of the desktop's notification server).
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows `summary` with `body` (UTF-8). False when no notification server
    // answers; nothing else happens then.
    virtual bool Notify(std::string const& summary, std::string const& body) = 0;
};

// org.freedesktop.Notifications on the session bus, through sd-bus. Each call
// connects on its own (notifications are rare), so any thread may call it. No
// server is started for the call: without a running one, nothing is shown.
class SessionBusNotifier final : public DesktopNotifier {
public:
    explicit SessionBusNotifier(std::string appName, std::string icon = "tessera");
    bool Notify(std::string const& summary, std::string const& body) override;

    // How long a server may take to answer.
    static constexpr unsigned long long kCallTimeoutMicroseconds = 2'000'000;

private:
    std::string m_appName;
    std::string m_icon;
};

}
