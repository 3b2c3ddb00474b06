/*
 * Implements a Win32-style, message-driven window layer on top of a backend, which is SDL or a
 * headless one. Each handle is a pointer to a NativeWindow record held by the WindowSystem
 * singleton. m_live holds the handles still usable, and m_mutex is taken around that set, the
 * posted-message queue, and window rectangles and invalid areas. Get pulls backend events through
 * PumpBackend, turns them into posted messages via HandleEvent, DeliverMouse and DeliverKey, and
 * hands them out ahead of WM_PAINT and WM_TIMER messages it builds on demand. Activation, capture,
 * the pressed and hover windows, a window drag, held clicks and modifier keys all live in the
 * singleton and are reset when windows hide or die. The free functions at the end expose all of
 * this as a Win32-like API.
 */
#include "window/WindowSystemImpl.h"

#include <lumoui/Messages.h>
#include <lumoui/Window.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>

namespace LumoUI {

namespace {

// Set by RequestHeadless, but read only when the singleton is first built, so it must be set
// before the first WindowSystem::Get call to have any effect.
std::atomic<bool> s_headless_requested { false };

// Two presses within this time and distance make a double click.
constexpr uint32_t kDoubleClickMs = 500;
// Each axis is checked separately, in screen pixels: presses at (10,10) and (14,7) still pair,
// while (15,10) does not.
constexpr int kDoubleClickDistance = 4;
// A window is repainted at most once per this many milliseconds (about 60
// frames a second), even when an animation invalidates it continuously.
constexpr uint32_t kPaintIntervalMs = 15;
// Clicks kept for a busy window; more than a person clicks while waiting.
constexpr size_t kMaxHeldInput = 32;

// True only when LUMOUI_BACKEND is exactly "headless"; any other case or extra text gives false.
bool EnvWantsHeadless()
{
    char const* value = std::getenv("LUMOUI_BACKEND");
    return value && std::strcmp(value, "headless") == 0;
}

}

// A function-local static, built on the first call; that is also when the backend is chosen.
WindowSystem& WindowSystem::Get()
{
    static WindowSystem s_system;
    return s_system;
}

void WindowSystem::RequestHeadless() { s_headless_requested = true; }
// Either the flag or the environment variable selects the headless backend.
bool WindowSystem::HeadlessRequested() { return s_headless_requested || EnvWantsHeadless(); }

// Tries SDL unless headless was requested. If MakeSdlBackend yields nothing, it falls back to
// headless and records that in m_headless.
WindowSystem::WindowSystem()
{
    if (!HeadlessRequested())
        m_backend = MakeSdlBackend();
    if (!m_backend) {
        m_backend = MakeHeadlessBackend();
        m_headless = true;
    }
}

Backend& WindowSystem::GetBackend() { return *m_backend; }

// Milliseconds since the first call to Now, as a 32-bit count that wraps after about 49.7 days.
// Callers compare times by casting differences to int32_t, so deadlines and the paint throttle
// survive the wrap.
uint32_t WindowSystem::Now() const
{
    using namespace std::chrono;
    static auto const s_start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - s_start).count());
}

