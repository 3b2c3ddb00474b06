// Real windows: SDL2 on X11. Every window is borderless; the toolkit draws
// the whole window and copies its off-screen buffer onto the window surface.

#include "window/Backend.h"
#include "window/SdlKeys.h"

#include "render/ImageData.h"

#include <lumoui/Messages.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <map>

namespace LumoUI {

namespace {

// Backend on real SDL2 windows. m_windows maps each toolkit handle to its SDL window and m_ids
// maps SDL window ids back, so events can be routed; CreateSurface and DestroySurface keep the two
// maps in step.
class SdlBackend final : public Backend {
public:
    static std::unique_ptr<Backend> Open()
    {
        // Hints are set before SDL_Init so that the video subsystem sees them when it starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // Frames are drawn in memory and copied onto the window's own X
        // surface. An accelerated window surface would load OpenGL at the
        // first paint and recreate the window for it: a second X window, a
        // first one that vanishes, and about 100 MB more memory.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        // Compositions longer than 32 bytes come whole as SDL_TEXTEDITING_EXT.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return nullptr;
        // Text input stays on for the whole session, so SDL_TEXTINPUT and editing events arrive
        // for any focused window.
        SDL_StartTextInput();
        auto backend = std::make_unique<SdlBackend>();
        // One private event type is reserved for Wake to push.
        backend->m_wake_event = SDL_RegisterEvents(1);
        return backend;
    }

    ~SdlBackend() override
    {
        // Cursors and windows belong to SDL's video subsystem, so they are released before
        // SDL_Quit.
        for (auto& [id, cursor] : m_cursors)
            SDL_FreeCursor(cursor);
        for (auto& [hwnd, window] : m_windows)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool CreateSurface(HWND hwnd, CRect rc, unsigned style, unsigned exStyle) override
    {
        // Windows start hidden and are mapped only by Show; tool and topmost windows stay off the
        // task bar.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
        if (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST))
            flags |= SDL_WINDOW_SKIP_TASKBAR;
        if (exStyle & WS_EX_TOPMOST)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if ((style & WS_POPUP) && (exStyle & WS_EX_TOOLWINDOW))
            flags |= SDL_WINDOW_POPUP_MENU;
        // Sizes are clamped to at least 1, so an empty rect still gives a window.
        SDL_Window* window = SDL_CreateWindow("", rc.left, rc.top, std::max(rc.Width(), 1), std::max(rc.Height(), 1), flags);
        if (!window)
            return false;
        m_windows[hwnd] = window;
        m_ids[SDL_GetWindowID(window)] = hwnd;
        return true;
    }

    // Unknown handles are ignored. The id mapping is removed first because the id is read from the
    // window that is about to be destroyed.
    void DestroySurface(HWND hwnd) override
    {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        m_ids.erase(SDL_GetWindowID(it->second));
        SDL_DestroyWindow(it->second);
        m_windows.erase(it);
    }

    void Show(HWND hwnd, bool show, bool activate) override
    {
        if (SDL_Window* w = Lookup(hwnd)) {
            if (show) {
                SDL_ShowWindow(w);
                // Showing a window the desktop had iconified also restores it; it is raised only
                // when activation is asked for.
                if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED)
                    SDL_RestoreWindow(w);
                if (activate)
                    SDL_RaiseWindow(w);
            } else {
                SDL_HideWindow(w);
            }
        }
    }

    void Minimize(HWND hwnd) override
    {
        if (SDL_Window* w = Lookup(hwnd)) {
            // The window is shown before being iconified, so a window never shown yet ends up
            // iconified rather than left hidden.
            SDL_ShowWindow(w);
            SDL_MinimizeWindow(w);
        }
    }

    void SetBounds(HWND hwnd, CRect rc) override
    {
        if (SDL_Window* w = Lookup(hwnd)) {
            SDL_SetWindowPosition(w, rc.left, rc.top);
            SDL_SetWindowSize(w, std::max(rc.Width(), 1), std::max(rc.Height(), 1));
        }
    }

    void SetTitle(HWND hwnd, CString const& title) override
    {
        if (SDL_Window* w = Lookup(hwnd))
            SDL_SetWindowTitle(w, ToUtf8(title).c_str());
    }

