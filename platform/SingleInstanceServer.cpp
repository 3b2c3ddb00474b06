#include "platform/SingleInstanceServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Tessera {

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd { -1 };
    Clock::time_point deadline;
    std::string buffer;
};

bool SameUser(int connection)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// The answer is a few bytes into an empty socket buffer: it goes at once or
// the client is gone.
void Answer(int fd, bool accepted)
{
    char const* text = accepted ? "OK\n" : "ERR\n";
    ssize_t wrote;
    do {
        wrote = ::send(fd, text, std::char_traits<char>::length(text), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (wrote < 0 && errno == EINTR);
}

// The clients of one serving thread and what happens to them.
class ClientSet {
public:
    ClientSet(InstanceInbox& inbox, InstanceServer::Reporter const& report)
        : m_inbox(inbox)
        , m_report(report)
    {
    }
    ~ClientSet()
    {
        for (auto& client : m_clients)
            ::close(client.fd);
    }

    std::vector<Client>& Clients() { return m_clients; }

    // Takes every waiting connection; makes room by dropping the oldest.
    void AcceptAll(int listenFd)
    {
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            if (!SameUser(fd)) {
                ::close(fd);
                continue;
            }
            if (m_clients.size() >= InstanceServer::kMaxClients)
                Drop(0);
            m_clients.push_back({ fd, Clock::now() + InstanceServer::kClientTimeout, {} });
        }
    }

    // Reads what client `index` sent; true when it is done (and closed).
    bool Read(size_t index)
    {
        Client& client = m_clients[index];
        char chunk[InstanceServer::kMaxRequestBytes + 1];
        ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return false;
        if (got <= 0)
            return Drop(index);
        client.buffer.append(chunk, static_cast<size_t>(got));
        size_t end = client.buffer.find('\n');
        if (end == std::string::npos) {
            if (client.buffer.size() <= InstanceServer::kMaxRequestBytes)
                return false;
            Answer(client.fd, false);
            return Drop(index);
        }
        Handle(client.fd, client.buffer.substr(0, end));
        return Drop(index);
    }

    void DropExpired()
    {
        auto now = Clock::now();
        for (size_t i = m_clients.size(); i-- > 0;) {
            if (m_clients[i].deadline <= now)
                Drop(i);
        }
    }

    // Milliseconds until the next client expires; -1 with none.
    int NextTimeoutMs() const
    {
        if (m_clients.empty())
            return -1;
        auto first = std::min_element(m_clients.begin(), m_clients.end(),
            [](Client const& a, Client const& b) { return a.deadline < b.deadline; })->deadline;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
        return static_cast<int>(std::max<int64_t>(0, left));
    }

private:
    bool Drop(size_t index)
    {
        ::close(m_clients[index].fd);
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    void Handle(int fd, std::string const& line)
    {
        auto message = ParseInstanceRequest(line);
        if (!message) {
            Answer(fd, false);
            return;
        }
        if (auto reason = RefusalReason(*message)) {
            m_report("refused a request from another process (" + line + "): " + *reason);
            Answer(fd, false);
            return;
        }
        if (!m_inbox.CanTake()) {
            Answer(fd, false);
            return;
        }
        // Only this thread delivers, so the inbox still has room.
        Answer(fd, true);
        m_inbox.Deliver(*message);
    }

    InstanceInbox& m_inbox;
    InstanceServer::Reporter const& m_report;
    std::vector<Client> m_clients;
};

}

std::string FormatInstanceRequest(InstanceMessage const& message)
{
    return "MSG " + std::to_string(message.message) + " " + std::to_string(message.wParam) + " "
        + std::to_string(message.lParam);
}

std::optional<InstanceMessage> ParseInstanceRequest(std::string const& line)
{
    unsigned message = 0;
    unsigned long long wParam = 0;
    long long lParam = 0;
    int consumed = 0;
    if (std::sscanf(line.c_str(), "MSG %u %llu %lld%n", &message, &wParam, &lParam, &consumed) != 3
        || static_cast<size_t>(consumed) != line.size())
        return std::nullopt;
    return InstanceMessage { message, wParam, lParam };
}

InstanceServer::InstanceServer(InstanceInbox& inbox, Reporter report)
    : m_inbox(inbox)
    , m_report(std::move(report))
{
}

InstanceServer::~InstanceServer()
{
    Stop();
}

bool InstanceServer::Start(int listenFd)
{
    if (m_thread.joinable())
        return false;
    int flags = ::fcntl(listenFd, F_GETFL);
    if (flags < 0 || ::fcntl(listenFd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return false;
    m_thread = std::thread([this, listenFd] { Serve(listenFd); });
    return true;
}

void InstanceServer::Stop()
{
    if (m_thread.joinable()) {
        uint64_t one = 1;
        [[maybe_unused]] auto ignored = ::write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
}

void InstanceServer::Serve(int listenFd)
{
    ClientSet set(m_inbox, m_report);
    std::vector<pollfd> entries;
    for (;;) {
        auto& clients = set.Clients();
        entries.assign({ { m_wakeFd, POLLIN, 0 }, { listenFd, POLLIN, 0 } });
        for (auto const& client : clients)
            entries.push_back({ client.fd, POLLIN, 0 });
        int ready = ::poll(entries.data(), entries.size(), set.NextTimeoutMs());
        if (ready < 0 && errno != EINTR)
            return;
        if (entries[0].revents)
            return;
        // Clients first, from the back, so that dropping one keeps the
        // indexes of those not yet looked at.
        for (size_t i = entries.size(); i-- > 2;) {
            if (entries[i].revents)
                set.Read(i - 2);
        }
        set.DropExpired();
        if (entries[1].revents & POLLIN)
            set.AcceptAll(listenFd);
    }
}

}
