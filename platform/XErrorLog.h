#pragma once

namespace Tessera {

// Replaces Xlib's default error handler, which ends the process, with one
// that logs the error and carries on. The program's X connections (the
// clipboard, the keyboard grab, the window system) talk to other clients'
// windows, and any of those may vanish between a request and its answer: a
// paste from a program that has just quit must not end Tessera. Call it once
// at start, before the window system opens its connection, so that the
// window system's own handler chains to this one. Connection loss still ends
// the process (Xlib's I/O error path).
void InstallXErrorLog();

}