HWND WindowSystem::CreateWindow(MWindow* object, HWND owner, CString const& title, unsigned style, unsigned exStyle, CRect rc)
{
    auto window = std::make_unique<NativeWindow>();
    // The record pointer itself is the handle, which is why Find can return the handle once it is
    // known to be live.
    HWND hwnd = window.get();
    window->object = object;
    // An owner that is already gone is dropped rather than kept as a link.
    window->owner = IsAlive(owner) ? owner : nullptr;
    window->title = title;
    // Created hidden: WS_VISIBLE is applied by Show below, after WM_CREATE and the first WM_SIZE,
    // so the first frame can be painted before the window is mapped.
    window->style = style & ~WS_VISIBLE;
    window->ex_style = exStyle;
    window->rect = rc;
    // If the backend cannot make a surface, the unique_ptr frees the record and the caller gets
    // null.
    if (!m_backend->CreateSurface(hwnd, rc, style, exStyle))
        return nullptr;
    m_backend->SetTitle(hwnd, title);
    {
        // Registered as live before any message is sent, because Send and Find ignore handles that
        // are not in m_live.
        std::lock_guard lock(m_mutex);
        m_windows.push_back(std::move(window));
        m_live.insert(hwnd);
    }
    object->BindHandle(hwnd);
    Send(hwnd, WM_NCCREATE, 0, 0);
    // A WM_CREATE result of -1 refuses creation, as in Win32.
    if (Send(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A create handler may have destroyed the window itself.
    if (!IsAlive(hwnd))
        return nullptr;
    Send(hwnd, WM_SIZE, 0, MAKELPARAM(rc.Width(), rc.Height()));
    if (style & WS_VISIBLE)
        Show(hwnd, SW_SHOW);
    return hwnd;
}

// Returns false for unknown or already destroyed handles. Owned windows go first; then the window
// is hidden, sent WM_DESTROY while still live, removed from the live set and the queue, and
// finally detached from its object.
bool WindowSystem::DestroyWindow(HWND hwnd)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return false;
    // Owned pop-ups go first, as on the desktop.
    std::vector<HWND> owned;
    {
        // Owned windows are collected under the lock but destroyed after it is released, because
        // DestroyWindow recurses, takes the lock and sends messages.
        std::lock_guard lock(m_mutex);
        for (auto const& w : m_windows)
            if (w->alive && w->owner == hwnd)
                owned.push_back(w.get());
    }
    for (HWND child : owned)
        DestroyWindow(child);
    // A handler of an owned window may already have destroyed this one during the loop above.
    if (!window->alive)
        return false;
    // Hiding first runs the usual deactivation and hands activation to a visible owner.
    if (window->visible)
        Show(hwnd, SW_HIDE);
    // Sent before the window is marked dead, so the handler can still use the handle.
    Send(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard lock(m_mutex);
        window->alive = false;
        m_live.erase(hwnd);
        // Messages already posted to this window are dropped so they are not delivered after
        // destruction.
        std::erase_if(m_queue, [hwnd](MSG const& m) { return m.hwnd == hwnd; });
    }
    window->timers.clear();
    // Each piece of singleton input state that names this window is cleared, so later pointer
    // events do not target it.
    if (m_capture == hwnd)
        ReleaseCapture();
    if (m_pressed == hwnd)
        m_pressed = nullptr;
    if (m_hover == hwnd)
        m_hover = nullptr;
    if (m_moving == hwnd)
        m_moving = nullptr;
    m_backend->DestroySurface(hwnd);
    // The record stops pointing to its object before the object is told. The object then gets
    // WM_NCDESTROY through its default procedure, loses its handle, and receives OnDestroyMessage
    // with the old handle.
    MWindow* object = window->object;
    window->object = nullptr;
    if (object) {
        object->DefWindowProc(WM_NCDESTROY, 0, 0);
        object->BindHandle(nullptr);
        object->OnDestroyMessage(hwnd);
    }
    // If the window was active without being visible, activation still passes to a live owner
    // here.
    if (m_active == hwnd) {
        m_active = nullptr;
        if (IsAlive(window->owner))
            Activate(window->owner);
    }
    return true;
}

// Null is never live; any other handle is looked up by pointer in m_live under the lock.
bool WindowSystem::IsAlive(HWND hwnd) const
{
    if (!hwnd)
        return false;
    std::lock_guard lock(m_mutex);
    return m_live.count(hwnd) != 0;
}

// Because the handle is the record pointer, a live handle is returned unchanged.
NativeWindow* WindowSystem::Find(HWND hwnd) const { return IsAlive(hwnd) ? hwnd : nullptr; }

// The caller must hold m_mutex.
void WindowSystem::PostLocked(MSG const& msg) { m_queue.push_back(msg); }

// A null hwnd is accepted for thread-level messages such as WM_QUIT; a non-null handle must be
// live. Each message is stamped with the current time and the last known cursor. The backend is
// woken outside the lock so that a blocked Get loops and sees the message.
bool WindowSystem::Post(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        if (hwnd && !m_live.count(hwnd))
            return false;
        PostLocked(MSG { hwnd, msg, wParam, lParam, Now(), m_cursor });
    }
    m_backend->Wake();
    return true;
}

void WindowSystem::PostQuit(int code) { Post(nullptr, WM_QUIT, static_cast<WPARAM>(code), 0); }

// Synchronous: it calls the object's OnWindowMessage directly. It returns 0 for dead handles or
// windows without an object.
LRESULT WindowSystem::Send(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    NativeWindow* window = Find(hwnd);
    if (!window || !window->object)
        return 0;
    return window->object->OnWindowMessage(msg, wParam, lParam);
}

// Events are first copied out of the backend and only then handled, so handlers that post or send
// do not run inside the backend's Poll.
void WindowSystem::PumpBackend()
{
    std::vector<BackendEvent> events;
    m_backend->Poll(events);
    for (auto const& event : events)
        HandleEvent(event);
}

// Returns the first due timer among live windows; otherwise it lowers waitMs to the time left on
// the nearest one. Example: with due 1000, now 990 gives remaining 10 and waitMs at most 10. Now
// 1005 gives -5, so the timer fires and, when removing, is rescheduled to 1005 plus the period,
// counted from now rather than from due. A peek leaves the timer due.
bool WindowSystem::NextTimer(MSG& msg, bool remove, int& waitMs)
{
    uint32_t now = Now();
    std::vector<HWND> windows;
    {
        std::lock_guard lock(m_mutex);
        // The live set is copied so that m_mutex is not held while the timers are scanned.
        windows.assign(m_live.begin(), m_live.end());
    }
    for (HWND hwnd : windows) {
        for (auto& timer : hwnd->timers) {
            auto remaining = static_cast<int32_t>(timer.due - now);
            if (remaining <= 0) {
                msg = MSG { hwnd, WM_TIMER, timer.id, 0, now, m_cursor };
                if (remove)
                    timer.due = now + timer.period;
                return true;
            }
            waitMs = std::min(waitMs, static_cast<int>(remaining));
        }
    }
    return false;
}

