// The active window of an X desktop: the window manager names it in the
// root window's _NET_ACTIVE_WINDOW, and the class hint of that window (or of
// the client window inside it) names its application.
#include "platform/ActiveWindowWatcher.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace Tessera {

namespace {

// The client window of a frame lies at most this many levels below it.
constexpr int kClientSearchDepth = 2;
// The longest property read (in 32-bit units): a client list of 4096 windows.
constexpr long kMaxPropertyLength = 4096;

struct Atoms {
    Atom activeWindow;
    Atom clientList;
    Atom supported;
    Atom pid;
    Atom netName;
    Atom utf8;
    explicit Atoms(Display* display)
        : activeWindow(XInternAtom(display, "_NET_ACTIVE_WINDOW", False))
        , clientList(XInternAtom(display, "_NET_CLIENT_LIST", False))
        , supported(XInternAtom(display, "_NET_SUPPORTED", False))
        , pid(XInternAtom(display, "_NET_WM_PID", False))
        , netName(XInternAtom(display, "_NET_WM_NAME", False))
        , utf8(XInternAtom(display, "UTF8_STRING", False))
    {
    }
};

// The 32-bit items of a window's property (windows, atoms, cardinals).
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, kMaxPropertyLength, False, type, &actual, &format, &count, &after, &data) == Success
        && data && format == 32) {
        auto const* values = reinterpret_cast<unsigned long const*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

std::string ReadText(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, kMaxPropertyLength, False, type, &actual, &format, &count, &after, &data) == Success
        && data && format == 8)
        text.assign(reinterpret_cast<char const*>(data), count);
    if (data)
        XFree(data);
    return text;
}

bool ReadClassHint(Display* display, Window window, DesktopWindow& out)
{
    XClassHint hint {};
    if (!XGetClassHint(display, window, &hint))
        return false;
    out.instance = hint.res_name ? hint.res_name : "";
    out.className = hint.res_class ? hint.res_class : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return !out.instance.empty() || !out.className.empty();
}

// The window itself, else a client window below it (a frame), else its parent.
Window WindowWithClass(Display* display, Window window, DesktopWindow& out, int depth)
{
    if (ReadClassHint(display, window, out))
        return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; depth > 0 && i < count && !found; ++i)
        found = WindowWithClass(display, children[i], out, depth - 1);
    if (children)
        XFree(children);
    if (!found && depth == kClientSearchDepth && parent && parent != root && ReadClassHint(display, parent, out))
        found = parent;
    return found;
}

std::optional<DesktopWindow> Describe(Display* display, Atoms const& atoms, Window window)
{
    if (!window)
        return std::nullopt;
    DesktopWindow out;
    Window const named = WindowWithClass(display, window, out, kClientSearchDepth);
    if (!named)
        return std::nullopt;
    out.window = window;
    out.title = ReadText(display, named, atoms.netName, atoms.utf8);
    if (out.title.empty())
        out.title = ReadText(display, named, XA_WM_NAME, AnyPropertyType);
    auto const pid = ReadLongs(display, named, atoms.pid, XA_CARDINAL);
    out.pid = pid.empty() ? 0 : static_cast<long>(pid.front());
    return out;
}

Window ActiveWindowOf(Display* display, Atoms const& atoms)
{
    auto const active = ReadLongs(display, DefaultRootWindow(display), atoms.activeWindow, XA_WINDOW);
    return active.empty() ? 0 : static_cast<Window>(active.front());
}

bool TellsActiveWindow(Display* display, Atoms const& atoms)
{
    auto const supported = ReadLongs(display, DefaultRootWindow(display), atoms.supported, XA_ATOM);
    return std::find(supported.begin(), supported.end(), atoms.activeWindow) != supported.end();
}

class X11ActiveWindowWatcher final : public ActiveWindowWatcher {
public:
    ~X11ActiveWindowWatcher() override { Stop(); }

    bool Available() override
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        bool const tells = TellsActiveWindow(display, Atoms(display));
        XCloseDisplay(display);
        return tells;
    }

    std::vector<DesktopWindow> OpenWindows() override
    {
        std::vector<DesktopWindow> windows;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return windows;
        Atoms const atoms(display);
        for (unsigned long window : ReadLongs(display, DefaultRootWindow(display), atoms.clientList, XA_WINDOW)) {
            if (auto described = Describe(display, atoms, static_cast<Window>(window)))
                windows.push_back(std::move(*described));
        }
        XCloseDisplay(display);
        return windows;
    }

    bool Start(Listener listener) override
    {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable())
            return false;
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        if (!TellsActiveWindow(display, Atoms(display)) || pipe2(m_stopPipe, O_CLOEXEC) != 0) {
            XCloseDisplay(display);
            return false;
        }
        m_thread = std::thread([this, display, listener = std::move(listener)] { Run(display, listener); });
        return true;
    }

    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        char const stop = 1;
        if (write(m_stopPipe[1], &stop, 1) != 1)
            std::perror("tessera: the active-window watcher could not be told to stop");
        m_thread.join();
        close(m_stopPipe[0]);
        close(m_stopPipe[1]);
    }

private:
    void Run(Display* display, Listener const& listener)
    {
        Atoms const atoms(display);
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        std::optional<DesktopWindow> last = Describe(display, atoms, ActiveWindowOf(display, atoms));
        std::optional<Clock::time_point> wake = listener(last, Clock::now());
        while (true) {
            if (ActiveWindowChanged(display, atoms)) {
                auto now = Describe(display, atoms, ActiveWindowOf(display, atoms));
                if (now && now != last) {
                    last = now;
                    wake = listener(now, Clock::now());
                }
            }
            if (wake && Clock::now() >= *wake)
                wake = listener(std::nullopt, Clock::now());
            if (!WaitForEvents(display, wake))
                break;
        }
        XCloseDisplay(display);
    }

    // Takes the queued events; true when the active window property changed.
    static bool ActiveWindowChanged(Display* display, Atoms const& atoms)
    {
        bool changed = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            changed |= event.type == PropertyNotify && event.xproperty.atom == atoms.activeWindow;
        }
        return changed;
    }

    // Waits for X events, the wake time or the stop; false on the stop.
    bool WaitForEvents(Display* display, std::optional<Clock::time_point> wake)
    {
        XFlush(display);
        if (XPending(display) > 0)
            return true;
        pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { m_stopPipe[0], POLLIN, 0 } };
        int timeout = -1;
        if (wake) {
            auto const left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(0, left));
        }
        if (poll(fds, 2, timeout) < 0)
            return true;
        return (fds[1].revents & POLLIN) == 0;
    }

    std::mutex m_mutex;
    std::thread m_thread;
    int m_stopPipe[2] { -1, -1 };
};

}

std::unique_ptr<ActiveWindowWatcher> MakeX11ActiveWindowWatcher() { return std::make_unique<X11ActiveWindowWatcher>(); }

}
