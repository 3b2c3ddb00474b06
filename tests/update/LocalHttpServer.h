#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace UpdateTest {

// Holds a transfer part-way until the test opens it.
struct Gate {
    std::atomic<bool> open { false };
};

// How the server answers one path.
struct Route {
    int status { 200 };
    std::string body;
    // Bytes of '0' sent instead of `body` (large files without holding them).
    std::uint64_t generatedBytes { 0 };
    // The announced length; default: the real one. Ignored when chunked.
    std::optional<std::uint64_t> contentLength;
    bool chunked { false };
    std::string location; // a Location header (redirects)
    // After this many body bytes: stop sending and keep the connection open
    // until the client gives up (a stall), or reset it (a reset mid-file).
    std::optional<std::uint64_t> stallAfter;
    std::optional<std::uint64_t> resetAfter;
    // A pause after every piece of the body (slow transfers).
    std::chrono::milliseconds pace { 0 };
    // After `holdAfter` body bytes the transfer waits until `gate` opens
    // (or the client hangs up).
    std::shared_ptr<Gate> gate;
    std::uint64_t holdAfter { 0 };
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the test, one
// connection and one request at a time per connection; every answer closes
// its connection. Paths are matched with runs of '/' collapsed, the way
// common servers read them; requests through it as a proxy (absolute
// addresses) are matched by their path. Unknown paths get 404.
class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(LocalHttpServer const&) = delete;
    LocalHttpServer& operator=(LocalHttpServer const&) = delete;

    void Set(std::string const& path, Route route);
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Address(std::string const& path) const;
    int Port() const { return m_port; }
    // The request targets received so far, as sent.
    std::vector<std::string> Requests() const;

private:
    void Accept();
    void Serve(int connection);
    bool Send(int connection, std::string const& bytes);
    void Stall(int connection);
    // False when the client hung up or the server ends meanwhile.
    bool WaitForGate(int connection, Gate const& gate);

    int m_listener { -1 };
    int m_stop[2] { -1, -1 };
    int m_port { 0 };
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

}