// Picks a visible, non-minimized window with an invalid area. A window that has painted before
// must wait kPaintIntervalMs since its last paint. Example: last_paint 100 and now 108 give since
// 8, so the window is skipped and waitMs becomes at most 7. A window's first paint is never
// throttled.
bool WindowSystem::NextPaint(MSG& msg, int& waitMs)
{
    uint32_t now = Now();
    std::lock_guard lock(m_mutex);
    for (HWND hwnd : m_live) {
        if (!hwnd->visible || hwnd->invalid.IsRectEmpty() || (hwnd->style & WS_MINIMIZE))
            continue;
        auto since = static_cast<int32_t>(now - hwnd->last_paint);
        if (hwnd->painted_once && since < static_cast<int32_t>(kPaintIntervalMs)) {
            waitMs = std::min(waitMs, static_cast<int>(kPaintIntervalMs) - since);
            continue;
        }
        msg = MSG { hwnd, WM_PAINT, 0, 0, now, m_cursor };
        return true;
    }
    return false;
}

// Order of retrieval: pump backend events, then posted messages, then a built WM_PAINT, then a due
// WM_TIMER. When blocking, it waits for the nearest paint or timer deadline, clamped to 1 to 1000
// ms, or until Post, Invalidate or SetTimer wakes the backend, and then loops.
bool WindowSystem::Get(MSG& msg, bool block, bool remove)
{
    for (;;) {
        PumpBackend();
        {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty()) {
                msg = m_queue.front();
                if (remove) {
                    m_queue.pop_front();
                    // Key state follows the messages as they are taken, so a
                    // handler sees the modifiers of its own key press.
                    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
                        SetKey(static_cast<unsigned>(msg.wParam), true);
                    else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
                        SetKey(static_cast<unsigned>(msg.wParam), false);
                }
                return true;
            }
        }
        // Upper bound for the wait; NextPaint and NextTimer can only lower it.
        int waitMs = 1000;
        if (NextPaint(msg, waitMs))
            return true;
        if (NextTimer(msg, remove, waitMs))
            return true;
        if (!block)
            return false;
        m_backend->Wait(std::max(waitMs, 1));
    }
}

// Works like one non-blocking, non-removing Get, but also counts a throttled paint as pending
// work. The system is therefore idle only when nothing is queued, due or waiting to be painted.
bool WindowSystem::IsIdle()
{
    MSG msg;
    // Large enough that any real paint or timer deadline lowers it; the resulting value is not
    // used.
    int waitMs = 1 << 30;
    PumpBackend();
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty())
            return false;
    }
    if (NextPaint(msg, waitMs) || NextTimer(msg, false, waitMs))
        return false;
    // A throttled paint still waits.
    std::lock_guard lock(m_mutex);
    for (HWND hwnd : m_live)
        if (hwnd->visible && !hwnd->invalid.IsRectEmpty() && !(hwnd->style & WS_MINIMIZE))
            return false;
    return true;
}

void WindowSystem::Wait(int timeoutMs) { m_backend->Wait(timeoutMs); }

LRESULT WindowSystem::Dispatch(MSG const& msg)
{
    // Messages without a window, such as WM_QUIT, go nowhere and return 0.
    if (!msg.hwnd)
        return 0;
    LRESULT result = Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    // After any WM_PAINT the invalid area is cleared and the throttle clock restarts, whether or
    // not the handler presented a frame. Otherwise a window that does not paint would be offered
    // WM_PAINT on every Get.
    if (msg.message == WM_PAINT && IsAlive(msg.hwnd)) {
        // A window that did not paint must not be asked again and again.
        std::lock_guard lock(m_mutex);
        msg.hwnd->invalid = CRect {};
        msg.hwnd->last_paint = Now();
        msg.hwnd->painted_once = true;
    }
    // A window whose paint presented nothing still appears.
    if (msg.message == WM_PAINT)
        MapIfPending(Find(msg.hwnd));
    return result;
}

// Clips rc (client coordinates) to the client area, or takes all of it when rc is null, and merges
// the result into the invalid area. Example: a 200x100 window with rc (150,50,300,200) adds
// (150,50,200,100). A rectangle wholly outside adds nothing yet still returns true; only a null or
// dead handle returns false.
bool WindowSystem::Invalidate(HWND hwnd, CRect const* rc)
{
    {
        std::lock_guard lock(m_mutex);
        if (!hwnd || !m_live.count(hwnd))
            return false;
        CRect client(0, 0, hwnd->rect.Width(), hwnd->rect.Height());
        CRect add = client;
        if (rc && !add.IntersectRect(*rc, client))
            return true;
        hwnd->invalid.UnionRect(hwnd->invalid, add);
    }
    // Wakes a blocked Get so that NextPaint picks the window up.
    m_backend->Wake();
    return true;
}

// Returns the pending invalid area and clears it, so a second call returns empty. A dead handle
// also gives an empty rectangle.
CRect WindowSystem::TakeUpdateRect(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    if (!hwnd || !m_live.count(hwnd))
        return {};
    CRect rc = hwnd->invalid;
    hwnd->invalid = CRect {};
    return rc;
}

// Keeps the frame for SaveWindowPng and maps a pending window before presenting, so its first
// frame and its first appearance coincide.
void WindowSystem::Present(HWND hwnd, MImage const& frame, CRect dirty)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    window->frame = frame;
    MapIfPending(window);
    m_backend->Present(hwnd, frame, dirty);
}

