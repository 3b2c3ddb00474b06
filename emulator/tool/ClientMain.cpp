/*
 * Command-line front end of the emulator: main hands a leading "daemon" argument to run_daemon and
 * everything else to run_client. run_client connects a LineChannel to the daemon's socket, sends
 * one request line and reads the answer. In an answer, lines starting with "= " carry data, a line
 * starting with "ok" ends a good answer, and any other line is an error. For "press", the key the
 * daemon names is then typed on the X display through XTest.
 */
#include "emulator/daemon/Control.h"
#include "emulator/tool/DaemonMain.h"
#include "emulator/wire/LineChannel.h"
#include "emulator/wire/SocketPath.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Tessera::Emulator {

namespace {

// Usage goes to stderr so it never mixes with answer output on stdout; the command list is
// appended from control_help().
void usage()
{
    std::fprintf(stderr, "usage: tessera-emulator daemon [options]   (see tessera-emulator daemon --help)\n"
                         "       tessera-emulator [--socket PATH] <command>\n"
                         "       tessera-emulator watch               print device arrivals and removals\n"
                         "       tessera-emulator list                print the emulated HID interfaces\n"
                         "       tessera-emulator ping                succeed once the daemon answers\n"
                         "commands:\n%s",
        control_help().c_str());
}

// Reads answer lines until one ends the answer. Each "= " data line is printed without its
// two-character prefix, and "ok" returns 0. Any other line is shown as an error, with its first
// four characters dropped when it is longer than four, and returns 1. A connection closed before
// either also returns 1.
int print_answer(LineChannel& channel)
{
    while (auto line = channel.read_line()) {
        if (line->rfind("= ", 0) == 0) {
            std::printf("%s\n", line->c_str() + 2);
            continue;
        }
        if (line->rfind("ok", 0) == 0)
            return 0;
        std::fprintf(stderr, "tessera-emulator: %s\n", line->size() > 4 ? line->c_str() + 4 : line->c_str());
        return 1;
    }
    std::fprintf(stderr, "tessera-emulator: the daemon closed the connection\n");
    return 1;
}

// The answer's "press USAGE EVDEV" line, sent to $DISPLAY as a keyboard's
// key: press and release of the X key code (the kernel's code plus 8).
int send_press(LineChannel& channel)
{
    // Holds the rest of the last "= press " line seen; a later one replaces an earlier one.
    std::string pressed;
    while (auto line = channel.read_line()) {
        if (line->rfind("= press ", 0) == 0) {
            pressed = line->substr(8);
            continue;
        }
        if (line->rfind("ok", 0) == 0)
            break;
        std::fprintf(stderr, "tessera-emulator: %s\n", line->size() > 4 ? line->c_str() + 4 : line->c_str());
        return 1;
    }
    // Parses two decimal numbers: "= press 4 30" gives usage 4 and evdev 30. A missing or
    // unparsable evdev number leaves 0, which counts as no key.
    int usage = 0;
    unsigned evdev = 0;
    std::istringstream(pressed) >> usage >> evdev;
    if (evdev == 0) {
        std::fprintf(stderr, "tessera-emulator: the daemon named no key to press\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tessera-emulator: cannot open the display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    // X key codes are the kernel's codes offset by 8, so evdev 30 becomes X key code 38. A press
    // and a release are both sent so the key does not stay down.
    unsigned const keycode = evdev + 8;
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    // XSync waits until the server has processed both fake events before the connection is closed.
    XSync(display, False);
    XCloseDisplay(display);
    std::printf("pressed usage 0x%02X (X key code %u)\n", static_cast<unsigned>(usage), keycode);
    return 0;
}

}

int run_client(std::vector<std::string> const& all)
{
    // Element 0 is the program name.
    std::vector<std::string> words(all.begin() + 1, all.end());
    std::string socket = default_socket_path();
    // --socket PATH is recognised only as the first two words; anywhere later it is passed on as
    // part of the command.
    if (words.size() >= 2 && words[0] == "--socket") {
        socket = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || words[0] == "--help" || words[0] == "help") {
        usage();
        // A bare invocation exits with 2, an explicit help request with 0.
        return words.empty() ? 2 : 0;
    }
    std::string error;
    auto channel = LineChannel::connect(socket, error);
    if (!channel) {
        std::fprintf(stderr, "tessera-emulator: %s\n", error.c_str());
        return 1;
    }
    if (words[0] == "watch") {
        channel->send_line("watch");
        // Prints every line the daemon sends until it closes the connection, flushing each one so
        // a reader on a pipe sees it at once; the exit status is then 0.
        while (auto line = channel->read_line()) {
            std::printf("%s\n", line->c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    if (words[0] == "list") {
        channel->send_line("enumerate");
        return print_answer(*channel);
    }
    if (words[0] == "ping") {
        channel->send_line("hello");
        return print_answer(*channel);
    }
    // The daemon may run in another folder: a PNG file name is made absolute here.
    if (words[0] == "render" && words.size() >= 2)
        words[1] = std::filesystem::absolute(words[1]).string();
    // Any other command goes to the daemon as "ctl" plus the words joined by single spaces, e.g.
    // render out.png becomes "ctl render /current/dir/out.png".
    std::string request = "ctl";
    for (auto const& word : words)
        request += " " + word;
    channel->send_line(request);
    // press needs its own reader because the answer names a key that is typed here instead of
    // printed.
    if (words[0] == "press")
        return send_press(*channel);
    return print_answer(*channel);
}

}

int main(int argc, char** argv)
{
    // A first argument "daemon" runs the daemon with the list starting at that word; anything else
    // is a client call.
    std::vector<std::string> args(argv, argv + argc);
    if (args.size() >= 2 && args[1] == "daemon")
        return Tessera::Emulator::run_daemon(std::vector<std::string>(args.begin() + 1, args.end()));
    return Tessera::Emulator::run_client(args);
}