    // Copies only the part of dirty that lies inside both the frame and the window surface.
    // Example: a 800x600 window surface, a 820x600 frame and dirty (700,0)-(820,50) copy
    // (700,0)-(800,50).
    void Present(HWND hwnd, MImage const& frame, CRect dirty) override
    {
        SDL_Window* w = Lookup(hwnd);
        if (!w || frame.IsNull())
            return;
        SDL_Surface* surface = SDL_GetWindowSurface(w);
        if (!surface)
            return;
        cairo_surface_t* src = frame.data()->surface;
        // Pending Cairo drawing must be written to memory before its bytes are read.
        cairo_surface_flush(src);
        int width = std::min(surface->w, frame.Width());
        int height = std::min(surface->h, frame.Height());
        CRect area;
        if (!area.IntersectRect(dirty, CRect(0, 0, width, height)))
            return;
        SDL_LockSurface(surface);
        auto const* srcBase = cairo_image_surface_get_data(src);
        int srcStride = cairo_image_surface_get_stride(src);
        // These two SDL formats have the same 32-bit red-green-blue word layout as Cairo's ARGB32,
        // so whole row spans can be copied; any other format is converted pixel by pixel with
        // SDL_MapRGB, which drops alpha.
        bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
        for (int y = area.top; y < area.bottom; ++y) {
            auto const* in = reinterpret_cast<uint32_t const*>(srcBase + y * srcStride) + area.left;
            auto* out = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
            if (direct) {
                std::memcpy(reinterpret_cast<uint32_t*>(out) + area.left, in, static_cast<size_t>(area.Width()) * 4);
            } else {
                for (int x = 0; x < area.Width(); ++x) {
                    uint32_t p = in[x];
                    Uint32 mapped = SDL_MapRGB(surface->format, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                    std::memcpy(out + (area.left + x) * surface->format->BytesPerPixel, &mapped, surface->format->BytesPerPixel);
                }
            }
        }
        SDL_UnlockSurface(surface);
        SDL_Rect r { area.left, area.top, area.Width(), area.Height() };
        // Only the copied area is pushed to the screen.
        SDL_UpdateWindowSurfaceRects(w, &r, 1);
    }

    void Raise(HWND hwnd) override
    {
        if (SDL_Window* w = Lookup(hwnd))
            SDL_RaiseWindow(w);
    }

    void SetOpacity(HWND hwnd, float opacity) override
    {
        if (SDL_Window* w = Lookup(hwnd))
            SDL_SetWindowOpacity(w, opacity);
    }

    void CaptureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

    void SetCursor(CursorKind kind) override
    {
        // Each kind's cursor is created once and cached by its numeric value. A failed creation is
        // cached as null too, so it is not retried and the current cursor stays.
        auto id = static_cast<int>(kind);
        auto it = m_cursors.find(id);
        if (it == m_cursors.end()) {
            // Indexed by the CursorKind value; the first and last entries both map to the arrow.
            static constexpr SDL_SystemCursor kMap[] = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_CROSSHAIR,
                SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_ARROW };
            it = m_cursors.emplace(id, SDL_CreateSystemCursor(kMap[id])).first;
        }
        if (it->second)
            SDL_SetCursor(it->second);
    }

    // Returns the usable bounds (the area apps may use, without desktop panels) of the display
    // whose full bounds contain pt, else those of display 0. Example: displays at x 0..1920 and
    // 1920..3840 with pt.x 2000 give display 1's usable area. If no display can be read, the
    // result is an empty rect at 0,0.
    CRect WorkArea(CPoint pt) override
    {
        int count = SDL_GetNumVideoDisplays();
        SDL_Rect best {};
        for (int i = 0; i < count; ++i) {
            SDL_Rect bounds, usable;
            if (SDL_GetDisplayBounds(i, &bounds) != 0 || SDL_GetDisplayUsableBounds(i, &usable) != 0)
                continue;
            if (i == 0)
                best = usable;
            SDL_Point p { pt.x, pt.y };
            if (SDL_PointInRect(&p, &bounds))
                best = usable;
        }
        return { best.x, best.y, best.x + best.w, best.y + best.h };
    }

    bool CursorPos(CPoint& pt) override
    {
        // Always reports success; SDL gives the global position directly.
        SDL_GetGlobalMouseState(&pt.x, &pt.y);
        return true;
    }

    void Poll(std::vector<BackendEvent>& out) override
    {
        SDL_Event e;
        // Drains the whole queue; events Translate does not map, including Wake's, are dropped
        // here.
        while (SDL_PollEvent(&e))
            Translate(e, out);
    }

    // A null event pointer leaves the event in the queue, for Poll to take.
    void Wait(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }

    void Wake() override
    {
        SDL_Event e {};
        e.type = m_wake_event;
        // SDL_PushEvent may be called from any thread, and the event ends a pending Wait.
        SDL_PushEvent(&e);
    }

    // The window handle is not used: SDL2 keeps a single input-method rectangle.
    void SetTextInputRect(HWND, CRect rc) override
    {
        SDL_Rect r { rc.left, rc.top, std::max(rc.Width(), 1), std::max(rc.Height(), 1) };
        SDL_SetTextInputRect(&r);
    }

    bool SetClipboardText(CString const& text) override { return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0; }

    CString ClipboardText() override
    {
        // SDL returns a string it allocated, empty when there is no text, and it must be released
        // with SDL_free.
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return {};
        CString text = FromUtf8(utf8);
        SDL_free(utf8);
        return text;
    }

private:
    SDL_Window* Lookup(HWND hwnd) const
    {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second;
    }

