#pragma once

#include "platform/SingleInstance.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace Tessera {

// One request line "MSG <message> <wParam> <lParam>" (without its "\n"):
// decimal numbers separated by single spaces; a number outside its type's
// range makes the line malformed.
std::string FormatInstanceRequest(InstanceMessage const& message);
std::optional<InstanceMessage> ParseInstanceRequest(std::string const& line);

// Whether the process at the other end of the Unix socket `fd` runs as this user.
bool PeerIsSameUser(int fd);

// Serves the instance socket on a thread of its own. All clients are polled
// together, each with its own buffer, so a client that sends nothing (or
// slowly) delays nobody: it is dropped after its time-out (kClientTimeout
// unless given), or earlier when kMaxClients are connected and a new one
// arrives, or when no descriptor is left for a new one (the oldest goes). With
// no client to drop, the listening socket rests for kAcceptPause.
//
// Each connection carries one request line of at most kMaxRequestBytes,
// answered "OK\n" or "ERR\n". Only clients of the same user are heard; a
// message that other processes may not send (RefusalReason) is answered ERR
// and reported, as is a malformed one (its control characters escaped). An
// accepted request is answered before it is handed to the inbox, the inbox
// locked across both (InstanceInbox::TryDeliver), so a quit that ends the
// process at once still answers its sender and an OK is never followed by a
// lost message.
class InstanceServer {
public:
    using Reporter = std::function<void(std::string const& message)>;

    static constexpr size_t kMaxClients = 64;
    static constexpr size_t kMaxRequestBytes = 128;
    static constexpr std::chrono::milliseconds kClientTimeout { 1000 };
    static constexpr std::chrono::milliseconds kAcceptPause { 100 };

    InstanceServer(InstanceInbox& inbox, Reporter report, std::chrono::milliseconds clientTimeout = kClientTimeout);
    ~InstanceServer();
    InstanceServer(InstanceServer const&) = delete;
    InstanceServer& operator=(InstanceServer const&) = delete;

    // Serves the listening socket `listenFd` (owned by the caller, which
    // closes it after Stop); false when the thread cannot be started.
    bool Start(int listenFd);
    // Wakes the thread, waits for it and drops every client.
    void Stop();

private:
    void Serve(int listenFd);

    InstanceInbox& m_inbox;
    Reporter m_report;
    std::chrono::milliseconds m_clientTimeout;
    int m_wakeFd { -1 };
    std::thread m_thread;
};

}
