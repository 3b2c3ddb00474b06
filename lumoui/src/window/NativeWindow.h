#pragma once

#include "window/Backend.h"

#include <lumoui/Image.h>
#include <lumoui/Types.h>

#include <vector>

namespace LumoUI {

class MWindow;

// Window-system record of one top-level window. Fields are touched on the
// window thread only, except the update region (WindowSystem's lock).
struct NativeWindow {
    MWindow* object { nullptr };
    HWND owner { nullptr };
    CString title;
    unsigned style { 0 };
    unsigned ex_style { 0 };
    CRect rect; // screen coordinates; the client area is the whole window
    bool visible { false };
    bool alive { true };
    bool track_leave { false };
    CRect invalid; // guarded by WindowSystem's lock
    uint32_t last_paint { 0 };
    bool painted_once { false };
    // Shown before its first frame was drawn: the desktop window is mapped
    // together with that frame, so it appears once, complete, where it belongs.
    bool map_pending { false };
    bool activate_on_map { false };
    // Modal windows this one owns that are running now; while one runs, input
    // for this (disabled) window is dropped.
    int modal_depth { 0 };
    // Clicks that came while the window was disabled without a modal window
    // (the program was busy); delivered in order once it is enabled again.
    struct HeldInput {
        BackendEvent event;
        uint32_t time;
    };
    std::vector<HeldInput> held_input;
    MImage frame; // the pixels last presented
    CString composition; // an input method's uncommitted text
    int composition_cursor { 0 };
    CRect text_input_rect; // client coordinates, where the candidates go

    struct Timer {
        unsigned id;
        unsigned period;
        uint32_t due;
    };
    std::vector<Timer> timers;
};

}