// Maps a window that Show marked, using the activation choice Show recorded. The flag is cleared
// first, so the mapping happens once.
void WindowSystem::MapIfPending(NativeWindow* window)
{
    if (!window || !window->map_pending)
        return;
    window->map_pending = false;
    m_backend->Show(window, true, window->activate_on_map);
}

// Takes Win32-style show commands: minimize, restore and maximize adjust the style bits, and any
// command except SW_HIDE shows. Showing a window that has never painted only marks it map_pending;
// Present or Dispatch later shows it through MapIfPending. Showing it minimized goes to the
// backend's Minimize instead.
void WindowSystem::Show(HWND hwnd, int cmd)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    bool show = cmd != SW_HIDE;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED)
        window->style |= WS_MINIMIZE;
    else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    else if (cmd == SW_MAXIMIZE)
        window->style |= WS_MAXIMIZE;
    bool changed = window->visible != show;
    window->visible = show;
    if (show)
        window->style |= WS_VISIBLE;
    else
        window->style &= ~WS_VISIBLE;
    // Showing activates the window, except for the no-activate commands and for minimized windows.
    bool activate = show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !(window->style & WS_MINIMIZE);
    // Before its first frame a window is only marked: the first paint maps
    // it, so the desktop never sees it empty or at a place it then leaves.
    window->map_pending = show && !window->painted_once && !(window->style & WS_MINIMIZE);
    window->activate_on_map = activate;
    if (show && (window->style & WS_MINIMIZE))
        m_backend->Minimize(hwnd);
    else if (!window->map_pending)
        m_backend->Show(hwnd, show, activate);
    // WM_SHOWWINDOW is sent only when visibility actually changes; the rest of the method runs on
    // every call.
    if (changed)
        Send(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // A shown window is fully invalidated so that a paint follows.
    if (show)
        Invalidate(hwnd, nullptr);
    if (activate)
        Activate(hwnd);
    else if (!show && m_active == hwnd) {
        // Hiding the active window clears activation, sends it only WM_NCACTIVATE, and activates
        // its owner if that owner is live and visible.
        m_active = nullptr;
        Send(hwnd, WM_NCACTIVATE, 0, 0);
        if (IsAlive(window->owner) && window->owner->visible)
            Activate(window->owner);
    }
}

// Does nothing when neither position nor size changes. WM_WINDOWPOSCHANGING and
// WM_WINDOWPOSCHANGED bracket every change. WM_SIZE and a full invalidate follow only a real
// resize, and only when sendSize is set.
void WindowSystem::SetBounds(HWND hwnd, CRect rc, bool sendSize)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    bool resized = rc.Size() != window->rect.Size();
    bool moved = rc.TopLeft() != window->rect.TopLeft();
    if (!resized && !moved)
        return;
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    {
        std::lock_guard lock(m_mutex);
        // Written under the lock because Invalidate reads the rectangle under it.
        window->rect = rc;
    }
    m_backend->SetBounds(hwnd, rc);
    if (moved)
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
    if (resized && sendSize) {
        Send(hwnd, WM_SIZE, 0, MAKELPARAM(rc.Width(), rc.Height()));
        Invalidate(hwnd, nullptr);
    }
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
}

void WindowSystem::SetTitle(HWND hwnd, CString const& title)
{
    if (NativeWindow* window = Find(hwnd)) {
        window->title = title;
        m_backend->SetTitle(hwnd, title);
    }
}

// Does nothing if the state already matches. Disabling drops mouse capture. Re-enabling replays
// the clicks held while disabled, after WM_ENABLE, and only if that handler left the window alive.
void WindowSystem::Enable(HWND hwnd, bool enable)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    bool was = !(window->style & WS_DISABLED);
    if (was == enable)
        return;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    if (!enable && m_capture == hwnd)
        ReleaseCapture();
    Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    if (enable && IsAlive(hwnd))
        ReplayHeldInput(window);
}

// Each modal raises the depth and discards held clicks. While the depth is above zero, HoldInput
// swallows clicks instead of keeping them.
void WindowSystem::BeginModal(HWND owner)
{
    NativeWindow* window = Find(owner);
    if (!window)
        return;
    ++window->modal_depth;
    window->held_input.clear(); // the dialog is what the user answers now
    Enable(owner, false);
}

void WindowSystem::EndModal(HWND owner)
{
    NativeWindow* window = Find(owner);
    if (!window)
        return;
    // The depth never drops below zero; the owner is then enabled.
    window->modal_depth = std::max(window->modal_depth - 1, 0);
    Enable(owner, true);
}

// A window disabled while the program works (no modal window of its own is
// up) keeps the clicks it gets and receives them once it is enabled again:
// a click is not lost because the program was busy when it came. Moves are
// not kept; the press is preceded by a move to its place on delivery.
bool WindowSystem::HoldInput(NativeWindow* window, BackendEvent const& event)
{
    using T = BackendEvent::Type;
    // Any event for a disabled window is consumed here. Storing is limited to kMaxHeldInput
    // entries, and each entry keeps its arrival time for double-click timing on replay.
    if (!(window->style & WS_DISABLED))
        return false;
    bool click = event.type == T::MouseDown || event.type == T::MouseUp || event.type == T::Wheel;
    if (click && window->modal_depth == 0 && window->held_input.size() < kMaxHeldInput) {
        BackendEvent held = event;
        // The stored copy names the resolved target. That can differ from the window the backend
        // reported when capture or a press redirected the event.
        held.window = window;
        window->held_input.push_back({ held, Now() });
    }
    return true;
}

