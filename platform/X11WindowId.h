#pragma once

#include <string>

namespace Tessera {

// The X window id of this process's top-level window with the title
// `title` (UTF-8), found through _NET_WM_PID; 0 when there is none or no
// display. The desktop's dialogs use it to stay above the program's window.
unsigned long FindOwnX11Window(std::string const& title);

// "x11:<id in lower-case hex>" for a file chooser's parent; empty for 0.
std::string PortalParentOf(unsigned long window);

}
