#pragma once

struct SDL_Window;

namespace LumoUI {

// Gives the SDL window an empty input region on X11: the desktop hands the
// pointer (moves, presses, entering and leaving) to the window beneath it.
// Does nothing under another video driver.
void PassPointerThrough(SDL_Window* window);

}
