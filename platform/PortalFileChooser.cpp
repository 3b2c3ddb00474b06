// The desktop's file chooser through org.freedesktop.portal.FileChooser.
#include "platform/PortalFileChooser.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace Tessera {

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooserInterface[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// The request object is this prefix, then the caller's unique name (from RequestSenderPart), then
// "/" and the handle token.
constexpr char kRequestPathPrefix[] = "/org/freedesktop/portal/desktop/request/";
// The portal may be started by the bus on the first call.
constexpr std::uint64_t kCallTimeoutUs = 25'000'000;
// While no message is waiting, whileWaiting runs after each wait of at most 50 ms.
constexpr std::uint64_t kWaitSliceUs = 50'000;
// Response codes of org.freedesktop.portal.Request.
constexpr std::uint32_t kResponseSuccess = 0;
// Glob pattern entries of a filter have kind 0.
constexpr std::uint32_t kGlobPattern = 0;

// The counter keeps tokens unique within the process, and the pid in the token separates
// processes.
std::atomic<unsigned> g_requestCounter { 0 };

// OnResponse fills this in, on the calling thread, from inside sd_bus_process.
struct Waiting {
    bool answered { false };
    PortalAnswer answer;
};

// These wrappers release the bus, messages and slots on every early return; the sd-bus unref
// functions accept null.
struct BusRef {
    sd_bus* bus { nullptr };
    ~BusRef() { sd_bus_flush_close_unref(bus); }
};
struct MessageRef {
    sd_bus_message* message { nullptr };
    ~MessageRef() { sd_bus_message_unref(message); }
};
struct SlotRef {
    sd_bus_slot* slot { nullptr };
    ~SlotRef() { sd_bus_slot_unref(slot); }
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit, so the percent decoding below leaves that '%'
    // as it is.
    return -1;
}

// The first entry of the "uris" result, or empty.
std::string ReadFirstUri(sd_bus_message* message)
{
    std::string uri;
    // The results are an a{sv} dictionary. Each entry is entered, its key is read, and only the
    // "uris" variant is opened.
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0)
        return uri;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        char const* key = nullptr;
        if (sd_bus_message_read(message, "s", &key) < 0)
            break;
        if (std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(message, 'v', "as") > 0) {
            char** uris = nullptr;
            // Only the first URI is kept. The returned string array is allocated, so each string
            // and the array itself are freed.
            if (sd_bus_message_read_strv(message, &uris) >= 0 && uris && uris[0] && uri.empty())
                uri = uris[0];
            for (char** at = uris; at && *at; ++at)
                free(*at);
            free(uris);
            sd_bus_message_exit_container(message);
        } else {
            // Values of other keys are skipped, so the next entry can be entered.
            sd_bus_message_skip(message, "v");
        }
        sd_bus_message_exit_container(message);
    }
    sd_bus_message_exit_container(message);
    return uri;
}

int OnResponse(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    auto& waiting = *static_cast<Waiting*>(userdata);
    // The default is not kResponseSuccess, so an unreadable code ends as Cancelled.
    std::uint32_t code = 2;
    if (sd_bus_message_read(message, "u", &code) < 0)
        code = 2;
    waiting.answered = true;
    // Cancelled is set first: a success with no usable file URI also counts as Cancelled.
    waiting.answer.outcome = PortalAnswer::Outcome::Cancelled;
    if (code == kResponseSuccess) {
        std::string path = PathOfFileUri(ReadFirstUri(message));
        if (!path.empty())
            waiting.answer = { PortalAnswer::Outcome::Chosen, path };
    }
    return 0;
}

int AppendFilter(sd_bus_message* m, PortalFilter const& filter)
{
    // A filter is a struct of its label and an array of (kind, pattern) pairs.
    int r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0)
        r = sd_bus_message_append(m, "s", filter.label.c_str());
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(us)");
    for (auto const& glob : filter.globs) {
        if (r >= 0)
            r = sd_bus_message_append(m, "(us)", kGlobPattern, glob.c_str());
    }
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    // This closes the pattern array and then the struct; on an error the code is returned without
    // closing.
    return r >= 0 ? sd_bus_message_close_container(m) : r;
}

int AppendFilters(sd_bus_message* m, std::vector<PortalFilter> const& filters)
{
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0)
        r = sd_bus_message_append(m, "s", "filters");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(sa(us))");
    for (auto const& filter : filters) {
        if (r >= 0)
            r = AppendFilter(m, filter);
    }
    // The three closes end the array, the variant and the dict entry, in that order.
    for (int i = 0; i < 3 && r >= 0; ++i)
        r = sd_bus_message_close_container(m);
    return r;
}

