// The recording grab: XGrabKeyboard on the root window of a display
// connection of its own, read by a thread that hands translated events on.
#include "platform/KeyboardGrab.h"

#include "platform/XKeyTranslation.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <cerrno>

namespace Tessera {

namespace {

// A press that started the recording (the mouse button on the start
// button, a key) may hold a passive grab for a moment; try a few times.
constexpr int kGrabAttempts = 10;
// With 10 attempts, a grab is refused after about 300 ms of pauses.
constexpr auto kGrabRetryPause = std::chrono::milliseconds(30);

// Start opens a display connection of its own, grabs the keyboard, and starts a reader thread. The
// reader appends translated key events to m_keys under m_mutex and then calls m_keysWaiting.
// TakeKeys swaps the events out on the window thread. Stop wakes the reader through the m_stop
// eventfd, joins it, and then ungrabs and closes the connection.
class KeyboardGrabX11 final : public KeyboardGrab {
public:
    ~KeyboardGrabX11() override { Stop(); }

    StartResult Start(std::function<void()> keysWaiting) override
    {
        // A second Start first releases the grab and the thread of the previous one.
        Stop();
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return StartResult::NoDisplay;
        // Held keys then repeat as presses only, which the recorder drops.
        XkbSetDetectableAutoRepeat(m_display, True, nullptr);
        if (!Grab()) {
            // When the grab fails, the connection is closed at once, so nothing is left half
            // started.
            XCloseDisplay(m_display);
            m_display = nullptr;
            return StartResult::Refused;
        }
        m_stop = eventfd(0, EFD_CLOEXEC);
        m_keysWaiting = std::move(keysWaiting);
        m_grabbed = true;
        // The thread starts last, after the callback and the flag are set, so the reader sees
        // both.
        m_reader = std::thread([this] { ReadEvents(); });
        return StartResult::Grabbed;
    }

    void Stop() override
    {
        if (!m_display)
            return;
        // The reader is joined before the display is touched here, so the connection is used by
        // one thread at a time.
        if (m_reader.joinable()) {
            std::uint64_t one = 1;
            if (write(m_stop, &one, sizeof one) < 0) {
                // The reader also ends when the connection closes below.
            }
            m_reader.join();
        }
        XUngrabKeyboard(m_display, CurrentTime);
        // XSync waits until the server has carried out the ungrab before the connection is closed.
        XSync(m_display, False);
        XCloseDisplay(m_display);
        m_display = nullptr;
        if (m_stop >= 0)
            close(m_stop);
        m_stop = -1;
        m_grabbed = false;
    }

    bool IsGrabbed() const override { return m_grabbed; }

    std::vector<GrabbedKey> TakeKeys() override
    {
        std::lock_guard lock(m_mutex);
        // Swapping in an empty vector hands each event out exactly once.
        return std::exchange(m_keys, {});
    }

private:
    bool Grab()
    {
        Window root = DefaultRootWindow(m_display);
        for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
            // Both modes are asynchronous, so the server keeps sending events without waiting for
            // XAllowEvents.
            if (XGrabKeyboard(m_display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
                return true;
            std::this_thread::sleep_for(kGrabRetryPause);
        }
        return false;
    }

    void ReadEvents()
    {
        // Entry 0 is the X connection and entry 1 is the stop eventfd.
        pollfd fds[2] = { { ConnectionNumber(m_display), POLLIN, 0 }, { m_stop, POLLIN, 0 } };
        for (;;) {
            bool news = false;
            // Events Xlib has already buffered must be drained first, because poll only sees data
            // still on the socket.
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                news = Take(event) || news;
            }
            // The callback runs once per batch, after the lock is released.
            if (news && m_keysWaiting)
                m_keysWaiting();
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            // A stop signal or a broken connection ends the thread. The eventfd is not drained,
            // but the thread does not read it again.
            if (fds[1].revents & POLLIN || fds[0].revents & (POLLHUP | POLLERR))
                return;
        }
    }

    bool Take(XEvent& event)
    {
        // Non-key events give no news, so they never trigger the callback.
        if (event.type != KeyPress && event.type != KeyRelease)
            return false;
        XKeyEvent& key = event.xkey;
        // Index 0 gives the keysym without Shift, so the translation does not depend on the
        // modifiers held.
        TranslatedKey translated = TranslateXKey(key.keycode, XLookupKeysym(&key, 0));
        GrabbedKey grabbed { translated.virtualKey, translated.scanCode, translated.extended, event.type == KeyPress,
            static_cast<std::uint32_t>(key.time) };
        std::lock_guard lock(m_mutex);
        m_keys.push_back(grabbed);
        return true;
    }

    Display* m_display { nullptr };
    int m_stop { -1 };
    // The flag is atomic, so IsGrabbed can be read from any thread.
    std::atomic<bool> m_grabbed { false };
    std::thread m_reader;
    std::function<void()> m_keysWaiting;
    std::mutex m_mutex;
    // Guarded by m_mutex: events the reader has appended that TakeKeys has not yet taken.
    std::vector<GrabbedKey> m_keys;
};

}

std::unique_ptr<KeyboardGrab> CreateKeyboardGrab() { return std::make_unique<KeyboardGrabX11>(); }

}
