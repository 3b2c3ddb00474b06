// An X request that fails because another client's window is gone (a paste
// from a program that has just quit) is logged; it does not end the process.
#include "platform/XErrorLog.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tessera;

namespace {

// In a child process: answers a selection request of a window that no longer
// exists, as the clipboard does, then exits with 0 if it is still running.
int AnswerAVanishedWindow(bool installLog)
{
    pid_t const child = fork();
    if (child == 0) {
        if (installLog)
            InstallXErrorLog();
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            _exit(3);
        Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, gone);
        XSelectionEvent reply {};
        reply.type = SelectionNotify;
        reply.requestor = gone;
        XSendEvent(display, gone, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XSync(display, False);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

TEST(XErrorLog, AFailedRequestToAVanishedWindowDoesNotEndTheProgram)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X server";
    // Without the log Xlib's default handler ends the process with 1.
    ASSERT_EQ(AnswerAVanishedWindow(false), 1);
    EXPECT_EQ(AnswerAVanishedWindow(true), 0);
}
