/*
 * Drives the window system from tests without a display: constructing the driver switches to the
 * headless backend, and each input method builds a BackendEvent as the desktop would and passes it
 * to WindowSystem::HandleEvent at once, on the caller's thread. Callers give mouse points in
 * client coordinates, and Mouse turns them into screen coordinates from the window's rect.
 * RunUntilIdle and RunFor then pump the posted messages the way an application loop would, and
 * Capture copies the last presented frame for pixel checks.
 */
#include <lumoui/TestDriver.h>

#include "window/WindowSystemImpl.h"

#include <lumoui/Messages.h>
#include <lumoui/Window.h>

#include <chrono>
#include <thread>

namespace LumoUI {

namespace {

WindowSystem& ws() { return WindowSystem::Get(); }

// An event about the window as a whole (focus, iconify), as the desktop sends it.
void WindowEvent(BackendEvent::Type type, HWND window)
{
    BackendEvent e;
    e.type = type;
    e.window = window;
    ws().HandleEvent(e);
}

// Client point plus the window's top-left gives the screen point; for an unknown window screen
// stays 0,0.
BackendEvent Mouse(BackendEvent::Type type, HWND window, CPoint client, int button = 0)
{
    BackendEvent e;
    e.type = type;
    e.window = window;
    e.button = button;
    if (NativeWindow* w = ws().Find(window))
        e.screen = client + w->rect.TopLeft();
    return e;
}

}

TestDriver::TestDriver() { UseHeadlessBackend(); }

void TestDriver::MouseMove(HWND window, CPoint pt) { ws().HandleEvent(Mouse(BackendEvent::Type::MouseMove, window, pt)); }
void TestDriver::MouseDown(HWND window, CPoint pt, bool right) { ws().HandleEvent(Mouse(BackendEvent::Type::MouseDown, window, pt, right ? 1 : 0)); }
void TestDriver::MouseUp(HWND window, CPoint pt, bool right) { ws().HandleEvent(Mouse(BackendEvent::Type::MouseUp, window, pt, right ? 1 : 0)); }

void TestDriver::Click(HWND window, CPoint pt, bool right)
{
    MouseMove(window, pt);
    MouseDown(window, pt, right);
    MouseUp(window, pt, right);
}

void TestDriver::DoubleClick(HWND window, CPoint pt)
{
    Click(window, pt);
    Click(window, pt);
}

void TestDriver::MouseLeave(HWND window)
{
    BackendEvent e;
    e.type = BackendEvent::Type::MouseLeave;
    e.window = window;
    ws().HandleEvent(e);
}

void TestDriver::Wheel(HWND window, CPoint pt, int delta)
{
    BackendEvent e = Mouse(BackendEvent::Type::Wheel, window, pt);
    e.delta = delta;
    ws().HandleEvent(e);
}

void TestDriver::KeyDown(HWND window, unsigned vk)
{
    BackendEvent e;
    e.type = BackendEvent::Type::KeyDown;
    e.window = window;
    e.vk = vk;
    ws().HandleEvent(e);
}

void TestDriver::KeyUp(HWND window, unsigned vk)
{
    BackendEvent e;
    e.type = BackendEvent::Type::KeyUp;
    e.window = window;
    e.vk = vk;
    ws().HandleEvent(e);
}

void TestDriver::KeyPress(HWND window, unsigned vk)
{
    KeyDown(window, vk);
    KeyUp(window, vk);
}

void TestDriver::TypeText(HWND window, CString const& text)
{
    BackendEvent e;
    e.type = BackendEvent::Type::Text;
    e.window = window;
    e.text = text;
    ws().HandleEvent(e);
}

void TestDriver::Compose(HWND window, CString const& text, int cursor)
{
    BackendEvent e;
    e.type = BackendEvent::Type::Composition;
    e.window = window;
    e.text = text;
    e.cursor = cursor;
    ws().HandleEvent(e);
}

CRect TestDriver::TextInputRect(HWND window)
{
    NativeWindow* w = ws().Find(window);
    return w ? w->text_input_rect : CRect {};
}

void TestDriver::Deactivate(HWND window) { WindowEvent(BackendEvent::Type::FocusLost, window); }

void TestDriver::Activate(HWND window) { WindowEvent(BackendEvent::Type::FocusGained, window); }

void TestDriver::DesktopMinimize(HWND window) { WindowEvent(BackendEvent::Type::Minimized, window); }

void TestDriver::DesktopRestore(HWND window) { WindowEvent(BackendEvent::Type::Restored, window); }

// Returns how many messages were taken, counting those PreTranslateMessage consumed as well as
// those dispatched.
int TestDriver::RunUntilIdle()
{
    int dispatched = 0;
    // The guard caps the loop at 100000 passes, so code that keeps posting messages cannot hang a
    // test.
    for (int guard = 0; guard < 100000; ++guard) {
        MSG msg;
        // The first Get call only checks the next message, so a WM_QUIT returns here before the
        // second call takes the message.
        if (ws().Get(msg, false, false)) {
            if (msg.message == WM_QUIT)
                return dispatched;
            ws().Get(msg, false, true);
            MWindow* object = nullptr;
            if (NativeWindow* w = ws().Find(msg.hwnd))
                object = w->object;
            // A nonzero PreTranslateMessage result means the window handled the message itself, so
            // it is not dispatched.
            if (!object || object->PreTranslateMessage(&msg) == 0)
                ws().Dispatch(msg);
            ++dispatched;
            continue;
        }
        if (ws().IsIdle())
            return dispatched;
        // A paint waits for its frame interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return dispatched;
}

// Keeps pumping for the whole period even while idle, so timers due later in it are run.
void TestDriver::RunFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

MImage TestDriver::Capture(HWND window)
{
    NativeWindow* w = ws().Find(window);
    // A clone, so the returned image does not follow later frames; null for an unknown window.
    return w ? w->frame.Clone() : MImage {};
}

bool TestDriver::SaveCapture(HWND window, CString const& pngPath) { return Capture(window).SavePng(pngPath); }

}
