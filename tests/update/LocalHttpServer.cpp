/*
 * A small HTTP/1.1 server on a loopback port chosen by the system, serving responses that tests
 * set up per path, including broken ones. The constructor opens the listener and a stop pipe and
 * starts an acceptor thread, which gives each accepted connection a thread running Serve. Serve
 * reads one request, records its target, looks up the route and streams the body in pieces,
 * applying the gate, stall, reset and pacing settings. Routes, recorded requests and connection
 * threads are shared under m_mutex. Every blocking wait also polls the stop pipe, so the
 * destructor's single write releases all threads before they are joined.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace UpdateTest {

namespace {

// Bodies go out in pieces of at most 16 KiB, so size checks, progress and pacing on the client all
// apply during the transfer.
constexpr std::size_t kPiece = 16 * 1024;

// Drops the query and merges runs of slashes, so route keys and request paths compare alike. For
// example, "/a//b?x=1" becomes "/a/b".
std::string Collapsed(std::string path)
{
    auto const query = path.find('?');
    if (query != std::string::npos)
        path.resize(query);
    std::string out;
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    return out;
}

// "GET http://host:1/a HTTP/1.1" through a proxy, "GET /a HTTP/1.1" directly.
std::string PathOf(std::string const& target)
{
    // For an absolute target the path starts at the first slash after the host. A target with no
    // path maps to "/".
    auto const scheme = target.find("://");
    if (scheme == std::string::npos)
        return target;
    auto const slash = target.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : target.substr(slash);
}

std::string StatusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

}

LocalHttpServer::LocalHttpServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, which getsockname reads back, so tests need no
    // fixed port.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 16);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // If the pipe fails, both ends are -1. poll ignores a negative descriptor, so no stop is ever
    // seen.
    if (pipe2(m_stop, O_CLOEXEC) != 0)
        m_stop[0] = m_stop[1] = -1;
    m_acceptor = std::thread([this] { Accept(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The stop byte is never read, so the pipe stays readable and wakes every poll that watches
    // it: the acceptor and all connection threads at once.
    if (write(m_stop[1], "x", 1) < 0) { }
    m_acceptor.join();
    // Connection threads are joined only after the acceptor, so no new one is added to the list
    // while it is walked.
    for (auto& connection : m_connections)
        connection.join();
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

void LocalHttpServer::Set(std::string const& path, Route route)
{
    std::lock_guard lock(m_mutex);
    // A later Set for the same path replaces the route, even while connections are being served.
    m_routes[Collapsed(path)] = std::move(route);
}

std::string LocalHttpServer::Address(std::string const& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

std::vector<std::string> LocalHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LocalHttpServer::Accept()
{
    for (;;) {
        pollfd fds[2] = { { m_listener, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        // A failed poll or accept is retried; only the stop pipe ends the loop.
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        int const connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // The thread is added under m_mutex and kept for the destructor to join.
        m_connections.emplace_back([this, connection] { Serve(connection); });
    }
}

bool LocalHttpServer::Send(int connection, std::string const& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a client that hung up return an error instead of raising
        // SIGPIPE. The false result then ends the response.
        ssize_t const n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void LocalHttpServer::Stall(int connection)
{
    // Until the client hangs up or the server ends.
    pollfd fds[2] = { { connection, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        char byte;
        // Bytes the client sends are read and dropped. End of stream or an error means the client
        // hung up.
        if (fds[1].revents || recv(connection, &byte, 1, 0) <= 0)
            return;
    }
}

bool LocalHttpServer::WaitForGate(int connection, Gate const& gate)
{
    // The gate is a flag set by another thread with nothing to wake a waiter, so it is checked
    // every 10 ms. The result is false if the client hangs up or the server stops.
    constexpr int kLookMs = 10;
    while (!gate.open) {
        pollfd fds[2] = { { connection, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        if (poll(fds, 2, kLookMs) > 0) {
            char byte;
            if (fds[1].revents || recv(connection, &byte, 1, MSG_DONTWAIT) <= 0)
                return false;
        }
    }
    return true;
}

void LocalHttpServer::Serve(int connection)
{
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers. Any request body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = { { connection, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
        if (poll(fds, 2, -1) <= 0 || fds[1].revents) {
            close(connection);
            return;
        }
        ssize_t const n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(connection);
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    auto const firstSpace = request.find(' ');
    auto const secondSpace = request.find(' ', firstSpace + 1);
    // The target is the text between the first two spaces of the request line.
    std::string const target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    Route route;
    route.status = 404;
    route.body = "<html><body><h1>404 Not Found</h1></body></html>";
    {
        std::lock_guard lock(m_mutex);
        // The raw target is recorded before the lookup, so a request sent through a proxy shows
        // its absolute URL.
        m_requests.push_back(target);
        if (auto found = m_routes.find(Collapsed(PathOf(target))); found != m_routes.end())
            route = found->second;
    }
    // generatedBytes takes precedence over the body and is sent as '0' characters, so a 50 MiB
    // body is never held in memory.
    std::uint64_t const length = route.generatedBytes ? route.generatedBytes : route.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + StatusText(route.status) + "\r\nConnection: close\r\n";
    if (!route.location.empty())
        head += "Location: " + route.location + "\r\n";
    if (route.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + std::to_string(route.contentLength.value_or(length)) + "\r\n";
    head += "\r\n";
    bool alive = Send(connection, head);
    std::uint64_t sent = 0;
    bool held = false;
    // Each round checks the gate, stall and reset points before sending, and the piece is cut to
    // end exactly at the next such point. For example, with resetAfter 20000 the pieces are 16384
    // and then 3616 bytes, and the next round resets.
    while (alive && sent < length) {
        if (route.gate && !held && sent >= route.holdAfter) {
            held = true;
            if (!WaitForGate(connection, *route.gate))
                break;
        }
        if (route.stallAfter && sent >= *route.stallAfter) {
            Stall(connection);
            break;
        }
        if (route.resetAfter && sent >= *route.resetAfter) {
            // SO_LINGER with a zero timeout makes the close below send a reset instead of a normal
            // end of stream.
            linger reset { 1, 0 };
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            break;
        }
        std::uint64_t limit = std::min<std::uint64_t>(kPiece, length - sent);
        if (route.stallAfter)
            limit = std::min(limit, *route.stallAfter - sent);
        if (route.resetAfter)
            limit = std::min(limit, *route.resetAfter - sent);
        if (route.gate && !held)
            limit = std::min(limit, route.holdAfter - sent);
        std::string piece = route.generatedBytes ? std::string(limit, '0') : route.body.substr(sent, limit);
        if (route.chunked) {
            char size[32];
            // In chunked mode each piece gets a hex size line and a trailing CRLF; a 16384-byte
            // piece gets the line "4000".
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            piece = size + piece + "\r\n";
        }
        alive = Send(connection, piece);
        // sent counts body bytes only, not chunk framing.
        sent += limit;
        if (route.pace.count() > 0) {
            pollfd stop { m_stop[0], POLLIN, 0 };
            // The pause between pieces also watches the stop pipe, so a server being destroyed
            // does not wait out the pace.
            if (poll(&stop, 1, static_cast<int>(route.pace.count())) > 0)
                break;
        }
    }
    // The closing zero-size chunk goes out only after the full body, so a stall, reset or failed
    // gate leaves a chunked response unterminated.
    if (alive && route.chunked && sent >= length)
        Send(connection, "0\r\n\r\n");
    close(connection);
}

}
