/*
 * Runs the instance socket's serving thread. Start makes the listening socket non-blocking,
 * creates an eventfd and starts Serve, which polls that eventfd, the listening socket and every
 * client at once. A ClientSet owned by Serve keeps the clients in accept order. On each wake it
 * reads the clients that are ready, drops the expired ones and then accepts new ones. Each
 * client's single line is parsed and checked, then either answered ERR or handed to the inbox,
 * whose callback sends the answer; the client is closed after its line. Stop writes to the
 * eventfd, which ends Serve, and then joins the thread.
 */
#include "platform/SingleInstanceServer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Tessera {

namespace {

using Clock = std::chrono::steady_clock;

// One connection: its descriptor, the time it is dropped at (set once, when it is accepted), and
// the bytes received so far, kept until a '\n' arrives.
struct Client {
    int fd { -1 };
    Clock::time_point deadline;
    std::string buffer;
};

// The request as it may be logged: bytes outside printable ASCII, and the
// backslash, are written "\xNN".
std::string Escaped(std::string const& line)
{
    // Bytes from 0x20 up to but not including 0x7F pass through, except '\\'. A newline becomes
    // "\x0a" and a backslash "\x5c", so an escape in the log can only have come from here.
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    std::string text;
    for (unsigned char c : line) {
        if (c >= kFirstPrintable && c < kDelete && c != '\\') {
            text.push_back(static_cast<char>(c));
            continue;
        }
        // Four characters and the terminating NUL.
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        text += code;
    }
    return text;
}

// Reads a decimal number of type T from the front of `text`.
template<typename T>
bool TakeNumber(std::string_view& text, T& value)
{
    // std::from_chars accepts no leading space or '+', and accepts '-' only for a signed T. A
    // value outside T's range gives result_out_of_range, so the caller sees false and `text` is
    // left unchanged.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {})
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

bool TakeSpace(std::string_view& text)
{
    if (!text.starts_with(' '))
        return false;
    text.remove_prefix(1);
    return true;
}

// The answer is a few bytes into an empty socket buffer: it goes at once or
// the client is gone.
void Answer(int fd, bool accepted)
{
    char const* text = accepted ? "OK\n" : "ERR\n";
    ssize_t wrote;
    do {
        // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE here, and
        // MSG_DONTWAIT keeps the serving thread from blocking. Only EINTR is retried; on any other
        // failure the answer is not sent.
        wrote = ::send(fd, text, std::char_traits<char>::length(text), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (wrote < 0 && errno == EINTR);
}

// The clients of one serving thread and what happens to them.
class ClientSet {
public:
    // `report` is held by reference; the set lives only inside Serve, and the server that runs
    // Serve owns the Reporter.
    ClientSet(InstanceInbox& inbox, InstanceServer::Reporter const& report, std::chrono::milliseconds clientTimeout)
        : m_inbox(inbox)
        , m_report(report)
        , m_clientTimeout(clientTimeout)
    {
    }
    // Runs when Serve returns, so every client still connected is closed as the thread ends.
    ~ClientSet()
    {
        for (auto& client : m_clients)
            ::close(client.fd);
    }

    std::vector<Client>& Clients() { return m_clients; }

    // Whether the listening socket is polled (it rests after an accept that
    // failed for want of descriptors, which would leave it readable); ends a
    // rest that is over.
    bool Listening()
    {
        if (m_listenRestEnd && Clock::now() >= *m_listenRestEnd)
            m_listenRestEnd.reset();
        return !m_listenRestEnd;
    }

    // Takes every waiting connection; makes room by dropping the oldest.
    void AcceptAll(int listenFd)
    {
        for (;;) {
            // SOCK_NONBLOCK makes a client's recv return EAGAIN instead of blocking the thread.
            // The listening socket, made non-blocking by Start, ends this loop with EAGAIN once
            // nothing waits.
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0 && !AcceptFailed())
                return;
            if (fd < 0)
                continue;
            // A peer of another user is closed without an answer.
            if (!PeerIsSameUser(fd)) {
                ::close(fd);
                continue;
            }
            // Clients are appended in accept order, so index 0 is the oldest; the 65th connection
            // pushes it out.
            if (m_clients.size() >= InstanceServer::kMaxClients)
                Drop(0);
            m_clients.push_back({ fd, Clock::now() + m_clientTimeout, {} });
        }
    }

    // Reads what client `index` sent; true when it is done (and closed).
    bool Read(size_t index)
    {
        Client& client = m_clients[index];
        // One byte more than a request may hold, so a single recv can show that the limit is
        // passed: 128 buffered bytes without '\n' still wait, and 129 are refused.
        char chunk[InstanceServer::kMaxRequestBytes + 1];
        ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return false;
        // Zero is the peer's orderly close and a negative value any other error; either ends the
        // client without an answer.
        if (got <= 0)
            return Drop(index);
        client.buffer.append(chunk, static_cast<size_t>(got));
        size_t end = client.buffer.find('\n');
        if (end == std::string::npos) {
            if (client.buffer.size() <= InstanceServer::kMaxRequestBytes)
                return false;
            m_report("refused a request of more than " + std::to_string(InstanceServer::kMaxRequestBytes)
                + " bytes from another process");
            Answer(client.fd, false);
            return Drop(index);
        }
        // Only the first line counts; anything after its '\n' is discarded when the connection is
        // closed.
        Handle(client.fd, client.buffer.substr(0, end));
        return Drop(index);
    }

    void DropExpired()
    {
        auto now = Clock::now();
        // Walks from the back so that Drop's erase does not move the clients still to be checked.
        for (size_t i = m_clients.size(); i-- > 0;) {
            if (m_clients[i].deadline <= now)
                Drop(i);
        }
    }

    // Milliseconds until the next client expires or the listening socket's
    // rest ends; -1 with neither.
    int NextTimeoutMs() const
    {
        if (m_clients.empty() && !m_listenRestEnd)
            return -1;
        auto first = m_listenRestEnd.value_or(Clock::time_point::max());
        for (auto const& client : m_clients)
            first = std::min(first, client.deadline);
        // Rounded up so that poll does not wake a fraction of a millisecond early and spin: a
        // deadline 0.3 ms away gives 1, and one already past gives 0.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
        return static_cast<int>(std::max<int64_t>(0, left));
    }

private:
    // After a failed accept: true to try again at once.
    bool AcceptFailed()
    {
        if (errno == EINTR || errno == ECONNABORTED)
            return true;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;
        // Out of descriptors: dropping the oldest client frees one, and the accept is tried again.
        if ((errno == EMFILE || errno == ENFILE) && !m_clients.empty()) {
            Drop(0);
            return true;
        }
        // For any other error, or with no client to drop, the pending connection would keep the
        // socket readable and make poll return at once. Listening therefore rests for
        // kAcceptPause.
        m_listenRestEnd = Clock::now() + InstanceServer::kAcceptPause;
        return false;
    }

    bool Drop(size_t index)
    {
        ::close(m_clients[index].fd);
        // Erasing keeps the remaining clients in accept order, which the Drop(0) calls rely on.
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    void Handle(int fd, std::string const& line)
    {
        auto message = ParseInstanceRequest(line);
        if (!message) {
            m_report("refused a malformed request from another process (" + Escaped(line) + ")");
            Answer(fd, false);
            return;
        }
        // RefusalReason yields a text when other processes may not send this message.
        if (auto reason = RefusalReason(*message)) {
            m_report("refused a request from another process (" + Escaped(line) + "): " + *reason);
            Answer(fd, false);
            return;
        }
        // The callback answers while the inbox holds its lock. When TryDeliver returns false, only
        // the report is made here.
        if (!m_inbox.TryDeliver(*message, [fd](bool taken) { Answer(fd, taken); }))
            m_report("could not take a request from another process (" + Escaped(line) + "): nothing handles requests yet and "
                + std::to_string(InstanceInbox::kMaxQueued) + " are waiting");
    }

    InstanceInbox& m_inbox;
    InstanceServer::Reporter const& m_report;
    std::chrono::milliseconds m_clientTimeout;
    std::vector<Client> m_clients;
    std::optional<Clock::time_point> m_listenRestEnd;
};

}

std::string FormatInstanceRequest(InstanceMessage const& message)
{
    // A message 16 with wParam 0 and lParam 0 gives "MSG 16 0 0". No '\n' is added; the sender
    // ends the line.
    return "MSG " + std::to_string(message.message) + " " + std::to_string(message.wParam) + " "
        + std::to_string(message.lParam);
}

std::optional<InstanceMessage> ParseInstanceRequest(std::string const& line)
{
    constexpr std::string_view kPrefix = "MSG ";
    std::string_view text = line;
    if (!text.starts_with(kPrefix))
        return std::nullopt;
    text.remove_prefix(kPrefix.size());
    InstanceMessage message;
    // Only single spaces are allowed, and nothing may follow lParam: "MSG 16  0 0" fails at the
    // second number, and "MSG 16 0 0\r" fails the emptiness check.
    if (!TakeNumber(text, message.message) || !TakeSpace(text) || !TakeNumber(text, message.wParam)
        || !TakeSpace(text) || !TakeNumber(text, message.lParam) || !text.empty())
        return std::nullopt;
    return message;
}

bool PeerIsSameUser(int fd)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    // A failed getsockopt counts as another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

InstanceServer::InstanceServer(InstanceInbox& inbox, Reporter report, std::chrono::milliseconds clientTimeout)
    : m_inbox(inbox)
    , m_report(std::move(report))
    , m_clientTimeout(clientTimeout)
{
}

InstanceServer::~InstanceServer()
{
    Stop();
}

bool InstanceServer::Start(int listenFd)
{
    // A second Start while serving is refused.
    if (m_thread.joinable())
        return false;
    int flags = ::fcntl(listenFd, F_GETFL);
    // Non-blocking, so that AcceptAll's loop ends at EAGAIN rather than blocking once no
    // connection waits.
    if (flags < 0 || ::fcntl(listenFd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    // Never read: a single write leaves it readable, and that alone ends Serve.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return false;
    // The thread uses this object until it is joined; the destructor's Stop joins it first.
    m_thread = std::thread([this, listenFd] { Serve(listenFd); });
    return true;
}

void InstanceServer::Stop()
{
    // With no thread running, only the eventfd is closed, so a repeated Stop does nothing more.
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
    ClientSet set(m_inbox, m_report, m_clientTimeout);
    std::vector<pollfd> entries;
    for (;;) {
        auto& clients = set.Clients();
        // A resting listening socket is polled for no events, so only the eventfd and the clients
        // can wake poll for input.
        short const listening = set.Listening() ? POLLIN : 0;
        // The entries are rebuilt each turn because reads, drops and accepts change the list.
        // Entry 0 is the eventfd, entry 1 the listening socket, and the clients follow from 2 in
        // the set's order.
        entries.assign({ { m_wakeFd, POLLIN, 0 }, { listenFd, listening, 0 } });
        for (auto const& client : clients)
            entries.push_back({ client.fd, POLLIN, 0 });
        int ready = ::poll(entries.data(), entries.size(), set.NextTimeoutMs());
        // On EINTR the revents stay zero from assign, so the turn only drops expired clients and
        // goes round again.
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
        // Expired clients are dropped after the reads, so a line that arrived in this wake is
        // still handled.
        set.DropExpired();
        // Accepting comes last because it can drop the oldest client, which would shift the
        // indexes the read loop uses.
        if (entries[1].revents & POLLIN)
            set.AcceptAll(listenFd);
    }
}

}
