/*
 * Turns one control command, already split into words, into a call on the emulator's DeviceHub and
 * returns a ControlResult with either output lines or an error. run_control first takes any
 * "--keyboard N" option out of the words, then dispatches on the first word. Each subcommand
 * checks its own word count before touching the hub. Hub calls report failure through a bool plus
 * an error string, and from() turns that pair into a result. The render and press commands read a
 * copy of one keyboard's state and model from the hub, then work on that copy outside the hub.
 */
#include "emulator/daemon/Control.h"

#include "emulator/daemon/LedRenderer.h"
#include "emulator/firmware/KeyPress.h"

#include <algorithm>
#include <charconv>

namespace Tessera::Emulator {

namespace {

// The whole text must be a decimal int: "12" gives 12, while "12x", "" and out-of-range values
// give nullopt.
std::optional<int> parse_int(std::string const& text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

ControlResult failure(std::string error)
{
    ControlResult result;
    result.ok = false;
    result.error = std::move(error);
    return result;
}

// A default ControlResult stands for success; the error text is used only when ok is false.
ControlResult from(bool ok, std::string const& error)
{
    return ok ? ControlResult {} : failure(error);
}

// Removes "--keyboard N" from the words; the keyboard number, 0 by default, -1 if malformed.
int take_keyboard(std::vector<std::string>& words)
{
    // Only the first "--keyboard" is taken; any later one stays in the words and makes the command
    // malformed.
    auto at = std::find(words.begin(), words.end(), "--keyboard");
    if (at == words.end())
        return 0;
    // A trailing "--keyboard" with no number is left in place, which is harmless because the
    // caller rejects -1 at once.
    if (at + 1 == words.end())
        return -1;
    auto number = parse_int(*(at + 1));
    // The pair is erased even when the number is malformed, so the command words shift back into
    // place either way.
    words.erase(at, at + 2);
    return number.value_or(-1);
}

// `plugged` picks plug or unplug, and words[1] picks the link; the unrelated device ignores the
// keyboard number.
ControlResult plug(DeviceHub& hub, int keyboard, std::vector<std::string> const& words, bool plugged)
{
    if (words.size() != 2)
        return failure("usage: plug|unplug cable|receiver|unrelated|bluetooth");
    std::string error;
    auto const& what = words[1];
    if (what == "cable")
        return from(hub.plug(keyboard, Link::Cable, plugged, error), error);
    if (what == "receiver")
        return from(hub.plug(keyboard, Link::Receiver, plugged, error), error);
    // plug_unrelated takes no error string, so `error` stays empty and the call always succeeds.
    if (what == "unrelated")
        return from(hub.plug_unrelated(plugged), error);
    if (what == "bluetooth")
        return from(hub.plug_bluetooth(keyboard, plugged, error), error);
    return failure("unknown connection: " + what);
}

// The hub's current faults are copied first, so setting one kind of fault keeps the others as they
// were.
ControlResult fault(DeviceHub& hub, std::vector<std::string> const& words)
{
    Faults faults = hub.faults();
    if (words.size() == 2 && words[1] == "clear") {
        hub.set_faults({});
        return {};
    }
    if (words.size() != 3)
        return failure("usage: fault fail-writes N | drop-replies N|all | delay-replies MS | clear");
    // "all" becomes -1. The next check allows -1 only for drop-replies, where the hub reads any
    // non-zero count as dropping and only decrements positive counts, so -1 drops replies for
    // good.
    auto value = words[2] == "all" ? std::optional<int>(-1) : parse_int(words[2]);
    // For example, "fault fail-writes -1" fails here, and so does "fault drop-replies -2".
    if (!value || (*value < 0 && words[1] != "drop-replies") || *value < -1)
        return failure("bad number: " + words[2]);
    // The reply delay is capped at 60000 ms, so "delay-replies 90000" is stored as 60000.
    if (words[1] == "fail-writes")
        faults.failWrites = *value;
    else if (words[1] == "drop-replies")
        faults.dropReplies = *value;
    else if (words[1] == "delay-replies")
        faults.delayMs = std::min(*value, 60000);
    else
        return failure("unknown fault: " + words[1]);
    hub.set_faults(faults);
    return {};
}

// With no link word, link stays empty and the hub sends the report on every plugged link of the
// keyboard.
ControlResult status_report(DeviceHub& hub, int keyboard, std::vector<std::string> const& words)
{
    std::optional<Link> link;
    if (words.size() == 2 && words[1] == "cable")
        link = Link::Cable;
    else if (words.size() == 2 && words[1] == "receiver")
        link = Link::Receiver;
    else if (words.size() != 1)
        return failure("usage: status-report [cable|receiver]");
    std::string error;
    return from(hub.send_status(keyboard, link, error), error);
}

// Any arguments other than "clear" are ignored, and the trace is listed one formatted entry per
// line.
ControlResult trace(DeviceHub& hub, std::vector<std::string> const& words)
{
    if (words.size() == 2 && words[1] == "clear") {
        hub.clear_trace();
        return {};
    }
    ControlResult result;
    for (auto const& entry : hub.trace())
        result.lines.push_back(ReportTrace::format(entry));
    return result;
}

ControlResult render(ControlContext const& context, int keyboard, std::vector<std::string> const& words)
{
    auto& hub = context.hub;
    // Only an absolute path is accepted, checked by its leading '/'.
    if (words.size() != 2 || words[1].empty() || words[1][0] != '/')
        return failure("usage: render /absolute/file.png");
    auto state = hub.keyboard_state(keyboard);
    auto model = hub.keyboard_model(keyboard);
    if (!state || !model)
        return failure("no keyboard " + std::to_string(keyboard));
    std::optional<KeyLayout> layout;
    // The layout file is named after the model's deviceInfo, for example
    // "<layoutFolder>/<deviceInfo>.xml". When the folder or deviceInfo is empty, the keyboard is
    // drawn without a layout.
    if (!context.layoutFolder.empty() && !model->deviceInfo.empty())
        layout = load_key_layout(context.layoutFolder / (model->deviceInfo + ".xml"));
    std::string error;
    return from(render_keyboard_png(*model, *state, layout, words[1], error), error);
}

// "press KEY [--fn]": what the key sends now, as "= press USAGE EVDEV"; the
// tool hands it to the display.
ControlResult press(DeviceHub& hub, int keyboard, std::vector<std::string> words)
{
    auto fn = std::find(words.begin(), words.end(), "--fn");
    // Layer 1 is the base layer and layer 2 the Fn layer; "--fn" may appear anywhere in the words.
    int const layer = fn == words.end() ? 1 : 2;
    if (fn != words.end())
        words.erase(fn);
    if (words.size() != 2)
        return failure("usage: press KEY_CODE [--fn]");
    std::string const& text = words[1];
    // A "0x" or "0X" prefix switches parsing to base 16: "0x1A" gives 26, just as "26" does.
    bool const hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    int key = -1;
    char const* begin = text.data() + (hexadecimal ? 2 : 0);
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), key, hexadecimal ? 16 : 10);
    // The whole text must be consumed and the code must lie in 1..255, so "0", "256" and "0x" are
    // all rejected.
    if (error != std::errc() || end != text.data() + text.size() || key < 1 || key > 0xFF)
        return failure("bad key code: " + words[1]);
    auto state = hub.keyboard_state(keyboard);
    auto model = hub.keyboard_model(keyboard);
    if (!state || !model)
        return failure("no keyboard " + std::to_string(keyboard));
    // The key map is read from a copy of the keyboard state, so pressing a key here does not
    // change the hub.
    KeyPressResult const sent = key_press(*state, model->deviceType, layer, key);
    if (!sent.usage)
        return failure(sent.error);
    ControlResult result;
    // The output line gives the usage code followed by the evdev code for that usage.
    result.lines.push_back("press " + std::to_string(*sent.usage) + " " + std::to_string(evdev_code_of_usage(*sent.usage)));
    return result;
}

}