// current_folder is a NUL-terminated byte string.
int AppendFolder(sd_bus_message* m, std::string const& folder)
{
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0)
        r = sd_bus_message_append(m, "s", "current_folder");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'v', "ay");
    if (r >= 0)
        r = sd_bus_message_append_array(m, 'y', folder.c_str(), folder.size() + 1);
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    return r >= 0 ? sd_bus_message_close_container(m) : r;
}

int BuildCall(sd_bus_message* m, PortalRequest const& request, std::string const& token)
{
    int r = sd_bus_message_append(m, "ss", request.parentWindow.c_str(), request.title.c_str());
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "{sv}");
    // The handle_token makes the request path predictable, so the Response match can be set up
    // before the call is made.
    if (r >= 0)
        r = sd_bus_message_append(m, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0)
        r = sd_bus_message_append(m, "{sv}", "modal", "b", 1);
    if (r >= 0 && !request.filters.empty())
        r = AppendFilters(m, request.filters);
    // current_name is only sent for a save dialog.
    if (r >= 0 && request.save && !request.currentName.empty())
        r = sd_bus_message_append(m, "{sv}", "current_name", "s", request.currentName.c_str());
    if (r >= 0 && !request.currentFolder.empty())
        r = AppendFolder(m, request.currentFolder);
    return r >= 0 ? sd_bus_message_close_container(m) : r;
}

}

std::string RequestSenderPart(std::string const& uniqueName)
{
    // Example: ":1.42" becomes "1_42".
    std::string part = uniqueName.starts_with(':') ? uniqueName.substr(1) : uniqueName;
    for (char& c : part) {
        if (c == '.')
            c = '_';
    }
    return part;
}

std::string PathOfFileUri(std::string const& uri)
{
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme))
        return {};
    std::string rest = uri.substr(kScheme.size());
    if (rest.starts_with("localhost/"))
        rest.erase(0, std::strlen("localhost"));
    if (!rest.starts_with('/'))
        return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // "%20" becomes a space. A '%' without two hex digits after it (i + 2 must be inside the
        // text) is copied literally.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // A decoded NUL, as from "%00", makes the whole path empty.
    return path.find('\0') == std::string::npos ? path : std::string {};
}

PortalAnswer AskPortalFileChooser(PortalRequest const& request, std::function<void()> const& whileWaiting)
{
    // The bus is declared first, so it is destroyed last, after the slots and messages that refer
    // to it.
    BusRef bus;
    // Every failure before an answer returns a default-constructed PortalAnswer.
    if (sd_bus_open_user(&bus.bus) < 0)
        return {};
    char const* unique = nullptr;
    if (sd_bus_get_unique_name(bus.bus, &unique) < 0 || !unique)
        return {};
    // Example token: pid 1234 on its first request gives "tessera1234_1".
    std::string token = "tessera" + std::to_string(getpid()) + "_" + std::to_string(++g_requestCounter);
    std::string handle = kRequestPathPrefix + RequestSenderPart(unique) + "/" + token;

    Waiting waiting;
    SlotRef subscription;
    // The match is registered before the call, so a Response that follows the reply closely is not
    // lost.
    if (sd_bus_match_signal(bus.bus, &subscription.slot, nullptr, handle.c_str(), kRequestInterface, "Response",
            OnResponse, &waiting)
        < 0)
        return {};

    MessageRef call;
    if (sd_bus_message_new_method_call(bus.bus, &call.message, kPortalService, kPortalPath, kChooserInterface,
            request.save ? "SaveFile" : "OpenFile")
            < 0
        || BuildCall(call.message, request, token) < 0)
        return {};
    sd_bus_error error = SD_BUS_ERROR_NULL;
    MessageRef reply;
    // The call blocks for up to kCallTimeoutUs. A Response that arrives meanwhile stays queued for
    // sd_bus_process.
    int r = sd_bus_call(bus.bus, call.message, kCallTimeoutUs, &error, &reply.message);
    sd_bus_error_free(&error);
    if (r < 0)
        return {};
    char const* returned = nullptr;
    SlotRef moved;
    // Portals older than the handle_token convention answer on a path of their own.
    if (sd_bus_message_read(reply.message, "o", &returned) >= 0 && returned && handle != returned) {
        // Both subscriptions point at the same Waiting, so an answer on either path ends the loop.
        if (sd_bus_match_signal(bus.bus, &moved.slot, nullptr, returned, kRequestInterface, "Response", OnResponse,
                &waiting)
            < 0)
            return {};
    }
    while (!waiting.answered) {
        r = sd_bus_process(bus.bus, nullptr);
        if (r < 0)
            return {};
        // A positive result may mean more queued work, so processing repeats before any wait.
        if (r > 0)
            continue;
        // whileWaiting runs after each wait, whether it ended by timeout or because data arrived.
        if (sd_bus_wait(bus.bus, kWaitSliceUs) < 0)
            return {};
        if (whileWaiting)
            whileWaiting();
    }
    return waiting.answer;
}

}
