/*
 * Builds a throwaway desktop inside the temporary folder m_dir for end-to-end tests: an X server
 * with a window manager, a session bus, an optional system bus, a keyboard emulator and an
 * optional tray host. The constructor starts them in that order, each only after the one before
 * succeeded, and a failing step leaves its reason in m_error. Environment gives every child the
 * same variables pointing into the folder and at the display, buses and emulator socket, so it is
 * only complete after those steps have filled them in. Tests then start the program under test,
 * run it with script arguments, drive the emulator, and find, click and capture windows.
 */
#include "DesktopSession.h"

#include <test_support/Paths.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace E2e {

namespace {

// Searches the PATH entries in order and returns the first executable match, or empty when none.
// For "/usr/bin::/bin" it tries /usr/bin, skips the empty entry, then tries /bin; `start <= size`
// lets a trailing empty entry be reached and skipped.
std::string Which(std::string const& program)
{
    char const* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

std::string Program()
{
    // The program under test: the program folder's tessera, unless a test
    // run names another build of it.
    if (char const* program = std::getenv("TESSERA_E2E_PROGRAM"))
        return program;
    return (TestSupport::dist_dir() / "tessera").string();
}

std::string EmulatorTool() { return (TestSupport::build_dir() / "bin" / "tessera-emulator").string(); }
std::string TrayHostTool() { return (TestSupport::build_dir() / "bin" / "fake-tray-host").string(); }

}

// The first required tool not found on PATH, or empty when all five are there.
std::string DesktopSession::MissingTool()
{
    for (char const* tool : { "Xvfb", "openbox", "dbus-daemon", "xdotool", "busctl" }) {
        if (Which(tool).empty())
            return tool;
    }
    return {};
}

// The condition runs before the deadline check, so it gets at least one try even with timeout 0,
// with 100 ms between tries.
bool DesktopSession::WaitFor(std::function<bool()> const& condition, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

DesktopSession::DesktopSession(Options options)
    : m_options(std::move(options))
{
    // The run folder becomes owner-only (0700), as the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    for (char const* folder : { "run", "config", "data", "home" })
        std::filesystem::create_directories(m_dir.path() / folder);
    std::filesystem::permissions(m_dir.path() / "run", std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // Written before the program starts, so it reads this exit_mode at startup.
    if (!m_options.exitMode.empty()) {
        std::filesystem::create_directories(m_dir.path() / "config" / "Tessera");
        std::ofstream(m_dir.path() / "config" / "Tessera" / "settings.ini") << "[Settings]\nexit_mode=" << m_options.exitMode << "\n";
    }
    // Order matters: the emulator and tray host get Environment(), which needs the display and bus
    // addresses set by the steps before; the chain stops at the first failure.
    if (StartX() && StartBus(m_bus, m_busAddress, "dbus")
        && (!m_options.systemBus || StartBus(m_systemBus, m_systemBusAddress, "dbus-system")) && StartEmulator(m_options.emulator))
        StartTrayHost();
}

// The program under test goes first, while the display, buses and emulator it uses are still up; X
// goes last. Each reset stops its process group through the ChildProcess destructor.
DesktopSession::~DesktopSession()
{
    m_tessera.reset();
    m_trayHost.reset();
    m_emulator.reset();
    m_bus.reset();
    m_systemBus.reset();
    m_windowManager.reset();
    m_x.reset();
}

std::string DesktopSession::Log(std::string const& name) const { return (m_dir.path() / (name + ".log")).string(); }

std::vector<std::string> DesktopSession::Environment() const
{
    auto folder = [this](char const* name) { return (m_dir.path() / name).string(); };
    // Children inherit nothing else from the test run; the fallback system bus path is a socket
    // nothing in this session listens on. Options' extra variables are appended after these.
    std::vector<std::string> environment {
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
        "HOME=" + folder("home"),
        "DISPLAY=" + m_display,
        "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress,
        // Never the machine's own system bus.
        "DBUS_SYSTEM_BUS_ADDRESS=" + (m_systemBus ? m_systemBusAddress : "unix:path=" + folder("run") + "/no-system-bus"),
        "XDG_RUNTIME_DIR=" + folder("run"),
        "XDG_CONFIG_HOME=" + folder("config"),
        "XDG_DATA_HOME=" + folder("data"),
        "LC_ALL=" + m_options.locale,
        "SDL_VIDEODRIVER=x11",
        "TESSERA_ALLOW_ROOT=1", // the test machines run as root
        "TESSERA_HIDAPI=" + (TestSupport::build_dir() / "lib" / "libtessera-hidapi.so").string(),
        "TESSERA_EMULATOR_SOCKET=" + m_emulatorSocket,
        "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : ""),
        "LSAN_OPTIONS=" + std::string(std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : ""),
    };
    // The toolkit's event trace, when the test run asks for it.
    if (char const* trace = std::getenv("LUMOUI_TRACE"))
        environment.push_back("LUMOUI_TRACE=" + std::string(trace));
    environment.insert(environment.end(), m_options.environment.begin(), m_options.environment.end());
    return environment;
}

// Xvfb picks a free display and writes its number to the pipe named by -displayfd, e.g. "1", which
// becomes ":1".
bool DesktopSession::StartX()
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "no pipe";
        return false;
    }
    m_x = ChildProcess::Start({ .argv = { Which("Xvfb"), "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24", "-br", "-nolisten", "tcp", "-noreset" },
        .env = { "PATH=/usr/bin:/bin" }, .logFile = Log("xvfb"), .pipeStdin = false, .pipeStdout = false, .passFd = fds[1] });
    // Closing the parent's write end leaves Xvfb holding the only one, so ReadLineFrom gets end of
    // file instead of waiting out the timeout if Xvfb dies first.
    close(fds[1]);
    auto number = m_x ? ReadLineFrom(fds[0], kStartTimeoutMs) : std::nullopt;
    close(fds[0]);
    if (!number || number->empty()) {
        m_error = "Xvfb did not start";
        return false;
    }
    m_display = ":" + *number;
    m_windowManager = ChildProcess::Start({ .argv = { Which("openbox"), "--sm-disable" }, .env = { "DISPLAY=" + m_display, "HOME=" + (m_dir.path() / "home").string(), "PATH=/usr/bin:/bin" },
        .logFile = Log("openbox"), .pipeStdin = false, .pipeStdout = false, .passFd = -1 });
    // Openbox counts as started once WindowManagerRunning reports it on the new display.
    if (!m_windowManager || !WaitFor([this] { return WindowManagerRunning(m_display); }, kStartTimeoutMs)) {
        m_error = "openbox did not start";
        return false;
    }
    return true;
}

// Same handshake as StartX: dbus-daemon writes its address to the passed descriptor; `name` only
// picks the log file, both buses are started with --session.
bool DesktopSession::StartBus(std::unique_ptr<ChildProcess>& bus, std::string& busAddress, std::string const& name)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    bus = ChildProcess::Start({ .argv = { Which("dbus-daemon"), "--session", "--nofork", "--nopidfile", "--print-address=" + std::to_string(fds[1]) },
        .env = { "PATH=/usr/bin:/bin", "HOME=" + (m_dir.path() / "home").string() }, .logFile = Log(name), .pipeStdin = false, .pipeStdout = false, .passFd = fds[1] });
    close(fds[1]);
    auto address = bus ? ReadLineFrom(fds[0], kStartTimeoutMs) : std::nullopt;
    close(fds[0]);
    if (!address || address->empty()) {
        m_error = "dbus-daemon did not start";
        return false;
    }
    busAddress = *address;
    return true;
}

