// window-timing: start-to-first-frame time and idle cost of a window
// program, each beside a bare SDL window measured in the same run.
//
//   window-timing start [--runs N] [--title T] PROGRAM [ARGS...]
//   window-timing idle [--seconds S] [--title T] [--watch PID]... PROGRAM [ARGS...]
//   window-timing bare [--software]
//
// Runs on the X display named by DISPLAY, which must have a plain black
// root (Xvfb -br): a window counts as painted once the row through its
// middle shows more than one colour, which a mapped but undrawn window never
// does. The bare window draws two colours for that reason.
#include "ProcessCost.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using WindowTiming::ProcessCost;
using WindowTiming::ReadProcessCost;

// The bare window's title is how FindViewable tells it apart from the program's window.
constexpr char kBareTitle[] = "window-timing bare";
constexpr int kBareWidth = 1280;
constexpr int kBareHeight = 720;
// WaitPainted sleeps this long between looks, so a start time can be up to about 1 ms late.
constexpr auto kPollInterval = std::chrono::milliseconds(1);
// Both WaitPainted and a start measurement give up on a window after this long.
constexpr auto kStartLimit = std::chrono::seconds(30);
// After both windows painted, before an idle measurement begins.
constexpr auto kSettleTime = std::chrono::seconds(5);

// Returning 0 keeps Xlib's default handler from ending the run. Such an error comes from asking
// about a window that vanished or is unmapped, e.g. in XGetImage; the call then just fails.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// ---- the bare SDL window: SDL's defaults (or, with --software, the window
// surface without OpenGL), one surface fill, then events ----

