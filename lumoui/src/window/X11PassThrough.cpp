// Kept apart from the SDL backend: the X11 headers define macros (None,
// Status, Bool) that must not reach other code.
#include "window/X11PassThrough.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace LumoUI {

void PassPointerThrough(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XShapeCombineRectangles(info.info.x11.display, info.info.x11.window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(info.info.x11.display);
}

}
