// Message routing of the paint manager: mouse, keyboard, focus, timers and
// the animation tick.

#include <lumoui/Control.h>
#include <lumoui/Dialog.h>
#include <lumoui/PaintManager.h>

#include "window/WindowSystemImpl.h"

namespace LumoUI {

namespace {

// Mouse messages pack client x in the low word and y in the high word of lParam; the signed macros
// keep the negative values that arrive while the pointer is captured and left of or above the
// window.
CPoint PointOf(LPARAM lParam) { return { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }; }
// kOutside is the point LeaveHover passes to a control that loses the hover.
constexpr CPoint kOutside { -1, -1 };

}

unsigned PaintManager::GetModifierCode()
{
    unsigned code = 0;
    // The high bit 0x8000 of GetKeyState means the key is down. Alt wins over Shift, so Alt+Shift
    // yields MODIFIER_ALT alone, while Ctrl is OR-ed onto either.
    if (GetKeyState(VK_MENU) & 0x8000)
        code = MODIFIER_ALT;
    else if (GetKeyState(VK_SHIFT) & 0x8000)
        code = MODIFIER_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        code |= MODIFIER_CTRL;
    return code;
}

LRESULT PaintManager::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    // Controls see the message first; when the search reports one whose OnWindowMessage returned
    // nonzero, routing stops with 0. Otherwise the switch below dispatches, and its result is
    // reduced to 1 or 0.
    if (m_controls.FindFirst([&](MControl* c) { return c->OnWindowMessage(msg, wParam, lParam) != 0; }))
        return 0;
    LRESULT handled = 0;
    switch (msg) {
    case WM_PAINT: handled = OnPaint(); break;
    case WM_GETMINMAXINFO: {
        // Zero or negative sizes leave the system's defaults; a set maximum caps the maximized
        // size as well as the drag size.
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
            if (m_min_size.cx > 0) info->ptMinTrackSize.x = m_min_size.cx;
            if (m_min_size.cy > 0) info->ptMinTrackSize.y = m_min_size.cy;
            if (m_max_size.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = m_max_size.cx;
            if (m_max_size.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = m_max_size.cy;
        }
        handled = 1;
        break;
    }
    // These are reported as handled with no work done here.
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_MOUSEHOVER:
        handled = 1;
        break;
    case WM_CHAR: OnChar(wParam); handled = 1; break;
    case WM_LUMO_COMPOSITION: OnComposition(); handled = 1; break;
    case WM_NCACTIVATE: handled = OnNcActivate(wParam); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: handled = OnKeyDown(wParam); break;
    case WM_KEYUP:
    // Key-ups report 0, so callers treat them as not handled.
    case WM_SYSKEYUP: handled = 0; break;
    // WM_TIMER returns at once; OnTimer's result is not used.
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_LUMO_ANIMATE:
        RunAnimationTick();
        handled = 1;
        break;
    case WM_MOUSEMOVE: handled = OnMouseMove(wParam, PointOf(lParam)); break;
    case WM_LBUTTONDOWN: handled = OnLButtonDown(wParam, PointOf(lParam)); break;
    case WM_LBUTTONUP: handled = OnLButtonUp(wParam, PointOf(lParam)); break;
    case WM_LBUTTONDBLCLK: handled = OnLButtonDblClk(wParam, PointOf(lParam)); break;
    case WM_RBUTTONDOWN: handled = OnRButtonDown(wParam, PointOf(lParam)); break;
    case WM_RBUTTONUP: handled = OnRButtonUp(wParam, PointOf(lParam)); break;
    case WM_RBUTTONDBLCLK: handled = OnRButtonDblClk(wParam, PointOf(lParam)); break;
    case WM_MOUSEWHEEL: handled = OnMouseWheel(wParam, lParam); break;
    case WM_MOUSELEAVE: handled = OnMouseLeave(); break;
    default: break;
    }
    return handled ? 1 : 0;
}

int PaintManager::PreTranslateMessage(MSG* msg)
{
    // Only Tab key-downs are intercepted; any other message returns 0 and goes on to normal
    // dispatch.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) || msg->wParam != VK_TAB)
        return 0;
    unsigned code = GetModifierCode();
    MControl* next = nullptr;
    // Plain Tab moves forward and Shift+Tab back. Ctrl+Shift gives MODIFIER_SHIFT|MODIFIER_CTRL,
    // which matches neither value, so that Tab is not taken.
    if (code == MODIFIER_NONE)
        next = GetNextFocusableControl();
    else if (code == MODIFIER_SHIFT)
        next = GetPrevFocusableControl();
    else
        return 0;
    // Returns 1 only when focus really moved; a single tab stop that already has focus leaves the
    // Tab untaken.
    if (next && next != m_focus) {
        SetFocusControl(next);
        return 1;
    }
    return 0;
}

// ---- focus ----

bool PaintManager::IsDescendant(MControl const* control, MControl const* ancestor)
{
    // A control is not its own descendant.
    if (!control || !ancestor || control == ancestor)
        return false;
    // Walks up the parent chain; a parent that is not an MControl ends the walk with false.
    for (MObject* up = control->GetParantObject(); up; ) {
        auto const* parent = dynamic_cast<MControl const*>(up);
        if (!parent)
            return false;
        if (parent == ancestor)
            return true;
        up = parent->GetParantObject();
    }
    return false;
}

void PaintManager::SetFocusControl(MControl* control)
{
    if (control == m_focus)
        return;
    // m_focus changes before either notification, so code run by SetControlFocus already sees the
    // new focus; the old control is told first.
    MControl* old = m_focus;
    m_focus = control;
    if (old)
        old->SetControlFocus(0);
    if (control)
        control->SetControlFocus(1);
}

MControl* PaintManager::GetNextFocusableControl()
{
    auto items = m_controls.Snapshot();
    int n = static_cast<int>(items.size());
    // A start of -1 makes the first step land on index 0 when no listed control has focus. With n
    // = 4 and focus at index 3, k = 1 gives (3 + 1 + 4) % 4 = 0, wrapping to the front. At k = n
    // the scan reaches the focused control itself.
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (items[i] == m_focus)
            start = i;
    for (int k = 1; k <= n; ++k) {
        MControl* c = items[(start + k + n) % n];
        if (c->IsVisible() && c->IsEnabled() && c->IsTabStop())
            return c;
    }
    return nullptr;
}

MControl* PaintManager::GetPrevFocusableControl()
{
    auto items = m_controls.Snapshot();
    int n = static_cast<int>(items.size());
    int start = n; // without focus, the scan starts from the end
    for (int i = 0; i < n; ++i)
        if (items[i] == m_focus)
            start = i;
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index non-negative. With n = 4 and focus at index 0, k = 1
        // gives ((-1 % 4) + 4) % 4 = 3, the last control. Without focus start is 4, so k = 1 also
        // gives 3.
        MControl* c = items[((start - k) % n + n) % n];
        if (c->IsVisible() && c->IsEnabled() && c->IsTabStop())
            return c;
    }
    return nullptr;
}