void WindowSystem::ReplayHeldInput(NativeWindow* window)
{
    // The list is moved out before replay, so clicks held again during replay go into a fresh
    // list; clear makes the moved-from vector certainly empty. Each click goes through
    // DeliverMouse with its original time, so two held presses can still form a double click.
    auto held = std::move(window->held_input);
    window->held_input.clear();
    for (auto const& input : held) {
        // Clicks for a window that went away or out of sight meant nothing.
        if (!IsAlive(window) || !window->visible || (window->style & WS_DISABLED))
            break;
        DeliverMouse(input.event, input.time);
    }
}

// m_active is switched before any message is sent, so handlers of both windows already see the new
// active window. The previous window gets its deactivation messages first.
void WindowSystem::Activate(HWND hwnd)
{
    if (!IsAlive(hwnd) || m_active == hwnd)
        return;
    HWND previous = m_active;
    m_active = hwnd;
    if (IsAlive(previous)) {
        Send(previous, WM_NCACTIVATE, 0, 0);
        Send(previous, WM_ACTIVATE, 0, 0);
    }
    Send(hwnd, WM_NCACTIVATE, 1, 0);
    Send(hwnd, WM_ACTIVATE, 1, 0);
}

// Returns the previous capture window in every case; a dead handle leaves capture unchanged.
HWND WindowSystem::SetCapture(HWND hwnd)
{
    HWND previous = m_capture;
    if (!IsAlive(hwnd))
        return previous;
    m_capture = hwnd;
    m_backend->CaptureMouse(true);
    return previous;
}

bool WindowSystem::ReleaseCapture()
{
    if (!m_capture)
        return false;
    m_capture = nullptr;
    m_backend->CaptureMouse(false);
    return true;
}

// One-shot request: posting WM_MOUSELEAVE clears the flag, so the window must ask again for the
// next leave.
void WindowSystem::TrackLeave(HWND hwnd)
{
    if (NativeWindow* window = Find(hwnd))
        window->track_leave = true;
}

// Starts a window drag only while the left button is down. DeliverMouse then moves the window with
// the pointer until the left button is released. Example: start (100,100,300,200), origin
// (150,110) and pointer (170,130) move it to (120,120,320,220).
void WindowSystem::BeginMove(HWND hwnd, CPoint screen)
{
    NativeWindow* window = Find(hwnd);
    if (!window || !m_buttons[0])
        return;
    m_moving = hwnd;
    m_move_origin = screen;
    m_move_start = window->rect;
}

void WindowSystem::SetCursor(CursorKind cursor) { m_backend->SetCursor(cursor); }

// Intervals below 1 ms become 1. Reusing an id on the same window restarts that timer with the new
// period instead of adding one. A new timer wakes the backend so a waiting Get recomputes its
// deadline. Returns 0 for a dead window.
unsigned WindowSystem::SetTimer(HWND hwnd, unsigned id, unsigned ms)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return 0;
    ms = std::max(ms, 1u);
    for (auto& timer : window->timers) {
        if (timer.id == id) {
            timer.period = ms;
            timer.due = Now() + ms;
            return id;
        }
    }
    window->timers.push_back({ id, ms, Now() + ms });
    m_backend->Wake();
    return id;
}

bool WindowSystem::KillTimer(HWND hwnd, unsigned id)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return false;
    return std::erase_if(window->timers, [id](auto const& t) { return t.id == id; }) > 0;
}

// Only the down bit (0x8000, as in GetKeyState) is reported; there is no toggle state, and
// out-of-range codes read as up.
short WindowSystem::KeyState(unsigned vk) const
{
    if (vk >= m_keys.size())
        return 0;
    return m_keys[vk] ? static_cast<short>(0x8000) : 0;
}

// Keeps the generic modifier codes in step with the sided ones. With both Shifts down, releasing
// left Shift leaves VK_SHIFT down until right Shift is released too.
void WindowSystem::SetKey(unsigned vk, bool down)
{
    if (vk < m_keys.size())
        m_keys[vk] = down;
    auto both = [&](unsigned generic, unsigned left, unsigned right) {
        if (vk == left || vk == right)
            m_keys[generic] = m_keys[left] || m_keys[right];
    };
    both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    both(VK_MENU, VK_LMENU, VK_RMENU);
}

