#pragma once

// Include after gtest: Xlib's macros are taken back here.
// Another program's focused window on the test display, and a typist that
// presses keys there through XTest, as a keyboard would.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status

#include <chrono>
#include <thread>

namespace PlatformTest {

class FocusedTestWindow {
public:
    FocusedTestWindow()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    ~FocusedTestWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    FocusedTestWindow(FocusedTestWindow const&) = delete;
    FocusedTestWindow& operator=(FocusedTestWindow const&) = delete;
    bool Ready() const { return m_display != nullptr; }

    // One press and release of the X key code.
    void Type(unsigned keycode)
    {
        XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
        XSync(m_display, False);
    }
    // The X key code held down for `held` (long enough, the server repeats
    // it), then released.
    void Hold(unsigned keycode, std::chrono::milliseconds held)
    {
        XAutoRepeatOn(m_display);
        XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(held);
        XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
        XSync(m_display, False);
    }
    // Key events (presses and releases) the window received within a moment.
    int KeysReceived()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int count = 0;
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            count += event.type == KeyPress || event.type == KeyRelease ? 1 : 0;
        }
        return count;
    }

private:
    Display* m_display;
    Window m_window { 0 };
};

}