void PaintManager::SetCapture()
{
    WindowSystem::Get().SetCapture(m_hwnd);
    m_captured = true;
}

void PaintManager::ReleaseCapture()
{
    // Capture is released only when this window holds it, so a capture held by another window
    // stays; the flag is cleared either way.
    if (WindowSystem::Get().Capture() == m_hwnd)
        WindowSystem::Get().ReleaseCapture();
    m_captured = false;
}

// ---- mouse ----

bool PaintManager::HoverTakes(CPoint pt, unsigned flags) const
{
    // The hover keeps the pointer while it is visible, responds, and either contains the point or
    // claims it through OnCheckMouseResponse, which lets a control answer for points outside its
    // rectangle.
    return m_hover && m_hover->IsVisible() && m_hover->GetRresponse() && (m_hover->PtInRect(pt) || m_hover->OnCheckMouseResponse(flags, pt));
}

LRESULT PaintManager::OnMouseMove(WPARAM flags, CPoint pt)
{
    // Leave tracking is requested once per entry; OnMouseLeave and OnNcActivate clear m_tracking,
    // so the next move requests it again.
    if (!m_tracking) {
        WindowSystem::Get().TrackLeave(m_hwnd);
        m_tracking = true;
    }
    // While the left button is held, the hover gets every move even outside its rectangle, which
    // lets a pressed control follow a drag.
    if (m_hover && m_hover->IsVisible() && (m_hover->PtInRect(pt) || m_pressed || m_hover->OnCheckMouseResponse(static_cast<unsigned>(flags), pt))) {
        m_hover->OnMouseMove(static_cast<unsigned>(flags), pt);
        return 1;
    }
    ClearTooltip();
    // A pressed hover that has become invisible gets no replacement until the button is released.
    if (m_pressed)
        return 0;
    MControl* hover = nullptr;
    // Every control sees the move, so ones the pointer has left can drop their hover look. When
    // several contain the point, the last one visited becomes the hover.
    m_controls.ForEach([&](MControl* c) {
        c->OnMouseMove(static_cast<unsigned>(flags), pt);
        if (c->IsVisible() && c->GetRresponse() && c->PtInRect(pt))
            hover = c;
    });
    m_hover = hover;
    return hover ? 1 : 0;
}

