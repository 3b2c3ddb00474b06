/*
 * Finds this process's top-level X window by its title over a connection opened only for the
 * search, and formats a window id as a portal parent. Search walks the tree from the root two
 * levels deep and takes the first window whose _NET_WM_PID is getpid and whose name equals the
 * title.
 */
#include "platform/X11WindowId.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <unistd.h>

namespace Tessera {

namespace {

// Window managers put the program's window into a frame: its id is one
// level below the root's children.
constexpr int kSearchDepth = 2;

bool HasOwnPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool own = false;
    // Xlib returns format-32 properties as an array of long, so the one CARDINAL is read through
    // unsigned long whatever the platform's width.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        own = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == getpid();
    if (data)
        XFree(data);
    return own;
}

bool HasTitle(Display* display, Window window, std::string const& title)
{
    XTextProperty text {};
    bool same = false;
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    // WM_NAME is tried only when _NET_WM_NAME cannot be read; a _NET_WM_NAME that differs from the
    // title is a mismatch.
    if (XGetTextProperty(display, window, &text, netName) && text.value) {
        same = title == reinterpret_cast<char const*>(text.value);
        XFree(text.value);
        text.value = nullptr;
    } else if (XGetTextProperty(display, window, &text, XA_WM_NAME) && text.value) {
        same = title == reinterpret_cast<char const*>(text.value);
        XFree(text.value);
    }
    return same;
}

Window Search(Display* display, Window parent, std::string const& title, Atom pidAtom, int depth)
{
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (HasOwnPid(display, children[i], pidAtom) && HasTitle(display, children[i], title))
            found = children[i];
        else if (depth > 1)
            found = Search(display, children[i], title, pidAtom, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

}

unsigned long FindOwnX11Window(std::string const& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window found = Search(display, DefaultRootWindow(display), title, pidAtom, kSearchDepth);
    // The id names the window on the server, so it stays usable after this connection closes.
    XCloseDisplay(display);
    return found;
}

std::string PortalParentOf(unsigned long window)
{
    if (window == 0)
        return {};
    char text[32];
    // For example 0x2a00005 gives "x11:2a00005"; 32 bytes hold "x11:", the 16 hex digits of a
    // 64-bit id and the terminator.
    std::snprintf(text, sizeof text, "x11:%lx", window);
    return text;
}

}