bool DesktopSession::StartEmulator(std::vector<std::string> const& options)
{
    // Set before Environment() is called below, since TESSERA_EMULATOR_SOCKET comes from this
    // field.
    m_emulatorSocket = (m_dir.path() / "run" / "emulator.sock").string();
    std::vector<std::string> argv { EmulatorTool(), "daemon", "--socket", m_emulatorSocket };
    argv.insert(argv.end(), options.begin(), options.end());
    m_emulator = ChildProcess::Start({ .argv = argv, .env = Environment(), .logFile = Log("emulator"), .pipeStdin = false, .pipeStdout = false, .passFd = -1 });
    // Ready once a "ping" through the client command succeeds; each try is a full tool run of up
    // to 10 s.
    if (!m_emulator || !WaitFor([this] { return Emulator({ "ping" }); }, kStartTimeoutMs)) {
        m_error = "the keyboard emulator did not start";
        return false;
    }
    return true;
}

bool DesktopSession::StartTrayHost()
{
    // Without a tray host asked for, there is nothing to start and the step succeeds.
    if (!m_options.trayHost)
        return true;
    m_trayHost = ChildProcess::Start({ .argv = { TrayHostTool() }, .env = Environment(), .logFile = Log("tray-host"), .pipeStdin = true, .pipeStdout = true, .passFd = -1 });
    auto line = m_trayHost ? m_trayHost->ReadLine(kStartTimeoutMs) : std::nullopt;
    // The tray host signals readiness by printing "ready" as its first line of standard output.
    if (line != "ready") {
        m_error = "the fake tray host did not start";
        return false;
    }
    return true;
}

