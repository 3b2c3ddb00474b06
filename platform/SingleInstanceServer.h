#pragma once

#include "platform/SingleInstance.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace Tessera {

// One request line "MSG <message> <wParam> <lParam>" (without its "\n").
std::string FormatInstanceRequest(InstanceMessage const& message);
std::optional<InstanceMessage> ParseInstanceRequest(std::string const& line);

// Serves the instance socket on a thread of its own. All clients are polled
// together, each with its own buffer, so a client that sends nothing (or
// slowly) delays nobody: it is dropped after kClientTimeout, or earlier when
// kMaxClients are connected and a new one arrives (the oldest goes).
//
// Each connection carries one request line of at most kMaxRequestBytes,
// answered "OK\n" or "ERR\n". Only clients of the same user are heard; a
// message that other processes may not send (RefusalReason) is answered ERR
// and reported. An accepted request is answered before it is handed to the
// inbox, so a quit that ends the process at once still answers its sender.
class InstanceServer {
public:
    using Reporter = std::function<void(std::string const& message)>;

    static constexpr size_t kMaxClients = 64;
    static constexpr size_t kMaxRequestBytes = 128;
    static constexpr std::chrono::milliseconds kClientTimeout { 1000 };

    InstanceServer(InstanceInbox& inbox, Reporter report);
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
    int m_wakeFd { -1 };
    std::thread m_thread;
};

}
