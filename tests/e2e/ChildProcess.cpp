/*
 * Starts test programs with fork and execve, each in a process group of its own, and later reaps,
 * stops and talks to them. Start builds the argument and environment arrays, wires the child's
 * standard descriptors to pipes, a log file or /dev/null, and keeps the parent's pipe ends in the
 * object. WaitExit reaps without blocking and caches the exit in m_exit, which IsRunning, Stop and
 * the destructor all rely on. ReadLine keeps bytes past a newline in m_buffer, so one read that
 * brings several lines hands them out over several calls. RunToEnd drains a program's merged
 * output and then its exit under one shared deadline.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace E2e {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into the strings' own buffers, so they stay valid only while `texts` lives
// unchanged; the trailing null ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string> const& texts)
{
    std::vector<char*> pointers;
    for (auto const& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Clamped at 0 because poll treats a negative timeout as waiting forever; a passed deadline must
// mean one check without waiting.
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}

std::unique_ptr<ChildProcess> ChildProcess::Start(Options const& options)
{
    int in[2] = { -1, -1 };
    int out[2] = { -1, -1 };
    // O_CLOEXEC keeps the pipe ends out of the executed program; dup2 at 0 and 1 makes copies
    // without that flag, so only the intended ends survive execve.
    if ((options.pipeStdin && pipe2(in, O_CLOEXEC) != 0) || (options.pipeStdout && pipe2(out, O_CLOEXEC) != 0))
        return nullptr;
    auto argv = Pointers(options.argv);
    auto env = Pointers(options.env);
    pid_t pid = fork();
    if (pid < 0)
        return nullptr;
    if (pid == 0) {
        // Both child and parent set the group, so it exists whichever runs first and Stop's
        // kill(-pid) never misses it.
        setpgid(0, 0);
        int log = options.logFile.empty() ? open("/dev/null", O_WRONLY) : open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(options.pipeStdin ? in[0] : open("/dev/null", O_RDONLY), 0);
        dup2(options.pipeStdout ? out[1] : log, 1);
        // Runs after standard output is set, so with errorToStdout standard error follows output
        // to the pipe or the log, whichever it went to.
        dup2(options.errorToStdout ? 1 : log, 2);
        // Clearing close-on-exec lets this descriptor survive execve, so the program can write its
        // display number or bus address to it.
        if (options.passFd >= 0)
            fcntl(options.passFd, F_SETFD, 0);
        execve(argv[0], argv.data(), env.data());
        // 127 is what WaitExit then reports when execve failed; _exit skips the parent's exit
        // handlers in the copied process.
        _exit(127);
    }
    setpgid(pid, pid);
    auto child = std::unique_ptr<ChildProcess>(new ChildProcess());
    child->m_pid = pid;
    if (options.pipeStdin) {
        // The parent drops the child's pipe ends; with its own write end of stdout closed,
        // ReadLine sees end of file once the child's side is closed.
        close(in[0]);
        child->m_stdin = in[1];
    }
    if (options.pipeStdout) {
        close(out[1]);
        child->m_stdout = out[0];
    }
    return child;
}

ChildProcess::~ChildProcess()
{
    Stop();
    if (m_stdin >= 0)
        close(m_stdin);
    if (m_stdout >= 0)
        close(m_stdout);
}

// WaitExit(0) makes exactly one waitpid check without sleeping.
bool ChildProcess::IsRunning() { return !WaitExit(0).has_value(); }

std::optional<int> ChildProcess::WaitExit(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls every 20 ms with WNOHANG; once m_exit holds a value the loop is skipped and the cached
    // code returns without another waitpid. With timeoutMs 0 it checks once and breaks.
    while (!m_exit) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        else if (done < 0)
            m_exit = -1;
        else if (Clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_exit;
}

void ChildProcess::Stop()
{
    // Nothing to stop when no process was started or its exit is already recorded.
    if (m_pid <= 0 || m_exit)
        return;
    // A negative pid signals the whole group; each wait has 3000 ms, so stopping takes at most
    // about 6 s.
    kill(-m_pid, SIGTERM);
    if (!WaitExit(3000)) {
        kill(-m_pid, SIGKILL);
        WaitExit(3000);
    }
    // Whatever the group started goes too.
    kill(-m_pid, SIGKILL);
}

bool ChildProcess::WriteLine(std::string const& line)
{
    std::string text = line + "\n";
    // False without a stdin pipe or when write took fewer bytes than the line holds.
    return m_stdin >= 0 && write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Lines already buffered are handed out before any poll, so they come back even when the
        // timeout is 0.
        if (auto end = m_buffer.find('\n'); end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        if (m_stdout < 0)
            return std::nullopt;
        pollfd fd { m_stdout, POLLIN, 0 };
        // Timeout or poll error gives nullopt; a read of 0 bytes below is end of file.
        if (poll(&fd, 1, RemainingMs(deadline)) <= 0)
            return std::nullopt;
        char buffer[512];
        ssize_t got = read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        m_buffer.append(buffer, static_cast<size_t>(got));
    }
}

// Reads one byte at a time so it never takes bytes past the newline from the descriptor; a partial
// line is dropped on timeout or end of file.
std::optional<std::string> ReadLineFrom(int fd, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        pollfd poller { fd, POLLIN, 0 };
        if (poll(&poller, 1, RemainingMs(deadline)) <= 0)
            return std::nullopt;
        char c;
        if (read(fd, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

RunResult RunToEnd(std::vector<std::string> const& argv, std::vector<std::string> const& env, int timeoutMs)
{
    // Standard error is merged into the stdout pipe, so result.output carries both, in write
    // order.
    auto child = ChildProcess::Start({ .argv = argv, .env = env, .logFile = {}, .pipeStdin = false, .pipeStdout = true, .errorToStdout = true, .passFd = -1 });
    RunResult result;
    if (!child)
        return result;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // One deadline covers both phases: with timeoutMs 10000 and output ending after 9500 ms,
    // WaitExit gets about 500 ms; exitCode stays -1 if it has not ended by then.
    while (auto line = child->ReadLine(RemainingMs(deadline)))
        result.output += *line + "\n";
    if (auto code = child->WaitExit(RemainingMs(deadline)))
        result.exitCode = *code;
    return result;
}

}
