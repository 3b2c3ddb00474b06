/*
 * Logs each X protocol error to standard error with its request code, resource id and text, then
 * returns so the process continues.
 */
#include "platform/XErrorLog.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace Tessera {

namespace {

int LogXError(Display* display, XErrorEvent* error)
{
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tessera: X request %d failed on resource 0x%lx: %s\n", error->request_code,
        static_cast<unsigned long>(error->resourceid), text);
    return 0;
}

}

void InstallXErrorLog() { XSetErrorHandler(LogXError); }

}