// True only for exit code 0; a tool that could not start or did not end within 10 s gives -1 and
// so false.
bool DesktopSession::Emulator(std::vector<std::string> const& words)
{
    std::vector<std::string> argv { EmulatorTool(), "--socket", m_emulatorSocket };
    argv.insert(argv.end(), words.begin(), words.end());
    return RunToEnd(argv, Environment(), 10000).exitCode == 0;
}

// Starts the program without waiting for its window; StartTessera adds that wait.
bool DesktopSession::LaunchTessera()
{
    m_tessera = ChildProcess::Start({ .argv = { Program() }, .env = Environment(), .logFile = Log("tessera"), .pipeStdin = false, .pipeStdout = false, .passFd = -1 });
    return m_tessera != nullptr;
}

bool DesktopSession::StartTessera()
{
    return LaunchTessera() && WaitFor([this] { return FindWindow("Tessera") != 0; }, kStartTimeoutMs);
}

// A separate run of the program with script arguments, reaching the running one through the same
// environment.
RunResult DesktopSession::RunTessera(std::vector<std::string> const& arguments, int timeoutMs)
{
    std::vector<std::string> argv { Program() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunToEnd(argv, Environment(), timeoutMs);
}

std::string DesktopSession::SettingsFile() const { return (m_dir.path() / "config" / "Tessera" / "settings.ini").string(); }

// The first viewable window with this title whose capture shows any painting; a mapped but still
// blank window does not count, and 0 means none.
unsigned long DesktopSession::FindWindow(std::string const& title)
{
    for (unsigned long window : ViewableWindows(m_display, title)) {
        if (ShowsAnyPainting(Capture(window)))
            return window;
    }
    return 0;
}

bool DesktopSession::Click(unsigned long window, int x, int y)
{
    // Window 0 is what FindWindow returns when nothing was found, so there is nothing to click.
    if (!window)
        return false;
    // XTest events at the pointer, not events sent to the window: the click
    // goes to whatever the desktop shows there, as a person's would.
    return RunToEnd({ Which("xdotool"), "mousemove", "--sync", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1" },
               Environment(), 10000)
               .exitCode
        == 0;
}

// Screenshots go under the build folder; the path comes back only when SavePng wrote the file,
// otherwise empty.
std::string DesktopSession::SaveScreenshot(unsigned long window, std::string const& name)
{
    auto folder = TestSupport::build_dir() / "screenshots" / "e2e";
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + ".png")).string();
    return SavePng(Capture(window), path) ? path : std::string {};
}

}