// Builds the MK_* flags from buttons 0, 1 and 2 (left, right, middle) and from the current Shift
// and Control state.
unsigned WindowSystem::MouseFlags() const
{
    unsigned flags = 0;
    if (m_buttons[0])
        flags |= MK_LBUTTON;
    if (m_buttons[1])
        flags |= MK_RBUTTON;
    if (m_buttons[2])
        flags |= MK_MBUTTON;
    if (m_keys[VK_SHIFT])
        flags |= MK_SHIFT;
    if (m_keys[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

// Handles each polled backend event. Pointer and key events go to DeliverMouse and DeliverKey.
// Focus, close, expose and window-state events update activation, capture or the window record
// directly.
void WindowSystem::HandleEvent(BackendEvent const& event)
{
    using T = BackendEvent::Type;
    // Read once; setting LUMOUI_TRACE to any value logs every backend event to stderr.
    static bool const s_trace = std::getenv("LUMOUI_TRACE") != nullptr;
    if (s_trace)
        std::fprintf(stderr, "lumoui: event %d window %p at %d,%d button %d vk %u\n", static_cast<int>(event.type),
            static_cast<void*>(event.window), event.screen.x, event.screen.y, event.button, event.vk);
    switch (event.type) {
    case T::MouseMove:
    case T::MouseDown:
    case T::MouseUp:
    case T::Wheel:
    case T::MouseLeave:
        DeliverMouse(event, Now());
        break;
    case T::KeyDown:
    case T::KeyUp:
    case T::Text:
    case T::Composition:
        DeliverKey(event);
        break;
    case T::FocusGained:
        if (IsAlive(event.window))
            Activate(event.window);
        break;
    case T::FocusLost:
        // Acts only if the window was the active one. The loss is reported as posted messages
        // rather than sent ones, so the window learns of it in queue order.
        if (IsAlive(event.window) && m_active == event.window) {
            m_active = nullptr;
            if (m_capture == event.window)
                ReleaseCapture();
            Post(event.window, WM_NCACTIVATE, 0, 0);
            Post(event.window, WM_ACTIVATE, 0, 0);
        }
        break;
    case T::CloseRequest:
        // A disabled window, such as the owner of a modal, ignores the desktop's close request.
        if (IsAlive(event.window) && !(event.window->style & WS_DISABLED))
            Post(event.window, WM_CLOSE, 0, 0);
        break;
    case T::Exposed:
        Invalidate(event.window, nullptr);
        break;
    case T::Minimized:
        if (NativeWindow* window = Find(event.window))
            window->style |= WS_MINIMIZE;
        break;
    case T::Restored:
        // Restored by the desktop (its task bar, a shortcut): painting and
        // input resume, and everything is drawn again.
        if (NativeWindow* window = Find(event.window)) {
            window->style &= ~WS_MINIMIZE;
            Invalidate(event.window, nullptr);
        }
        break;
    case T::Moved:
        // Only the stored position follows the desktop's move; the size is kept and no WM_MOVE is
        // sent.
        if (NativeWindow* window = Find(event.window)) {
            CRect rc = window->rect;
            rc.MoveToXY(event.screen.x, event.screen.y);
            std::lock_guard lock(m_mutex);
            window->rect = rc;
        }
        break;
    }
}

// The window of ours that a pointer passing through `over` is on: its owner
// where that lies under the point, else the last shown window there.
HWND WindowSystem::WindowBeneath(HWND over, CPoint screen) const
{
    // A candidate must be live, visible and not pass-through, must contain the point, and must not
    // be the window the pointer came through.
    auto takes = [&](NativeWindow const* w) {
        return w && w != over && w->alive && w->visible && !(w->ex_style & WS_EX_TRANSPARENT) && w->rect.PtInRect(screen);
    };
    // The uppermost of the program's windows there: a topmost one (a list
    // dropped over the tip's owner) before any other, and among equals the
    // one made last.
    HWND beneath = nullptr;
    HWND topmost = nullptr;
    // In this creation-order scan the last match wins, and the last topmost match wins over all
    // others.
    for (auto const& w : m_windows) {
        if (!takes(w.get()))
            continue;
        beneath = w.get();
        if (w->ex_style & WS_EX_TOPMOST)
            topmost = w.get();
    }
    return topmost ? topmost : beneath;
}

// Routes one pointer event. Pass-through windows forward to what lies beneath, and a window drag
// consumes everything. Leave events end hover. Other events go to the capture window, else the
// window that took the press, else the window under the pointer, posted with client coordinates.
void WindowSystem::DeliverMouse(BackendEvent const& event, uint32_t time)
{
    using T = BackendEvent::Type;
    // A window the pointer passes through (a tooltip) takes no mouse input:
    // it belongs to the window beneath, and leaving it means nothing.
    if (NativeWindow* over = Find(event.window); over && (over->ex_style & WS_EX_TRANSPARENT)) {
        BackendEvent beneath = event;
        // A leave from a pass-through window is dropped; other events go on to the window beneath,
        // or nowhere if there is none.
        beneath.window = event.type == T::MouseLeave ? nullptr : WindowBeneath(over, event.screen);
        if (beneath.window)
            DeliverMouse(beneath, time);
        return;
    }
    // Leave events do not change the recorded cursor.
    if (event.type != T::MouseLeave)
        m_cursor = event.screen;
    // A first button down starts a new press; so does a button we saw go
    // down but never come up (its release happened outside our windows).
    bool const newPress = event.type == T::MouseDown
        && (!(m_buttons[0] || m_buttons[1] || m_buttons[2]) || (event.button >= 0 && event.button < 3 && m_buttons[event.button]));
    if (newPress)
        m_pressed = nullptr;
    // Only buttons 0 to 2 are tracked; other indexes change no button state.
    if (event.type == T::MouseDown && event.button >= 0 && event.button < 3)
        m_buttons[event.button] = true;
    if (event.type == T::MouseUp && event.button >= 0 && event.button < 3)
        m_buttons[event.button] = false;

    // During a drag every pointer event is consumed and nothing is posted. Only the left button's
    // release ends the drag; a dead window just stops being moved.
    if (m_moving) {
        if (event.type == T::MouseMove && IsAlive(m_moving)) {
            CRect rc = m_move_start;
            rc.OffsetRect(event.screen.x - m_move_origin.x, event.screen.y - m_move_origin.y);
            SetBounds(m_moving, rc, false);
        }
        if (event.type == T::MouseUp && event.button == 0)
            m_moving = nullptr;
        return;
    }

    if (event.type == T::MouseLeave) {
        HWND window = event.window;
        // While a window holds capture or the current press, leaving it is ignored, so a press
        // that strays outside keeps its target and hover.
        if (m_capture == window || m_pressed == window)
            return;
        if (NativeWindow* w = Find(window); w && w->track_leave) {
            w->track_leave = false;
            Post(window, WM_MOUSELEAVE, 0, 0);
        }
        if (m_hover == window)
            m_hover = nullptr;
        return;
    }

    // Example: a press in A sets m_pressed to A, so moves over B and the release over B still go
    // to A. That lasts until all three tracked buttons are up.
    HWND target = m_capture ? m_capture : m_pressed ? m_pressed : event.window;
    if (newPress)
        m_pressed = target;
    if (event.type == T::MouseUp && !m_buttons[0] && !m_buttons[1] && !m_buttons[2])
        m_pressed = nullptr;
    NativeWindow* window = Find(target);
    if (!window)
        return;
    // The pointer moved from one of our windows to another one.
    if (!m_capture && m_hover != target) {
        if (NativeWindow* old = Find(m_hover); old && old->track_leave) {
            old->track_leave = false;
            Post(m_hover, WM_MOUSELEAVE, 0, 0);
        }
        m_hover = target;
    }
    // Checked after hover is updated, so a disabled window still becomes the hover window.
    if (HoldInput(window, event))
        return;
    // Client coordinates are measured from the top-left of the stored window rectangle.
    CPoint client = event.screen - window->rect.TopLeft();
    LPARAM at = MAKELPARAM(client.x, client.y);
    unsigned flags = MouseFlags();
    // A press or release where the pointer was never reported (motion
    // events can be coalesced away) is preceded by a move there, so that
    // hover state is current when the button message arrives.
    if (event.type != T::MouseMove && event.type != T::Wheel && (m_last_move_window != target || m_last_move != client))
        Post(target, WM_MOUSEMOVE, flags, at);
    // Wheel events leave the last reported position unchanged.
    if (event.type != T::Wheel) {
        m_last_move_window = target;
        m_last_move = client;
    }
    switch (event.type) {
    case T::MouseMove:
        Post(target, WM_MOUSEMOVE, flags, at);
        break;
    case T::MouseDown: {
        uint32_t now = time;
        // A double click needs the same window and button, at most kDoubleClickMs since the stored
        // press, and the distance limit on each axis. Example: presses at t=1000 (10,10) and
        // t=1300 (12,13) pair. After a pair m_last_click is reset, so a third press at t=1450 is a
        // plain down.
        bool dbl = m_last_click.window == target && m_last_click.button == event.button
            && now - m_last_click.time <= kDoubleClickMs
            && std::abs(m_last_click.at.x - event.screen.x) <= kDoubleClickDistance
            && std::abs(m_last_click.at.y - event.screen.y) <= kDoubleClickDistance;
        m_last_click = dbl ? LastClick {} : LastClick { target, event.button, now, event.screen };
        static constexpr unsigned kDown[3] = { WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN };
        static constexpr unsigned kDbl[3] = { WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN };
        // Button indexes outside 0 to 2 are clamped, so -1 counts as left and 4 as middle.
        int b = std::clamp(event.button, 0, 2);
        // A press activates its window unless that window is already active or is a tool window.
        if (target != m_active && !(window->ex_style & WS_EX_TOOLWINDOW))
            Activate(target);
        Post(target, dbl ? kDbl[b] : kDown[b], flags, at);
        break;
    }
    case T::MouseUp: {
        static constexpr unsigned kUp[3] = { WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP };
        Post(target, kUp[std::clamp(event.button, 0, 2)], flags, at);
        break;
    }
    case T::Wheel:
        // wParam carries the wheel delta in its high word (-120 becomes 0xFF88) and the MK_* flags
        // in its low word. lParam holds screen coordinates, not client ones.
        Post(target, WM_MOUSEWHEEL, (static_cast<WPARAM>(static_cast<uint16_t>(event.delta)) << 16) | flags,
            MAKELPARAM(event.screen.x, event.screen.y));
        break;
    default:
        break;
    }
}

void WindowSystem::DeliverKey(BackendEvent const& event)
{
    using T = BackendEvent::Type;
    // Keys go to the active window while it is live, otherwise to the window the backend named.
    HWND target = IsAlive(m_active) ? m_active : event.window;
    NativeWindow* window = Find(target);
    // With no usable target the key state is still updated, so a modifier released over a disabled
    // window does not stay down. Delivered keys update it later, in Get.
    if (!window || (window->style & WS_DISABLED)) {
        if (event.type == T::KeyDown || event.type == T::KeyUp)
            SetKey(event.vk, event.type == T::KeyDown);
        return;
    }
    // Read before this event updates it. Pressing Left Alt posts WM_KEYDOWN, a key pressed while
    // Alt is held posts WM_SYSKEYDOWN, and releasing Alt posts WM_SYSKEYUP.
    bool alt = m_alt_pending;
    if (event.vk == VK_LMENU || event.vk == VK_RMENU)
        m_alt_pending = event.type == T::KeyDown;
    switch (event.type) {
    case T::KeyDown:
        Post(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, event.vk, 1);
        break;
    case T::KeyUp:
        Post(target, alt ? WM_SYSKEYUP : WM_KEYUP, event.vk, 1);
        break;
    case T::Text:
        // Posts one WM_CHAR for each wchar_t of the text.
        for (wchar_t ch : event.text)
            Post(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
        break;
    case T::Composition:
        // Only the latest composition matters; the message, queued after
        // the characters before it, tells the window to fetch it.
        window->composition = event.text;
        // The cursor is clamped into 0 to the composition's length.
        window->composition_cursor = std::clamp(event.cursor, 0, static_cast<int>(event.text.size()));
        Post(target, WM_LUMO_COMPOSITION, 0, 0);
        break;
    default:
        break;
    }
}

// Copies the composition DeliverKey last stored; returns false only for a dead handle.
bool WindowSystem::Composition(HWND hwnd, CString& text, int& cursor) const
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return false;
    text = window->composition;
    cursor = window->composition_cursor;
    return true;
}

void WindowSystem::SetTextInputRect(HWND hwnd, CRect clientRect)
{
    NativeWindow* window = Find(hwnd);
    if (!window)
        return;
    // Stored on the window record and passed on to the backend.
    window->text_input_rect = clientRect;
    m_backend->SetTextInputRect(hwnd, clientRect);
}

// ---- free functions ----

bool GetMessageW(MSG& msg)
{
    // Blocks until a message exists; returns false once WM_QUIT is taken, which ends the usual
    // message loop.
    WindowSystem::Get().Get(msg, true, true);
    return msg.message != WM_QUIT;
}
// Never blocks; with remove false, the message stays queued.
bool PeekMessageW(MSG& msg, bool remove) { return WindowSystem::Get().Get(msg, false, remove); }
// Characters already arrive as WM_CHAR from backend text events, so there is nothing to translate.
void TranslateMessage(MSG const&) { }
LRESULT DispatchMessageW(MSG const& msg) { return WindowSystem::Get().Dispatch(msg); }
bool PostMessageW(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // Unlike the internal Post, a null window is refused here; PostQuitMessage posts the
    // windowless WM_QUIT.
    if (!hwnd)
        return false;
    return WindowSystem::Get().Post(hwnd, msg, wParam, lParam);
}
LRESULT SendMessageW(HWND hwnd, unsigned msg, WPARAM wParam, LPARAM lParam) { return WindowSystem::Get().Send(hwnd, msg, wParam, lParam); }
void PostQuitMessage(int exitCode) { WindowSystem::Get().PostQuit(exitCode); }
bool IsWindow(HWND hwnd) { return WindowSystem::Get().IsAlive(hwnd); }
// The erase flag is ignored.
bool InvalidateRect(HWND hwnd, CRect const* rc, bool) { return WindowSystem::Get().Invalidate(hwnd, rc); }
short GetKeyState(unsigned vk) { return WindowSystem::Get().KeyState(vk); }
// Reports the same state as GetKeyState, which mostly follows messages as Get takes them, not the
// keyboard at this instant.
short GetAsyncKeyState(unsigned vk) { return WindowSystem::Get().KeyState(vk); }
bool GetCursorPos(CPoint& pt)
{
    auto& system = WindowSystem::Get();
    // Falls back to the last position seen in a pointer event when the backend reports none; it
    // always returns true.
    if (!system.GetBackend().CursorPos(pt))
        pt = system.CursorPos();
    return true;
}
HWND GetForegroundWindow() { return WindowSystem::Get().Active(); }
HWND GetCapture() { return WindowSystem::Get().Capture(); }
void SetCursor(CursorKind cursor) { WindowSystem::Get().SetCursor(cursor); }
CRect GetWorkArea(CPoint pt) { return WindowSystem::Get().GetBackend().WorkArea(pt); }
uint32_t GetTickCount() { return WindowSystem::Get().Now(); }
void WaitMessage(int timeoutMs) { WindowSystem::Get().Wait(timeoutMs); }
bool SaveWindowPng(HWND hwnd, CString const& pngPath)
{
    NativeWindow* window = WindowSystem::Get().Find(hwnd);
    // Saves the last frame given to Present; returns false if none was presented or the window is
    // dead.
    return window && !window->frame.IsNull() && window->frame.SavePng(pngPath);
}
void SetTextInputRect(HWND hwnd, CRect clientRect) { WindowSystem::Get().SetTextInputRect(hwnd, clientRect); }
// Takes effect only if called before WindowSystem::Get first runs.
void UseHeadlessBackend() { WindowSystem::RequestHeadless(); }
bool IsHeadlessBackend() { return WindowSystem::Get().IsHeadless(); }

}