    HWND ById(Uint32 id) const
    {
        auto it = m_ids.find(id);
        return it == m_ids.end() ? nullptr : it->second;
    }

    // Converts window-relative event coordinates to screen coordinates by adding the window's
    // position; for an unknown window it falls back to the global mouse position.
    CPoint Screen(HWND hwnd, int x, int y) const
    {
        CPoint global;
        SDL_GetGlobalMouseState(&global.x, &global.y);
        if (SDL_Window* w = Lookup(hwnd)) {
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(w, &wx, &wy);
            // Prefer the event's own position; the global state may be newer.
            return { wx + x, wy + y };
        }
        return global;
    }

    // Turns one SDL event into at most one BackendEvent. Events for windows this backend did not
    // create, whose ById result is null, are dropped at the end.
    void Translate(SDL_Event const& e, std::vector<BackendEvent>& out)
    {
        using T = BackendEvent::Type;
        BackendEvent ev;
        switch (e.type) {
        case SDL_MOUSEMOTION:
            ev.type = T::MouseMove;
            ev.window = ById(e.motion.windowID);
            ev.screen = Screen(ev.window, e.motion.x, e.motion.y);
            SDL_GetGlobalMouseState(&ev.screen.x, &ev.screen.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            ev.window = ById(e.button.windowID);
            ev.screen = Screen(ev.window, e.button.x, e.button.y);
            // Right maps to 1 and middle to 2; left and any extra buttons map to 0.
            ev.button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : 0;
            break;
        case SDL_MOUSEWHEEL: {
            ev.type = T::Wheel;
            ev.window = ById(e.wheel.windowID);
            SDL_GetGlobalMouseState(&ev.screen.x, &ev.screen.y);
            // Flipped wheels are negated so positive always means away from the user; each notch
            // counts 120, so y=-2 becomes delta -240.
            int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.delta = y * 120;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            ev.window = ById(e.key.windowID);
            ev.vk = ScancodeToVk(e.key.keysym.scancode);
            // Keys with no virtual-key mapping are not reported.
            if (!ev.vk)
                return;
            break;
        case SDL_TEXTINPUT:
            ev.type = T::Text;
            ev.window = ById(e.text.windowID);
            ev.text = FromUtf8(e.text.text);
            break;
        case SDL_TEXTEDITING:
            ev.type = T::Composition;
            ev.window = ById(e.edit.windowID);
            ev.text = FromUtf8(e.edit.text);
            ev.cursor = e.edit.start;
            break;
        case SDL_TEXTEDITING_EXT:
            ev.type = T::Composition;
            ev.window = ById(e.editExt.windowID);
            ev.text = e.editExt.text ? FromUtf8(e.editExt.text) : CString {};
            ev.cursor = e.editExt.start;
            SDL_free(e.editExt.text); // the event owns its text
            break;
        case SDL_WINDOWEVENT:
            ev.window = ById(e.window.windowID);
            switch (e.window.event) {
            case SDL_WINDOWEVENT_LEAVE: ev.type = T::MouseLeave; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = T::FocusGained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = T::FocusLost; break;
            case SDL_WINDOWEVENT_CLOSE: ev.type = T::CloseRequest; break;
            case SDL_WINDOWEVENT_EXPOSED:
            // A size change is reported as Exposed, the same as a request to repaint.
            case SDL_WINDOWEVENT_SIZE_CHANGED: ev.type = T::Exposed; break;
            case SDL_WINDOWEVENT_MINIMIZED: ev.type = T::Minimized; break;
            case SDL_WINDOWEVENT_RESTORED:
            // Maximize is reported as Restored.
            case SDL_WINDOWEVENT_MAXIMIZED: ev.type = T::Restored; break;
            case SDL_WINDOWEVENT_MOVED:
                ev.type = T::Moved;
                // For a move event, data1 and data2 hold the window's new screen position.
                ev.screen = { e.window.data1, e.window.data2 };
                break;
            default: return;
            }
            break;
        default:
            return;
        }
        if (ev.window)
            out.push_back(std::move(ev));
    }

    // Both maps hold every live window; m_ids keys are SDL window ids.
    std::map<HWND, SDL_Window*> m_windows;
    std::map<Uint32, HWND> m_ids;
    // Keyed by the CursorKind value; the entries are freed in the destructor.
    std::map<int, SDL_Cursor*> m_cursors;
    // The event type from SDL_RegisterEvents, used only by Wake.
    Uint32 m_wake_event { 0 };
};

}

std::unique_ptr<Backend> MakeSdlBackend()
{
    // Without DISPLAY no X11 connection is attempted; Open also returns null if SDL_Init fails.
    if (!std::getenv("DISPLAY"))
        return nullptr;
    return SdlBackend::Open();
}

}