LRESULT PaintManager::OnLButtonDown(WPARAM flags, CPoint pt)
{
    m_dblclk = false;
    // A focused control nested in the control under the press keeps the
    // focus; the control routing the press passes it on if another child
    // takes the press.
    bool const focusInside = IsDescendant(m_focus, m_hover);
    // Focus is dropped unless the press lands on the focused control or one of its ancestors, so a
    // press on empty space clears focus.
    if (m_focus && m_focus != m_hover && !focusInside) {
        m_focus->SetControlFocus(0);
        m_focus = nullptr;
    }
    // Unlike a move, a press needs the point inside the hover's rectangle; OnCheckMouseResponse is
    // not consulted.
    if (m_hover && m_hover->IsVisible() && m_hover->GetRresponse() && m_hover->PtInRect(pt)) {
        m_pressed = true;
        if (!focusInside)
            SetFocusControl(m_hover);
        m_hover->OnLButtonDown(static_cast<unsigned>(flags), pt);
        // Capture makes the button-up reach this window even if the button is released outside it.
        if (!m_captured)
            SetCapture();
        return 1;
    }
    // A press that no control takes drags the window when m_drag_window is set.
    if (m_drag_window)
        StartWindowDrag(pt);
    return 0;
}

void PaintManager::StartWindowDrag(CPoint pt)
{
    // Capture is dropped before the system's move loop takes over the mouse.
    ReleaseCapture();
    CPoint screen = pt;
    // Adding the window's top-left turns the client point into a screen point: client (10, 5) in a
    // window at (200, 100) gives (210, 105). If the window is not found, the client point is sent
    // as is.
    if (NativeWindow* w = WindowSystem::Get().Find(m_hwnd))
        screen = pt + w->rect.TopLeft();
    LumoUI::SendMessageW(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

LRESULT PaintManager::OnLButtonUp(WPARAM flags, CPoint pt)
{
    if (m_captured)
        ReleaseCapture();
    // m_pressed is cleared before the control runs, so moves during its handler no longer go to it
    // unconditionally.
    m_pressed = false;
    LRESULT used = 0;
    if (m_hover && m_hover->IsVisible() && m_hover->GetRresponse()) {
        // The rectangle is read before the call because the handler may move or resize the
        // control. A release outside it drops the hover, so the next move hit-tests again.
        CRect before = m_hover->GetRect();
        used = m_hover->OnLButtonUp(static_cast<unsigned>(flags), pt);
        if (!before.PtInRect(pt))
            m_hover = nullptr;
    }
    // m_dblclk is set only from a double click until the next button-up or press.
    m_dblclk = false;
    return used;
}

LRESULT PaintManager::OnLButtonDblClk(WPARAM flags, CPoint pt)
{
    m_dblclk = true;
    if (!m_hover || !m_hover->IsVisible() || !m_hover->GetRresponse())
        return 0;
    // The control may clear m_hover (a double click that opens a pop-up):
    // decide on the rectangle it had before the call.
    CRect before = m_hover->GetRect();
    LRESULT used = m_hover->OnLButtonDblClk(static_cast<unsigned>(flags), pt);
    if (!before.PtInRect(pt))
        m_hover = nullptr;
    return used;
}

LRESULT PaintManager::OnRButtonDown(WPARAM flags, CPoint pt)
{
    // Unlike the left button, a right press clears any focus held elsewhere, even by a child of
    // the hover, and never gives focus to the hover.
    if (m_focus && m_focus != m_hover) {
        m_focus->SetControlFocus(0);
        m_focus = nullptr;
    }
    if (m_hover && m_hover->IsVisible() && m_hover->GetRresponse() && m_hover->PtInRect(pt)) {
        m_right_pressed = true;
        m_hover->OnRButtonDown(static_cast<unsigned>(flags), pt);
        if (!m_captured)
            SetCapture();
        return 1;
    }
    return 0;
}

LRESULT PaintManager::OnRButtonUp(WPARAM flags, CPoint pt)
{
    if (m_captured)
        ReleaseCapture();
    m_right_pressed = false;
    if (!m_hover || !m_hover->IsVisible() || !m_hover->GetRresponse())
        return 0;
    // As with the left button, the rectangle is taken before the handler runs, and a release
    // outside it drops the hover.
    CRect before = m_hover->GetRect();
    LRESULT used = m_hover->OnRButtonUp(static_cast<unsigned>(flags), pt);
    if (!before.PtInRect(pt))
        m_hover = nullptr;
    return used;
}

LRESULT PaintManager::OnRButtonDblClk(WPARAM flags, CPoint pt)
{
    if (!m_hover || !m_hover->IsVisible() || !m_hover->GetRresponse())
        return 0;
    // There is no rectangle check here, so m_hover is left as it is.
    return m_hover->OnRButtonDblClk(static_cast<unsigned>(flags), pt);
}

LRESULT PaintManager::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    // Wheel positions arrive in screen coordinates; subtracting the window's top-left gives client
    // coordinates.
    CPoint pt = PointOf(lParam);
    if (NativeWindow* w = WindowSystem::Get().Find(m_hwnd))
        pt = pt - w->rect.TopLeft();
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // A notch is WHEEL_DELTA (120). Delta 240 gives two steps up (direction 0) and -120 one step
    // down (direction 1). A delta of 60 gives no step, so the method returns 0.
    int notches = std::abs(delta) / WHEEL_DELTA;
    unsigned direction = delta <= 0 ? 1 : 0;
    bool any = false;
    for (int i = 0; i < notches; ++i) {
        // For each step the hover is tried first. Only when it declines is the list searched for a
        // control whose OnScroll returns nonzero.
        if (m_hover && m_hover->OnScroll(1, direction, pt)) {
            any = true;
            continue;
        }
        if (m_controls.FindFirst([&](MControl* c) { return c->OnScroll(1, direction, pt) != 0; }))
            any = true;
    }
    return any ? 1 : 0;
}

void PaintManager::LeaveHover(bool asButtonUp)
{
    // m_hover is cleared before the control is called, so its handler already sees no hover;
    // kOutside is passed as the point.
    MControl* hover = m_hover;
    m_hover = nullptr;
    if (!hover)
        return;
    // After a pressed deactivation the hover gets a button-up instead of a move, so it does not
    // stay pressed.
    if (asButtonUp)
        hover->OnLButtonUp(0, kOutside);
    else
        hover->OnMouseMove(0, kOutside);
}

LRESULT PaintManager::OnMouseLeave()
{
    ClearTooltip();
    m_tracking = false;
    // While the button is pressed the hover is kept, since capture still delivers moves and the
    // button-up.
    if (!m_pressed)
        LeaveHover(false);
    return 1;
}

LRESULT PaintManager::OnNcActivate(WPARAM active)
{
    // Losing activation resets all pointer state and releases a pressed hover. The window is
    // redrawn on both activation and deactivation.
    if (active == 0) {
        m_tracking = false;
        m_captured = false;
        m_dblclk = false;
        bool pressed = m_pressed;
        m_pressed = false;
        LeaveHover(pressed);
    }
    Invalidate();
    return 1;
}

// ---- keyboard ----

LRESULT PaintManager::OnKeyDown(WPARAM vk)
{
    unsigned modifiers = GetModifierCode();
    auto key = static_cast<unsigned>(vk);
    // The focused control gets the key first, or the hover when nothing has focus. The rest of the
    // list follows, skipping that control.
    MControl* first = m_focus ? m_focus : m_hover;
    if (first && first->OnKeyDown(key, 1, modifiers))
        return 1;
    m_controls.FindFirst([&](MControl* c) { return c != first && c->OnKeyDown(key, 1, modifiers) != 0; });
    // The result is 1 whether or not any control used the key.
    return 1;
}

LRESULT PaintManager::OnChar(WPARAM ch)
{
    // Characters go only to the focused control; without focus the message reports 0.
    if (m_focus)
        return m_focus->OnChar(static_cast<unsigned>(ch));
    return 0;
}

void PaintManager::OnComposition()
{
    CString text;
    int cursor = 0;
    // Composition text is fetched only when a control has focus.
    if (m_focus && WindowSystem::Get().Composition(m_hwnd, text, cursor))
        m_focus->OnControlComposition(text, cursor);
}

// ---- control timers ----

int PaintManager::SetTimer(MControl* control, unsigned localId, unsigned elapseMs)
{
    std::lock_guard lock(m_timer_mutex);
    for (auto& record : m_timers) {
        // Each control and local id pair has one record. A live record makes the call return 0
        // with its interval unchanged; a killed record is restarted on the same window id.
        if (record.control == control && record.local_id == localId) {
            if (!record.killed)
                return 0;
            if (!WindowSystem::Get().SetTimer(m_hwnd, record.window_id, elapseMs))
                return 0;
            record.killed = false;
            return 1;
        }
    }
    // Ids 17..256 stay clear of the overlay's (66, 88, 99) and caret (6553) timers.
    unsigned id = 0;
    // m_timer_counter steps through 0..239, giving candidates 17..256, and 240 tries visit each
    // candidate once. The id stays 0 only when every candidate is reserved or taken. For example,
    // a counter of 48 steps to 49, giving candidate 66, which is skipped.
    for (int tries = 0; tries < 240 && !id; ++tries) {
        m_timer_counter = (m_timer_counter + 1) % 240;
        unsigned candidate = m_timer_counter + 17;
        bool reserved = candidate == 66 || candidate == 88 || candidate == 99;
        // Killed records keep their window id, so that id stays taken until KillTimer(control) or
        // ClearTimers removes the record.
        bool used = std::any_of(m_timers.begin(), m_timers.end(), [&](auto const& r) { return r.window_id == candidate; });
        if (!reserved && !used)
            id = candidate;
    }
    if (!id || !WindowSystem::Get().SetTimer(m_hwnd, id, elapseMs))
        return 0;
    m_timers.push_back({ control, localId, id, false });
    return 1;
}

int PaintManager::KillTimer(MControl* control, unsigned localId)
{
    std::lock_guard lock(m_timer_mutex);
    for (auto& record : m_timers) {
        if (record.control == control && record.local_id == localId && !record.killed) {
            // The record stays, marked killed, so a later SetTimer with the same local id reuses
            // its window id.
            record.killed = true;
            WindowSystem::Get().KillTimer(m_hwnd, record.window_id);
            return 1;
        }
    }
    return 0;
}

void PaintManager::KillTimer(MControl* control)
{
    std::lock_guard lock(m_timer_mutex);
    // Unlike the two-argument form, this removes every record of the control, live or killed.
    std::erase_if(m_timers, [&](TimerRecord const& r) {
        if (r.control != control)
            return false;
        WindowSystem::Get().KillTimer(m_hwnd, r.window_id);
        return true;
    });
}

void PaintManager::ClearTimers()
{
    std::lock_guard lock(m_timer_mutex);
    for (auto const& r : m_timers)
        WindowSystem::Get().KillTimer(m_hwnd, r.window_id);
    m_timers.clear();
}

LRESULT PaintManager::OnTimer(WPARAM id)
{
    auto timer = static_cast<unsigned>(id);
    // These ids belong to the overlay and caret and bypass the control records.
    if (timer == 66 || timer == 88 || timer == 99 || timer == 6553) {
        OnMessageTimer(timer);
        return 0;
    }
    std::vector<MControl*> due;
    {
        // Due controls are gathered under the lock and called after it is released, so an OnTimer
        // handler can call SetTimer or KillTimer, which take the same lock.
        std::lock_guard lock(m_timer_mutex);
        for (auto const& r : m_timers)
            if (r.window_id == timer && !r.killed)
                due.push_back(r.control);
    }
    for (MControl* control : due)
        control->OnTimer();
    return 0;
}

// ---- animation timer ----

void PaintManager::SetMTimer(unsigned periodMs)
{
    // Any earlier animation timer is killed first, so m_animation_timer holds at most one. The new
    // timer is slept at once unless a listed control is already running.
    KillMTimer();
    m_animation_timer = RKTimer::SetTimer(periodMs, L"", 0);
    SleepAnimationIfIdle();
}

// The timer sleeps while no listed control runs its animation. The check and
// the wake both hold the list's lock, and a control sets its run flag before
// it asks for the wake, so a start is never slept through.
void PaintManager::SleepAnimationIfIdle()
{
    std::lock_guard lock(m_animation_mutex);
    bool running = std::any_of(m_animation.begin(), m_animation.end(), [](MControl* c) { return c->IsRunTimer() != 0; });
    // A zero id means no timer is set.
    if (unsigned id = m_animation_timer; id && !running)
        RKTimer::SleepTimer(id);
}

void PaintManager::WakeAnimation()
{
    std::lock_guard lock(m_animation_mutex);
    if (unsigned id = m_animation_timer)
        RKTimer::WakeTimer(id);
}

void PaintManager::KillMTimer(unsigned id)
{
    // Only the current timer is killed; a stale or zero id is ignored.
    if (id && id == m_animation_timer) {
        RKTimer::KillTimer(id);
        m_animation_timer = 0;
    }
}

void PaintManager::KillMTimer()
{
    // exchange reads and clears the id in one step, so two callers cannot both kill the same
    // timer.
    unsigned id = m_animation_timer.exchange(0);
    if (id)
        RKTimer::KillTimer(id);
}

int PaintManager::AddMTimer(MControl* control)
{
    {
        std::lock_guard lock(m_animation_mutex);
        // The list allows duplicates: adding a control twice lists it twice, and DeleteFSTimer
        // removes one entry per call.
        m_animation.push_back(control);
    }
    // The wake comes after the lock is released because WakeAnimation takes the lock again.
    if (control->IsRunTimer())
        WakeAnimation();
    return 1;
}

int PaintManager::DeleteFSTimer(MControl* control)
{
    std::lock_guard lock(m_animation_mutex);
    auto it = std::find(m_animation.begin(), m_animation.end(), control);
    if (it == m_animation.end())
        return 0;
    m_animation.erase(it);
    return 1;
}

void PaintManager::OnMTimer(unsigned id)
{
    // Timer thread: only ask the window thread for a tick; one request at a
    // time, so a busy window does not pile up ticks.
    if (id != m_animation_timer || m_tick_pending.exchange(true))
        return;
    // If the post fails, the flag is reset so the next firing can try again.
    if (!LumoUI::PostMessageW(m_hwnd, WM_LUMO_ANIMATE, id, 0))
        m_tick_pending = false;
}

void PaintManager::RunAnimationTick()
{
    // The flag is cleared first, so the timer thread can request the next tick while this one
    // runs.
    m_tick_pending = false;
    std::vector<MControl*> listed;
    {
        std::lock_guard lock(m_animation_mutex);
        // The list is copied so control callbacks run without the lock held and may add or remove
        // controls.
        listed = m_animation;
    }
    for (MControl* control : listed) {
        {
            // The control may have left the list during an earlier tick.
            std::lock_guard lock(m_animation_mutex);
            if (std::find(m_animation.begin(), m_animation.end(), control) == m_animation.end())
                continue;
        }
        // Controls that are not running, or are hidden themselves or through a parent, are skipped
        // on this tick.
        if (control->IsRunTimer() && control->IsVisible() && control->IsParentVisible())
            control->OnTimer();
    }
    // Once no listed control is running, the timer sleeps until a control asks for a wake.
    SleepAnimationIfIdle();
}

}
