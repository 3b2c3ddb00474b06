// A scripted desktop file chooser on a test bus: owns
// org.freedesktop.portal.Desktop with the FileChooser interface and reports
// every request on standard output, one line each:
//
//   ready
//   request <OpenFile|SaveFile> parent=<parent> title=<title> filters=<label:glob,glob;...> folder=<folder> name=<name>
//
// Lines on standard input answer the newest request:
//
//   choose <path>     the user chose the file (response 0, its file URI)
//   cancel            the Cancel button (response 1)
//   escape            Escape or the dialog closed (response 2)
//
// The answer to each is "answered". End of input ends the program.

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";

// Answers always go to this newest path, so a request made earlier and still open gets no Response
// once another one arrives.
std::string g_request; // the newest request path

void Say(std::string const& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string FileUri(std::string const& path)
{
    std::string uri = "file://";
    char const* keep = "/-_.~";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr(keep, c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// Turns the filters variant, of type a(sa(us)), into "label:glob,glob;" per filter, dropping each
// pattern's kind number; [("Images",[(0,"*.png"),(0,"*.jpg")])] gives "Images:*.png,*.jpg;". When
// the variant cannot be entered, the text stays empty.
std::string ReadFilters(sd_bus_message* m)
{
    std::string text;
    if (sd_bus_message_enter_container(m, 'v', "a(sa(us))") <= 0)
        return text;
    sd_bus_message_enter_container(m, 'a', "(sa(us))");
    while (sd_bus_message_enter_container(m, 'r', "sa(us)") > 0) {
        char const* label = nullptr;
        sd_bus_message_read(m, "s", &label);
        text += std::string(label) + ":";
        sd_bus_message_enter_container(m, 'a', "(us)");
        std::uint32_t kind = 0;
        char const* glob = nullptr;
        bool first = true;
        while (sd_bus_message_read(m, "(us)", &kind, &glob) > 0) {
            text += (first ? "" : ",") + std::string(glob);
            first = false;
        }
        // The first exit leaves the (us) array and the second leaves the filter's struct, so the
        // loop's next enter finds the following filter.
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
        text += ";";
    }
    // Leaves the outer array and then the variant, so the caller can close the dict entry that
    // held them.
    sd_bus_message_exit_container(m);
    sd_bus_message_exit_container(m);
    return text;
}

// OpenFile and SaveFile both land here; the member name in the reported line tells them apart.
// Parent and title come first, then the options dictionary.
int Choose(sd_bus_message* message, void*, sd_bus_error*)
{
    char const* parent = nullptr;
    char const* title = nullptr;
    if (sd_bus_message_read(message, "ss", &parent, &title) < 0)
        return -EINVAL;
    std::string token, filters, folder, name;
    sd_bus_message_enter_container(message, 'a', "{sv}");
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        char const* key = nullptr;
        sd_bus_message_read(message, "s", &key);
        std::string option = key;
        char const* text = nullptr;
        if (option == "handle_token" || option == "current_name") {
            sd_bus_message_read(message, "v", "s", &text);
            (option == "handle_token" ? token : name) = text;
        } else if (option == "filters") {
            filters = ReadFilters(message);
        } else if (option == "current_folder") {
            void const* bytes = nullptr;
            size_t size = 0;
            sd_bus_message_enter_container(message, 'v', "ay");
            sd_bus_message_read_array(message, 'y', &bytes, &size);
            // The folder comes as a byte array that may end in a NUL; a final NUL is dropped, so
            // "/home\0" of size 6 gives "/home".
            folder.assign(static_cast<char const*>(bytes), size && static_cast<char const*>(bytes)[size - 1] == 0 ? size - 1 : size);
            sd_bus_message_exit_container(message);
        } else {
            // Options not listed here are skipped whole, so the next dict entry is read from the
            // right place.
            sd_bus_message_skip(message, "v");
        }
        sd_bus_message_exit_container(message);
    }
    // The sender's unique name, for example ":1.42", loses its colon and has its dots replaced,
    // giving "1_42". The request path is then ".../request/1_42/<token>", built from the caller's
    // name and its handle_token.
    std::string sender = sd_bus_message_get_sender(message) + 1;
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }
    g_request = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    Say(std::string("request ") + sd_bus_message_get_member(message) + " parent=" + parent + " title=" + title
        + " filters=" + filters + " folder=" + folder + " name=" + name);
    return sd_bus_reply_method_return(message, "o", g_request.c_str());
}

sd_bus_vtable const kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", Choose, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", Choose, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

void Answer(sd_bus* bus, std::uint32_t code, std::string const& path)
{
    sd_bus_message* signal = nullptr;
    int r = sd_bus_message_new_signal(bus, &signal, g_request.c_str(), "org.freedesktop.portal.Request", "Response");
    if (r >= 0)
        r = sd_bus_message_append(signal, "u", code);
    if (r >= 0 && code == 0)
        r = sd_bus_message_append(signal, "a{sv}", 1, "uris", "as", 1, FileUri(path).c_str());
    else if (r >= 0)
        r = sd_bus_message_append(signal, "a{sv}", 0);
    if (r >= 0)
        r = sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    Say(r >= 0 ? "answered" : "answer-failed");
}

void Command(sd_bus* bus, std::string const& line)
{
    // "choose " is seven characters, so the remainder is the path; any other line is ignored and
    // gets no reply on standard output.
    if (line.starts_with("choose "))
        Answer(bus, 0, line.substr(7));
    else if (line == "cancel")
        Answer(bus, 1, "");
    else if (line == "escape")
        Answer(bus, 2, "");
}

}

int main()
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "fake-portal: no session bus\n");
        return 1;
    }
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
            kVtable, nullptr)
            < 0
        || sd_bus_request_name(bus, kService, 0) < 0) {
        std::fprintf(stderr, "fake-portal: cannot own %s\n", kService);
        return 1;
    }
    Say("ready");
    std::string input;
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        pollfd fds[2] = { { sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0 }, { 0, POLLIN, 0 } };
        if (poll(fds, 2, 200) < 0)
            continue;
        // With nothing on standard input the loop goes back to the bus; the 200 ms timeout keeps
        // bus work going even when no line comes.
        if (!(fds[1].revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[4096];
        ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0)
            break;
        // Input is collected because one read may hold part of a line or several lines.
        input.append(buffer, static_cast<size_t>(got));
        // Runs each complete line and removes it with its newline; a trailing partial line waits
        // for more input and is never run if input ends first.
        for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1))
            Command(bus, input.substr(0, end));
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