int RunBare(bool software)
{
    // With acceleration off, SDL backs the window surface without OpenGL. The hint must be set
    // before the window exists.
    if (software)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow(kBareTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBareWidth, kBareHeight, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return 1;
    // A dark fill and then a lighter left half, so the middle row holds two colours and
    // MiddleRowPainted sees the window as painted.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 9, 13, 19));
    SDL_Rect half { 0, 0, kBareWidth / 2, kBareHeight };
    SDL_FillRect(surface, &half, SDL_MapRGB(surface->format, 16, 168, 253));
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    // SDL turns the SIGTERM from Stop into SDL_QUIT, which ends the loop.
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        // The surface is shown again each time the window is exposed, so it is painted again after
        // being uncovered.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// ---- looking at the display ----

std::string Title(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    // Xlib hands back its own copy of the name, which must be freed with XFree. A window without a
    // name gives an empty title.
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

Window FindViewable(Display* display, Window parent, std::string const& title)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children from bottom to top of the stacking order, so walking backwards
    // finds the topmost match first. The search stops once a window is found.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // A child with another title is searched in turn, because the titled window may sit inside
        // a frame. Unviewable children are skipped with all that lies below them.
        found = Title(display, children[i]) == title ? children[i] : FindViewable(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

bool MiddleRowPainted(Display* display, Window window)
{
    XWindowAttributes attributes {};
    // At least two pixels are needed to compare. An unmapped or vanished window counts as not
    // painted.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable || attributes.width < 2)
        return false;
    // Reads only a one-pixel-high row through the middle. For a 1280 × 720 window that is row 360,
    // 1280 pixels wide.
    XImage* row = XGetImage(display, window, 0, attributes.height / 2, static_cast<unsigned>(attributes.width), 1, AllPlanes, ZPixmap);
    if (!row)
        return false;
    bool painted = false;
    // Every later pixel is compared with the first, and the first one that differs ends the loop.
    unsigned long first = XGetPixel(row, 0, 0);
    for (int x = 1; x < row->width && !painted; ++x)
        painted = XGetPixel(row, x, 0) != first;
    XDestroyImage(row);
    return painted;
}

// ---- children ----

struct Child {
    pid_t pid { -1 };
    std::string title;
};

Child Launch(std::vector<std::string> const& argv, std::string const& title)
{
    // If fork fails it returns -1, which Stop then ignores because of the pid check.
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (auto const& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Leaving with 127 without running the parent's exit code lets WaitPainted see the child
        // end and report no window.
        _exit(127);
    }
    return { pid, title };
}

void Stop(Child const& child)
{
    if (child.pid <= 0)
        return;
    // The child gets up to 5 s (500 checks, 10 ms apart) to leave after SIGTERM before it is
    // killed. Reaping it here leaves no zombie behind.
    kill(child.pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The blocking wait after SIGKILL makes sure the process is gone before the next launch.
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

// Milliseconds from `start` until the child's window showed a painted frame; -1 on timeout.
double WaitPainted(Display* display, Child const& child, Clock::time_point start)
{
    // Looks for the window again on each pass, because it may be mapped, replaced or retitled at
    // any time.
    while (Clock::now() - start < kStartLimit) {
        Window window = FindViewable(display, DefaultRootWindow(display), child.title);
        if (window && MiddleRowPainted(display, window))
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A child that has ended, e.g. because execvp failed, can never paint, so this ends the
        // wait early instead of running out the 30 s.
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid)
            return -1;
        std::this_thread::sleep_for(kPollInterval);
    }
    return -1;
}

struct Options;
Child LaunchBare(std::string const& self, Options const& options);

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // Picks the upper middle for an even count: for 6 values it returns the 4th smallest (index
    // 3). For the default 7 runs it also returns index 3, the true median.
    return values[values.size() / 2];
}

// ---- the two measurements ----

struct Options {
    int runs { 7 };
    int seconds { 60 };
    std::string title { "Tessera" };
    std::vector<pid_t> watch;
    bool softwareBare { false };
    std::vector<std::string> program;
};

Child LaunchBare(std::string const& self, Options const& options)
{
    std::vector<std::string> argv { self, "bare" };
    if (options.softwareBare)
        argv.push_back("--software");
    return Launch(argv, kBareTitle);
}

int MeasureStart(Display* display, std::string const& self, Options const& options)
{
    std::vector<double> bare;
    std::vector<double> program;
    // Run 0 warms the caches of both and is not counted.
    for (int run = 0; run <= options.runs; ++run) {
        // Bare and program take turns, each stopped before the next starts, so neither window
        // covers the other. Each time runs from just before fork, so process start is included.
        for (bool isBare : { true, false }) {
            auto start = Clock::now();
            Child child = isBare ? LaunchBare(self, options) : Launch(options.program, options.title);
            double ms = WaitPainted(display, child, start);
            Stop(child);
            if (ms < 0) {
                std::fprintf(stderr, "window-timing: %s showed no painted window\n", isBare ? "the bare window" : options.program[0].c_str());
                return 1;
            }
            if (run > 0)
                (isBare ? bare : program).push_back(ms);
            // The warm-up run is printed but kept out of the medians. With --runs 7 there are 8
            // runs and 7 values in each list.
            std::printf("run %d %-8s %8.1f ms%s\n", run, isBare ? "bare" : "program", ms, run == 0 ? " (warm-up)" : "");
        }
    }
    double bareMedian = Median(bare);
    double programMedian = Median(program);
    // The ratio is program over bare: for medians of 120 ms and 40 ms it prints 3.00.
    std::printf("median start to first painted frame over %d runs: bare SDL %.1f ms, %s %.1f ms, ratio %.2f\n", options.runs, bareMedian,
        options.title.c_str(), programMedian, programMedian / bareMedian);
    return 0;
}

void PrintCost(char const* name, pid_t pid, ProcessCost const& before, ProcessCost const& after, int seconds)
{
    // Only the difference between the two readings counts, so what the process used before the
    // measured interval is left out.
    double cpu = after.cpuMs - before.cpuMs;
    long voluntary = after.voluntarySwitches - before.voluntarySwitches;
    long forced = after.forcedSwitches - before.forcedSwitches;
    // cpu / (10 × seconds) is a percentage of one processor: 600 ms over 60 s gives 600 / 600,
    // printed as 1.00%. Resident memory is the latest reading in whole MB (integer division by
    // 1024).
    std::printf("%-8s pid %-7d cpu %8.1f ms (%.2f%%)  context switches %7ld (%.1f/s; %ld voluntary, %ld forced)  resident %ld MB\n", name, pid,
        cpu, cpu / (10.0 * seconds), voluntary + forced, static_cast<double>(voluntary + forced) / seconds, voluntary, forced, after.residentKb / 1024);
    for (auto const& [thread, switches] : after.threadSwitches) {
        auto earlier = before.threadSwitches.find(thread);
        // A thread that started during the interval counts from 0. A thread that ended has no
        // entry afterwards and is not listed. Threads with no switches are not printed.
        long count = switches - (earlier == before.threadSwitches.end() ? 0 : earlier->second);
        if (count > 0)
            std::printf("           thread %-24s %7ld switches (%.1f/s)\n", thread.c_str(), count, static_cast<double>(count) / seconds);
    }
}

int MeasureIdle(Display* display, std::string const& self, Options const& options)
{
    // One after the other: both windows are centred, and the pixels of a
    // covered window cannot be read.
    Child bare = LaunchBare(self, options);
    // The program is started only after the bare window painted, so the bare window's pixels can
    // be read before the program covers it.
    bool bareShown = WaitPainted(display, bare, Clock::now()) >= 0;
    Child program = Launch(options.program, options.title);
    // When the bare window failed, the program is still launched but never waited for. Both are
    // then stopped below.
    bool programShown = bareShown && WaitPainted(display, program, Clock::now()) >= 0;
    if (!programShown) {
        std::fprintf(stderr, "window-timing: %s did not show a painted window\n", bareShown ? options.program[0].c_str() : "the bare window");
        Stop(program);
        Stop(bare);
        return 1;
    }
    // Both windows get time to finish their start-up work before the baseline is read.
    std::this_thread::sleep_for(kSettleTime);
    std::vector<std::pair<std::string, pid_t>> measured { { "bare", bare.pid }, { "program", program.pid } };
    for (pid_t pid : options.watch)
        measured.emplace_back("watched", pid);
    std::vector<ProcessCost> before;
    // A process that is already gone gives an empty baseline, and the later read then reports it
    // as ended.
    for (auto const& [name, pid] : measured)
        before.push_back(ReadProcessCost(pid).value_or(ProcessCost {}));
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    std::printf("idle for %d s after both windows painted and %lld s of settling:\n", options.seconds,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSettleTime).count()));
    for (size_t i = 0; i < measured.size(); ++i) {
        // Watched processes are only read, never stopped, because this tool did not start them.
        auto after = ReadProcessCost(measured[i].second);
        if (after)
            PrintCost(measured[i].first.c_str(), measured[i].second, before[i], *after, options.seconds);
        else
            std::printf("%-8s pid %-7d ended during the measurement\n", measured[i].first.c_str(), measured[i].second);
    }
    Stop(program);
    Stop(bare);
    return 0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    // Starts after the mode word. The first argument that is not an option, or an option with no
    // value after it, begins PROGRAM, and all the rest become its arguments.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--title" && hasValue)
            options.title = argv[++i];
        else if (arg == "--software-bare")
            options.softwareBare = true;
        else if (arg == "--watch" && hasValue)
            options.watch.push_back(static_cast<pid_t>(std::atoi(argv[++i])));
        else {
            options.program.assign(argv + i, argv + argc);
            return true;
        }
    }
    // Reached only when no PROGRAM was given.
    return false;
}

int Usage()
{
    std::fprintf(stderr,
        "usage: window-timing start [--runs N] [--title T] PROGRAM [ARGS...]\n"
        "       window-timing idle [--seconds S] [--title T] [--watch PID]... PROGRAM [ARGS...]\n"
        "       (both also take --software-bare: the bare window without OpenGL)\n"
        "       window-timing bare [--software]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string mode = argv[1];
    if (mode == "bare")
        return RunBare(argc > 2 && std::strcmp(argv[2], "--software") == 0);
    Options options;
    if ((mode != "start" && mode != "idle") || !ParseOptions(argc, argv, options))
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window-timing: no X display (DISPLAY)\n");
        return 1;
    }
    // Set once, before any window is looked at, so a window that vanishes mid-query can't end the
    // run.
    XSetErrorHandler(IgnoreXError);
    std::string self = "/proc/self/exe";
    char path[4096] = {};
    // The resolved path is used when readlink works. Otherwise the link itself is kept: a forked
    // child still runs this binary when execvp opens it.
    if (ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1); length > 0)
        self.assign(path, static_cast<size_t>(length));
    int result = mode == "start" ? MeasureStart(display, self, options) : MeasureIdle(display, self, options);
    XCloseDisplay(display);
    return result;
}
