// The host-function keys: XGrabKey on the root window for each listened key
// with every combination of Caps Lock and Num Lock, on a display connection
// that only the grab's thread uses.
#include "platform/HostKeyGrab.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <set>
#include <string_view>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace Tessera {

namespace {

constexpr int kUsageF13 = 0x68;
constexpr int kUsageF24 = 0x73;
constexpr unsigned kEvdevF13 = 183; // KEY_F13 of the kernel's input codes
constexpr unsigned kXKeycodeOffset = 8;
constexpr auto kApplyTimeout = std::chrono::seconds(2);

// The modifier bit Num Lock sets on this display (usually Mod2).
unsigned NumLockMask(Display* display)
{
    unsigned mask = 0;
    KeyCode const numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return 0;
    for (int modifier = 0; modifier < 8 && numLock; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

// The lock states a press may come with: the grab must match each of them.
std::vector<unsigned> LockVariants(Display* display)
{
    unsigned const numLock = NumLockMask(display);
    std::set<unsigned> variants { 0u, LockMask, numLock, LockMask | numLock };
    return { variants.begin(), variants.end() };
}

class HostKeyGrabX11 final : public HostKeyGrab {
public:
    ~HostKeyGrabX11() override { Stop(); }

    StartResult Start(std::function<void(int usage)> pressed) override
    {
        Stop();
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            std::fprintf(stderr, "tessera: no X display: keys that run functions on the computer are not listened for\n");
            return StartResult::NoDisplay;
        }
        if (char const* session = std::getenv("XDG_SESSION_TYPE"); session && std::string_view(session) == "wayland")
            std::fprintf(stderr, "tessera: on a Wayland desktop, keys that run functions on the computer work only while a window of an X11 program has the focus\n");
        // A held key then repeats as presses only, not as release-press pairs.
        XkbSetDetectableAutoRepeat(m_display, True, nullptr);
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0) {
            // Without its wake-up the thread could never be stopped.
            std::fprintf(stderr, "tessera: keys that run functions on the computer are not listened for: %s\n", std::strerror(errno));
            XCloseDisplay(m_display);
            m_display = nullptr;
            return StartResult::NoDisplay;
        }
        m_pressed = std::move(pressed);
        m_stopping = false;
        m_ended = false;
        m_reader = std::thread([this] { Run(); });
        return StartResult::Listening;
    }

    void SetKeys(std::vector<int> usages) override
    {
        std::set<unsigned> keycodes;
        for (int usage : usages)
            if (unsigned keycode = XKeycodeOfHostUsage(usage))
                keycodes.insert(keycode);
        std::unique_lock lock(m_mutex);
        m_wanted = std::move(keycodes);
        std::uint64_t const request = ++m_requested;
        if (!m_reader.joinable())
            return;
        Wake();
        // The keys are taken before the keyboard is told to send them.
        m_appliedChanged.wait_for(lock, kApplyTimeout, [&] { return m_applied >= request || m_ended; });
    }

    void Stop() override
    {
        if (!m_display)
            return;
        m_stopping = true;
        Wake();
        if (m_reader.joinable())
            m_reader.join();
        XCloseDisplay(m_display); // the server drops the grabs with the connection
        m_display = nullptr;
        close(m_wake);
        m_wake = -1;
        // A new start grabs afresh.
        m_grabbed.clear();
        m_down.clear();
    }

private:
    void Wake()
    {
        if (m_wake < 0)
            return;
        std::uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) < 0) {
            // The counter is full: the thread has a wake-up pending anyway.
        }
    }

    void Run()
    {
        std::vector<unsigned> const variants = LockVariants(m_display);
        pollfd fds[2] = { { ConnectionNumber(m_display), POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        while (!m_stopping) {
            ApplyWantedKeys(variants);
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                Take(event);
            }
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[0].revents & (POLLHUP | POLLERR))
                break;
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                if (read(m_wake, &count, sizeof count) < 0) {
                    // Nothing to drain.
                }
            }
        }
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_appliedChanged.notify_all();
    }

    // Grab thread. A held key repeats as presses without releases: only the
    // first press of a key counts, so holding it runs its function once.
    void Take(XEvent const& event)
    {
        if (event.type == KeyRelease) {
            m_down.erase(event.xkey.keycode);
            return;
        }
        if (event.type == KeyPress && m_down.insert(event.xkey.keycode).second && m_pressed)
            m_pressed(UsageOf(event.xkey.keycode));
    }

    // Grab thread: brings the grabs in line with the wanted keys.
    void ApplyWantedKeys(std::vector<unsigned> const& variants)
    {
        std::set<unsigned> wanted;
        std::uint64_t request = 0;
        {
            std::lock_guard lock(m_mutex);
            wanted = m_wanted;
            request = m_requested;
        }
        if (wanted != m_grabbed)
            Regrab(wanted, variants);
        std::lock_guard lock(m_mutex);
        m_applied = request;
        m_appliedChanged.notify_all();
    }

    void Regrab(std::set<unsigned> const& wanted, std::vector<unsigned> const& variants)
    {
        Window const root = DefaultRootWindow(m_display);
        for (unsigned keycode : m_grabbed) {
            if (wanted.contains(keycode))
                continue;
            for (unsigned mask : variants)
                XUngrabKey(m_display, static_cast<int>(keycode), mask, root);
            // Its release, if it is held now, goes to another client: the
            // next press after a new grab must count.
            m_down.erase(keycode);
        }
        for (unsigned keycode : wanted)
            if (!m_grabbed.contains(keycode))
                for (unsigned mask : variants)
                    XGrabKey(m_display, static_cast<int>(keycode), mask, root, False, GrabModeAsync, GrabModeAsync);
        // A key another program holds fails with BadAccess; the error
        // handler logs it and the other keys stay grabbed.
        XSync(m_display, False);
        m_grabbed = wanted;
    }

    static int UsageOf(unsigned keycode)
    {
        return static_cast<int>(keycode - kXKeycodeOffset - kEvdevF13) + kUsageF13;
    }

    Display* m_display { nullptr };
    int m_wake { -1 };
    std::atomic<bool> m_stopping { false };
    std::thread m_reader;
    std::function<void(int)> m_pressed;
    std::mutex m_mutex;
    std::condition_variable m_appliedChanged;
    // Guarded by m_mutex: the keys asked for, how many requests were made
    // and how many the grab thread has carried out, whether it has ended.
    std::set<unsigned> m_wanted;
    std::uint64_t m_requested { 0 };
    std::uint64_t m_applied { 0 };
    bool m_ended { false };
    std::set<unsigned> m_grabbed; // grab thread only
    std::set<unsigned> m_down;    // grab thread only: listened keys held down
};

}

unsigned XKeycodeOfHostUsage(int usage)
{
    if (usage < kUsageF13 || usage > kUsageF24)
        return 0;
    return kEvdevF13 + static_cast<unsigned>(usage - kUsageF13) + kXKeycodeOffset;
}

std::unique_ptr<HostKeyGrab> CreateHostKeyGrab() { return std::make_unique<HostKeyGrabX11>(); }

}