// The help text describes the command words that run_control accepts.
std::string control_help()
{
    return "plug cable|receiver|unrelated|bluetooth   connect an emulated device\n"
           "unplug cable|receiver|unrelated|bluetooth disconnect it\n"
           "power on|off                              switch the keyboard on or off behind its receiver\n"
           "battery N                                 set the battery level in percent\n"
           "status-report [cable|receiver]            send an unsolicited status report\n"
           "fault fail-writes N                       fail the next N writes and feature reports\n"
           "fault drop-replies N|all                  lose the next N replies (all: stop answering)\n"
           "fault delay-replies MS                    answer MS milliseconds late\n"
           "fault clear                               remove every fault\n"
           "dump                                      print the emulator's state as JSON\n"
           "render FILE.png                           draw the LEDs and the key map\n"
           "trace [clear]                             print (or clear) the received-report trace\n"
           "press KEY_CODE [--fn]                     press and release a key: the key its key map holds\n"
           "                                          (base layer, or Fn layer) goes to $DISPLAY through XTest\n"
           "stop                                      stop the daemon\n"
           "Add --keyboard N to address another emulated keyboard (default 0).\n";
}

// `words` is taken by value because take_keyboard edits it.
ControlResult run_control(ControlContext const& context, std::vector<std::string> words)
{
    auto& hub = context.hub;
    // The keyboard number is not range-checked here; the hub rejects a number that has no
    // keyboard.
    int keyboard = take_keyboard(words);
    if (keyboard < 0)
        return failure("bad --keyboard number");
    if (words.empty())
        return failure("no command");
    auto const& command = words[0];
    std::string error;
    if (command == "plug" || command == "unplug")
        return plug(hub, keyboard, words, command == "plug");
    // A "power" or "battery" command with the wrong argument count falls through to the
    // unknown-or-malformed error at the end.
    if (command == "power" && words.size() == 2 && (words[1] == "on" || words[1] == "off"))
        return from(hub.set_powered(keyboard, words[1] == "on", error), error);
    if (command == "battery" && words.size() == 2) {
        auto level = parse_int(words[1]);
        if (!level)
            return failure("bad battery level: " + words[1]);
        return from(hub.set_battery(keyboard, *level, error), error);
    }
    if (command == "status-report")
        return status_report(hub, keyboard, words);
    if (command == "fault")
        return fault(hub, words);
    if (command == "dump") {
        ControlResult result;
        result.lines.push_back(hub.state_json());
        return result;
    }
    if (command == "trace")
        return trace(hub, words);
    if (command == "render")
        return render(context, keyboard, words);
    if (command == "press")
        return press(hub, keyboard, words);
    // "stop" only asks the owner to stop through the callback, when one is set; the hub itself is
    // not stopped here.
    if (command == "stop") {
        if (context.requestStop)
            context.requestStop();
        return {};
    }
    return failure("unknown or malformed command: " + command);
}

}
