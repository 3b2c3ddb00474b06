// The X11 active-window watcher against a bare X server: the test plays the
// window manager, naming the active window and the client list in the root
// window's properties. The watcher reports each change on its own thread,
// finds the class hint in a frame's client window, survives a window that is
// gone, wakes at the time its listener asks for, and is unavailable where
// the desktop does not tell the active window.
#include "platform/ActiveWindowWatcher.h"
#include "platform/XErrorLog.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace Tessera;
using namespace std::chrono_literals;

namespace {

class FakeWindowManager {
public:
    FakeWindowManager()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~FakeWindowManager()
    {
        if (!m_display)
            return;
        XDeleteProperty(m_display, Root(), Intern("_NET_SUPPORTED"));
        XDeleteProperty(m_display, Root(), Intern("_NET_ACTIVE_WINDOW"));
        XDeleteProperty(m_display, Root(), Intern("_NET_CLIENT_LIST"));
        XCloseDisplay(m_display);
    }
    FakeWindowManager(FakeWindowManager const&) = delete;
    FakeWindowManager& operator=(FakeWindowManager const&) = delete;

    bool Ready() const { return m_display != nullptr; }
    Atom Intern(char const* name) { return XInternAtom(m_display, name, False); }
    Window Root() { return DefaultRootWindow(m_display); }

    void TellActiveWindow(bool tells)
    {
        std::vector<long> supported = { static_cast<long>(Intern("_NET_CLIENT_LIST")) };
        if (tells)
            supported.push_back(static_cast<long>(Intern("_NET_ACTIVE_WINDOW")));
        SetLongs(Intern("_NET_SUPPORTED"), XA_ATOM, supported);
    }
    Window Open(char const* instance, char const* className, char const* title, Window parent = 0)
    {
        Window window = XCreateSimpleWindow(m_display, parent ? parent : Root(), 0, 0, 50, 50, 0, 0, 0);
        if (instance) {
            XClassHint hint { const_cast<char*>(instance), const_cast<char*>(className) };
            XSetClassHint(m_display, window, &hint);
        }
        XStoreName(m_display, window, title);
        XSync(m_display, False);
        return window;
    }
    void SetActive(Window window) { SetLongs(Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW, { static_cast<long>(window) }); }
    void SetClients(std::vector<long> const& windows) { SetLongs(Intern("_NET_CLIENT_LIST"), XA_WINDOW, windows); }
    void Destroy(Window window)
    {
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }

private:
    void SetLongs(Atom property, Atom type, std::vector<long> const& values)
    {
        XChangeProperty(m_display, Root(), property, type, 32, PropModeReplace, reinterpret_cast<unsigned char const*>(values.data()),
            static_cast<int>(values.size()));
        XSync(m_display, False);
    }

    Display* m_display;
};

// What the listener saw, filled on the watcher's thread.
class Calls {
public:
    ActiveWindowWatcher::Listener Listener(std::optional<std::chrono::milliseconds> wakeAfter = std::nullopt)
    {
        return [this, wakeAfter](std::optional<DesktopWindow> const& changed, ActiveWindowWatcher::Clock::time_point now)
                   -> std::optional<ActiveWindowWatcher::Clock::time_point> {
            std::lock_guard lock(m_mutex);
            m_changes.push_back(changed ? changed->className : std::string("(wake)"));
            m_changed.notify_all();
            if (wakeAfter && changed)
                return now + *wakeAfter;
            return std::nullopt;
        };
    }
    // Waits until `count` calls came; returns what they were.
    std::vector<std::string> WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_changes.size() >= count; });
        return m_changes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_changes;
};

class ActiveWindowWatcherX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X server";
        // The program installs the log at start: a window gone between the
        // notice and the reading of its class must not end it.
        InstallXErrorLog();
        ASSERT_TRUE(m_wm.Ready());
    }

    FakeWindowManager m_wm;
    std::unique_ptr<ActiveWindowWatcher> m_watcher = MakeX11ActiveWindowWatcher();
};

}

TEST_F(ActiveWindowWatcherX11, ReportsEachActiveWindowByItsClassHintOnItsThread)
{
    m_wm.TellActiveWindow(true);
    Window const alpha = m_wm.Open("alphaedit", "AlphaEdit", "Alpha");
    Window const frame = m_wm.Open(nullptr, nullptr, "frame");
    Window const beta = m_wm.Open("betaview", "BetaView", "Beta", frame);
    Window const gone = m_wm.Open("goneapp", "GoneApp", "Gone");
    m_wm.SetClients({ static_cast<long>(alpha), static_cast<long>(beta) });
    m_wm.SetActive(alpha);
    ASSERT_TRUE(m_watcher->Available());

    std::vector<DesktopWindow> const open = m_watcher->OpenWindows();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].instance, "alphaedit");
    EXPECT_EQ(open[0].title, "Alpha");
    EXPECT_EQ(open[1].className, "BetaView");

    Calls calls;
    ASSERT_TRUE(m_watcher->Start(calls.Listener()));
    EXPECT_FALSE(m_watcher->Start(calls.Listener())) << "already started";
    EXPECT_EQ(calls.WaitFor(1), (std::vector<std::string> { "AlphaEdit" })) << "the window active at the start";
    // The window manager names the frame: its client window has the class.
    m_wm.SetActive(frame);
    EXPECT_EQ(calls.WaitFor(2).back(), "BetaView");
    // A window that is gone says nothing, and the watcher goes on.
    m_wm.Destroy(gone);
    m_wm.SetActive(gone);
    m_wm.SetActive(alpha);
    EXPECT_EQ(calls.WaitFor(3), (std::vector<std::string> { "AlphaEdit", "BetaView", "AlphaEdit" }));
    m_watcher->Stop();
    m_wm.SetActive(frame);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.WaitFor(3).size(), 3u) << "nothing after Stop";
}

TEST_F(ActiveWindowWatcherX11, WakesTheListenerAtTheTimeItAskedFor)
{
    m_wm.TellActiveWindow(true);
    m_wm.SetActive(m_wm.Open("alphaedit", "AlphaEdit", "Alpha"));
    Calls calls;
    ASSERT_TRUE(m_watcher->Start(calls.Listener(50ms)));
    EXPECT_EQ(calls.WaitFor(2), (std::vector<std::string> { "AlphaEdit", "(wake)" }));
}

TEST_F(ActiveWindowWatcherX11, IsUnavailableWhereTheDesktopDoesNotTellTheActiveWindow)
{
    m_wm.TellActiveWindow(false);
    EXPECT_FALSE(m_watcher->Available());
    Calls calls;
    EXPECT_FALSE(m_watcher->Start(calls.Listener()));
}
