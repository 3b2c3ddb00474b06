/*
 * Keeps one running instance per user and device name, using a lock file and a Unix domain socket
 * in a per-user folder. Claim picks the folder and first asks any instance in another existing
 * folder to raise its window. ClaimInFolder then loops: whoever takes the flock becomes primary
 * and serves requests through an InstanceServer on the listening socket, while others send a raise
 * message until one is delivered or the wait ends. Send tries each existing folder in turn. The
 * destructor resets the server, closes and unlinks the socket, and only then closes the lock
 * descriptor.
 */
#include "platform/UnixSingleInstance.h"

#include "platform/SingleInstanceFolder.h"
#include "platform/base/PathText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace Tessera {

namespace {

constexpr int kAnswerTimeoutMs = 1000;
constexpr int kListenBacklog = 64;
constexpr auto kRetryPause = std::chrono::milliseconds(50);
constexpr char kSocketFileName[] = "instance.sock";

bool FillAddress(std::string const& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path as long as the array is rejected; the
    // memset zeroes the bytes after it.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool WriteAll(int fd, std::string const& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a peer that has closed into an EPIPE error instead of a SIGPIPE that
        // would end the process.
        ssize_t wrote = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The answer line, without its "\n"; empty on time-out, error or end of stream.
std::string ReadAnswer(int fd)
{
    std::string line;
    // Reading one byte at a time consumes nothing past the newline; a line longer than
    // kMaxRequestBytes counts as failure.
    while (line.size() <= InstanceServer::kMaxRequestBytes) {
        pollfd entry { fd, POLLIN, 0 };
        int ready = ::poll(&entry, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means no byte arrived within kAnswerTimeoutMs; each byte gets its own 1000 ms wait.
        if (ready <= 0)
            return {};
        char c;
        ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of stream before a newline discards the partial line.
        if (got <= 0 || c == '\n')
            return got <= 0 ? std::string() : line;
        line.push_back(c);
    }
    return {};
}

void ReportToStandardError(std::string const& message)
{
    std::fprintf(stderr, "tessera: %s\n", message.c_str());
}

}

// A null reporter falls back to standard error, so m_report can be called without a check.
UnixSingleInstance::UnixSingleInstance(std::wstring const& deviceName, Reporter report, std::chrono::milliseconds clientTimeout)
    : m_name(ToNativePath(deviceName))
    , m_report(report ? std::move(report) : Reporter(ReportToStandardError))
    , m_clientTimeout(clientTimeout)
{
}

UnixSingleInstance::~UnixSingleInstance()
{
    // The server is reset before the descriptor it was started on is closed.
    m_server.reset();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink((m_folder + kSocketFileName).c_str()); // still ours: we hold the lock
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
}

std::string UnixSingleInstance::InstanceFolder(std::wstring const& deviceName)
{
    return UsualInstanceFolder(ToNativePath(deviceName));
}

SingleInstance::Role UnixSingleInstance::Claim()
{
    InstanceFolderChoice choice = ChooseInstanceFolder(m_name);
    // An empty folder means there is no usable place for the lock and socket; the notice gives the
    // reason.
    if (choice.folder.empty()) {
        m_report(choice.notice + "; running without protection against a second start");
        return Role::Unguarded;
    }
    if (!choice.notice.empty())
        m_report(choice.notice);
    m_folder = choice.folder;
    // An instance that started while the usual folder could (or could not)
    // be trusted runs in the other folder.
    if (OtherFolderAnswers({ kRaiseWindowMessage, 0, 0 }))
        return Role::Secondary;
    return ClaimInFolder();
}

SingleInstance::Role UnixSingleInstance::ClaimInFolder()
{
    // Giving up at the deadline still returns Secondary, so a held lock never yields a second
    // primary.
    auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    for (;;) {
        if (TryLock()) {
            if (Listen())
                return Role::Primary;
            m_report("cannot listen on " + m_folder + kSocketFileName + ": " + std::strerror(errno)
                + "; running without protection against a second start");
            return Role::Unguarded;
        }
        // A failed TryLock with no descriptor means the file could not be opened or failed its
        // checks; with a descriptor it means another process holds the lock.
        if (m_lockFd < 0) {
            m_report("cannot use the lock file " + m_folder + kInstanceLockFileName
                + "; running without protection against a second start");
            return Role::Unguarded;
        }
        // The lock holder may not be listening yet, so a failed send is retried every 50 ms.
        if (SendTo(m_folder, { kRaiseWindowMessage, 0, 0 }) == SendResult::Delivered)
            return Role::Secondary;
        if (std::chrono::steady_clock::now() >= deadline)
            return Role::Secondary;
        std::this_thread::sleep_for(kRetryPause);
    }
}

// The lock file must be a plain file of this user: the folder check removed
// anything else, and the descriptor is checked again against a swap since.
bool UnixSingleInstance::TryLock()
{
    if (m_lockFd < 0) {
        std::string path = m_folder + kInstanceLockFileName;
        m_lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        struct stat info {};
        // O_NOFOLLOW rejects a symlink at open; fstat then rejects a non-regular file, another
        // owner or an extra hard link.
        if (m_lockFd >= 0
            && (::fstat(m_lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() || info.st_nlink != 1)) {
            ::close(m_lockFd);
            m_lockFd = -1;
        }
        if (m_lockFd < 0)
            return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking; the descriptor stays open for
    // the next try.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    std::string pid = std::to_string(::getpid()) + "\n";
    // Writing the PID is best effort: a failed truncate or write still returns true with the lock
    // held.
    if (::ftruncate(m_lockFd, 0) == 0)
        [[maybe_unused]] auto ignored = ::pwrite(m_lockFd, pid.data(), pid.size(), 0);
    return true;
}

bool UnixSingleInstance::Listen()
{
    std::string path = m_folder + kSocketFileName;
    sockaddr_un address;
    if (!FillAddress(path, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    ::unlink(path.c_str()); // left by an instance that crashed
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, kListenBacklog) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // A false result from Start makes ClaimInFolder report the errno and run Unguarded.
    m_server = std::make_unique<InstanceServer>(m_inbox, m_report, m_clientTimeout);
    return m_server->Start(m_listenFd);
}

SingleInstance::SendResult UnixSingleInstance::Send(InstanceMessage const& message)
{
    // The first folder whose result is not NoInstance decides, so a Failed send is not hidden by
    // trying the next folder.
    for (std::string const& folder : ExistingInstanceFolders(m_name)) {
        SendResult result = SendTo(folder, message);
        if (result != SendResult::NoInstance)
            return result;
    }
    return SendResult::NoInstance;
}

bool UnixSingleInstance::OtherFolderAnswers(InstanceMessage const& message) const
{
    for (std::string const& folder : ExistingInstanceFolders(m_name)) {
        // m_folder is skipped because ClaimInFolder handles the chosen folder itself.
        if (folder != m_folder && SendTo(folder, message) == SendResult::Delivered)
            return true;
    }
    return false;
}

SingleInstance::SendResult UnixSingleInstance::SendTo(std::string const& folder, InstanceMessage const& message) const
{
    sockaddr_un address;
    if (!FillAddress(folder + kSocketFileName, address))
        return SendResult::Failed;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SendResult::Failed;
    SendResult result = SendResult::Failed;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // These errors mean no socket file or no listener, so nobody runs there; other connect
        // errors stay Failed.
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR)
            result = SendResult::NoInstance;
    } else if (PeerIsSameUser(fd) && WriteAll(fd, FormatInstanceRequest(message) + "\n")) {
        // Only the exact answer "OK" counts as delivered; a time-out or any other answer leaves
        // Failed.
        if (ReadAnswer(fd) == "OK")
            result = SendResult::Delivered;
    }
    ::close(fd);
    return result;
}

}
