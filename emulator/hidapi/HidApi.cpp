// The hidapi 0.13 C interface, served by the keyboard emulator daemon instead of the kernel.
// Every opened device has its own connection to the daemon, so handles never wait for each
// other; hidapi's own rule (one thread per handle at a time) applies as usual.
// The daemon is waited for only as long as a real device would be: a read for its own
// time-out (plus kDaemonGrace), everything else for kRequestWait. A daemon that does not
// answer in time (frozen, stopped) looks like a keyboard that stays silent: reads give
// nothing, writes fail. Its late answers are skipped once they come.
#include "emulator/wire/Bytes.h"
#include "emulator/wire/InterfaceRecord.h"
#include "emulator/wire/LineChannel.h"
#include "emulator/wire/SocketPath.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Tessera::Emulator;

// Per-handle state behind hid_device. channel is this handle's own connection to the daemon.
// unanswered persists between calls, so the next request can skip an answer that arrived after its
// request timed out. info is built on the first hid_get_device_info call and freed in hid_close.
struct hid_device_ {
    LineChannel channel;
    int unanswered { 0 }; // requests whose answers did not come in time
    bool nonblocking { false };
    InterfaceRecord record;
    std::wstring lastError;
    hid_device_info* info { nullptr };
};

namespace {

// Error text for calls that have no device: enumerate, open, or a null handle. It is kept per
// thread.
thread_local std::wstring t_globalError;

std::wstring widen(std::string const& text)
{
    // UTF-8 to one code point per wchar_t.
    std::wstring wide;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: under 0x80 none, under 0xE0 one,
        // under 0xF0 two, otherwise three.
        int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        // Only the payload bits of the lead byte are kept.
        wchar_t code = extra == 0 ? byte : extra == 1 ? (byte & 0x1F) : extra == 2 ? (byte & 0x0F) : (byte & 0x07);
        ++i;
        // Each continuation byte adds 6 bits. For "é" (C3 A9): 0x03 << 6 | 0x29 = 0xE9. A sequence
        // cut off by the end of the text keeps the bits gathered so far.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        wide.push_back(code);
    }
    return wide;
}

// A null device sends the message to the calling thread's global error.
void set_error(hid_device* device, std::string const& text)
{
    (device ? device->lastError : t_globalError) = widen(text);
}

using Milliseconds = std::chrono::milliseconds;

// How long requests without a wait of their own (enumerate, open, write, feature reports)
// wait for the daemon, and how much longer than its own time-out a read waits.
constexpr Milliseconds kRequestWait { 2000 };
constexpr Milliseconds kDaemonGrace { 1000 };
constexpr Milliseconds kWaitForever { -1 };

// Sends one request and collects the "= " data lines and the final line.
struct Answer {
    // True only when the final line starts with "ok".
    bool ok { false };
    bool timedOut { false };
    std::string value;              // text after "ok " or "err "
    std::vector<std::string> data;  // the "= " lines
};

// Waits at most `wait` (kWaitForever: without limit) for the answer. Answers to earlier
// requests that came too late (`unanswered` of them) arrive first and are skipped.
Answer ask(LineChannel& channel, std::string const& request, Milliseconds wait, int& unanswered)
{
    Answer answer;
    if (!channel.send_line(request)) {
        answer.value = "the emulator closed the connection";
        return answer;
    }
    // This request is counted before reading, so a value above 1 means answers to earlier requests
    // are still due.
    ++unanswered;
    auto const deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        // A negative wait (kWaitForever) passes through unchanged. Otherwise the time left is
        // rounded up, so 0.3 ms left still waits 1 ms instead of 0, and it never goes below zero.
        auto left = wait < Milliseconds::zero() ? wait
                                                : std::max(Milliseconds::zero(),
                                                      std::chrono::ceil<Milliseconds>(deadline - std::chrono::steady_clock::now()));
        bool timedOut = false;
        auto line = channel.read_line(left, timedOut);
        // No line means a time-out or a closed connection. unanswered stays raised, so the next
        // request skips this request's late answer.
        if (!line) {
            answer.timedOut = timedOut;
            answer.value = timedOut ? "the emulator did not answer in time" : "the emulator closed the connection";
            return answer;
        }
        // Example: one earlier request timed out, so unanswered is 2. Its data lines are dropped
        // and its final line only brings the count to 1. The next final line is this request's
        // answer.
        bool const stale = unanswered > 1;
        if (line->rfind("= ", 0) == 0) {
            if (!stale)
                answer.data.push_back(line->substr(2));
            continue;
        }
        --unanswered;
        if (stale)
            continue;
        answer.ok = line->rfind("ok", 0) == 0;
        auto space = line->find(' ');
        // The value is the text after the first space, so a bare "ok" gives an empty value.
        answer.value = space == std::string::npos ? std::string() : line->substr(space + 1);
        return answer;
    }
}

// One request on a connection of its own.
Answer ask_once(LineChannel& channel, std::string const& request)
{
    // A fresh connection has no late answers pending, so the count starts at 0.
    int unanswered = 0;
    return ask(channel, request, kRequestWait, unanswered);
}

// Connects without waiting: a daemon that accepts nothing (its queue full) is not there.
std::optional<LineChannel> connect_daemon()
{
    std::string const path = default_socket_path();
    sockaddr_un address {};
    // The path must leave room for its terminating null inside sun_path.
    if (path.size() >= sizeof address.sun_path) {
        set_error(nullptr, "socket path too long: " + path);
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The socket is non-blocking, so connect fails at once instead of waiting when the daemon's
    // listen queue is full.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        set_error(nullptr, "cannot reach the emulator at " + path + ": " + std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    // Blocking mode is restored after connecting, so only the connect step is non-blocking. If
    // F_GETFL fails, the socket stays non-blocking.
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return LineChannel(fd);
}

wchar_t* copy_wide(std::string const& text)
{
    auto wide = widen(text);
    // Freed by hid_free_enumeration with free(), as the C interface requires.
    auto* copy = static_cast<wchar_t*>(std::calloc(wide.size() + 1, sizeof(wchar_t)));
    if (copy)
        std::wmemcpy(copy, wide.c_str(), wide.size());
    return copy;
}

hid_device_info* make_info(InterfaceRecord const& record)
{
    // calloc zeroes every field not set below, including next, so a lone entry ends the list.
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (!info)
        return nullptr;
    info->path = strdup(record.path.c_str());
    info->vendor_id = static_cast<unsigned short>(record.vid);
    info->product_id = static_cast<unsigned short>(record.pid);
    info->serial_number = copy_wide(record.serial);
    info->release_number = static_cast<unsigned short>(record.release);
    info->manufacturer_string = copy_wide(record.manufacturer);
    info->product_string = copy_wide(record.product);
    info->usage_page = static_cast<unsigned short>(record.usagePage);
    info->usage = static_cast<unsigned short>(record.usage);
    info->interface_number = record.interfaceNumber;
    info->bus_type = record.bluetooth ? HID_API_BUS_BLUETOOTH : HID_API_BUS_USB;
    return info;
}

int copy_string(hid_device* device, std::string const& text, wchar_t* out, size_t maxlen)
{
    if (!device || !out || maxlen == 0) {
        set_error(device, "invalid argument");
        return -1;
    }
    auto wide = widen(text);
    // The text is cut to fit with its terminator: maxlen 4 and "Keyboard" give "Key".
    std::size_t count = std::min(wide.size(), maxlen - 1);
    std::wmemcpy(out, wide.c_str(), count);
    out[count] = L'\0';
    return 0;
}

int transfer_count(hid_device* device, Answer const& answer)
{
    if (!answer.ok) {
        set_error(device, answer.value);
        return -1;
    }
    device->lastError.clear();
    // The daemon reports the byte count as the text after "ok ".
    return std::atoi(answer.value.c_str());
}

// Copies the hex bytes of a reply into `data`; the count copied, or -1.
int copy_bytes(hid_device* device, Answer const& answer, unsigned char* data, size_t length)
{
    if (!answer.ok) {
        set_error(device, answer.value);
        return -1;
    }
    Bytes bytes;
    if (!from_hex(answer.value, bytes)) {
        set_error(device, "malformed reply from the emulator");
        return -1;
    }
    // A reply longer than the caller's buffer is truncated to the buffer's length.
    std::size_t count = std::min(bytes.size(), length);
    if (count)
        std::memcpy(data, bytes.data(), count);
    device->lastError.clear();
    return static_cast<int>(count);
}

}

extern "C" {

// Nothing to set up: enumerate and every open connect to the daemon on their own.
int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    auto channel = connect_daemon();
    if (!channel)
        return nullptr;
    // Enumeration uses a connection of its own, separate from any opened handle.
    auto answer = ask_once(*channel, "enumerate");
    if (!answer.ok) {
        set_error(nullptr, answer.value);
        return nullptr;
    }
    hid_device_info* first = nullptr;
    // tail points at the next pointer to fill, so the entries keep the daemon's order.
    hid_device_info** tail = &first;
    for (auto const& line : answer.data) {
        auto record = decode_record(line);
        // A vendor or product id of 0 matches any device. Lines that do not decode are skipped.
        if (!record || (vendor_id && record->vid != vendor_id) || (product_id && record->pid != product_id))
            continue;
        *tail = make_info(*record);
        // If allocation fails, the list ends with the entries built so far.
        if (!*tail)
            break;
        tail = &(*tail)->next;
    }
    if (!first)
        set_error(nullptr, "no HID device found");
    return first;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs)
{
    while (devs) {
        auto* next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(char const* path)
{
    if (!path) {
        set_error(nullptr, "no path");
        return nullptr;
    }
    auto channel = connect_daemon();
    if (!channel)
        return nullptr;
    auto opened = ask_once(*channel, std::string("open ") + path);
    // info is asked for only after open succeeded; otherwise open's error is reported.
    auto info = opened.ok ? ask_once(*channel, "info") : opened;
    std::optional<InterfaceRecord> record;
    // The reply must carry exactly one record line.
    if (info.ok && info.data.size() == 1)
        record = decode_record(info.data[0]);
    if (!record) {
        set_error(nullptr, info.ok ? "malformed reply from the emulator" : info.value);
        return nullptr;
    }
    auto device = std::make_unique<hid_device>();
    device->channel = std::move(*channel);
    device->record = *record;
    // A successful open clears this thread's global error.
    t_globalError.clear();
    return device.release(); // owned by the caller until hid_close
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id, wchar_t const* serial_number)
{
    auto* list = hid_enumerate(vendor_id, product_id);
    std::string path;
    for (auto* info = list; info; info = info->next) {
        // A null serial number takes the first device that matches the ids.
        if (serial_number && (!info->serial_number || std::wcscmp(serial_number, info->serial_number) != 0))
            continue;
        // The path is copied because the list is freed before the open.
        path = info->path;
        break;
    }
    hid_free_enumeration(list);
    if (path.empty()) {
        set_error(nullptr, "device not found");
        return nullptr;
    }
    return hid_open_path(path.c_str());
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, unsigned char const* data, size_t length)
{
    if (!dev || !data || length == 0) {
        set_error(dev, "invalid argument");
        return -1;
    }
    // The device's byte count from the daemon is returned as is.
    return transfer_count(dev, ask(dev->channel, "write " + to_hex(Bytes(data, data + length)), kRequestWait, dev->unanswered));
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    if (!dev || !data) {
        set_error(dev, "invalid argument");
        return -1;
    }
    // A 50 ms read waits up to 1050 ms for the daemon. A negative time-out waits without limit and
    // is sent as -1.
    Milliseconds const wait = milliseconds < 0 ? kWaitForever : Milliseconds(milliseconds) + kDaemonGrace;
    auto answer = ask(dev->channel, "read " + std::to_string(milliseconds < 0 ? -1 : milliseconds), wait, dev->unanswered);
    // A silent daemon reads as a keyboard with no input: 0 bytes and no error.
    if (answer.timedOut) {
        dev->lastError.clear();
        return 0; // as a keyboard that sent nothing within the time-out
    }
    return copy_bytes(dev, answer, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    // Non-blocking mode reads with a 0 ms time-out; otherwise the read blocks (-1).
    return hid_read_timeout(dev, data, length, dev && dev->nonblocking ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    if (!dev)
        return -1;
    dev->nonblocking = nonblock != 0;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, unsigned char const* data, size_t length)
{
    if (!dev || !data || length == 0) {
        set_error(dev, "invalid argument");
        return -1;
    }
    return transfer_count(dev, ask(dev->channel, "set-feature " + to_hex(Bytes(data, data + length)), kRequestWait, dev->unanswered));
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length)
{
    if (!dev || !data || length == 0) {
        set_error(dev, "invalid argument");
        return -1;
    }
    // The buffer's current bytes, report ID first, are sent as the request. The reply overwrites
    // the same buffer, up to its length.
    return copy_bytes(dev, ask(dev->channel, "get-feature " + to_hex(Bytes(data, data + length)), kRequestWait, dev->unanswered), data, length);
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char*, size_t)
{
    set_error(dev, "input reports on request are not supported by this device");
    return -1;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
{
    if (!dev)
        return;
    // info may be null, and hid_free_enumeration then does nothing.
    hid_free_enumeration(dev->info);
    std::unique_ptr<hid_device> owned(dev); // closes the connection, which closes the device
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return copy_string(dev, dev ? dev->record.manufacturer : std::string(), string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return copy_string(dev, dev ? dev->record.product : std::string(), string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return copy_string(dev, dev ? dev->record.serial : std::string(), string, maxlen);
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device* dev)
{
    if (!dev)
        return nullptr;
    // Built once and cached. The handle owns it until hid_close, so the caller must not free it.
    if (!dev->info)
        dev->info = make_info(dev->record);
    return dev->info;
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t)
{
    set_error(dev, "indexed strings are not supported by this device");
    return -1;
}

HID_API_EXPORT wchar_t const* HID_API_CALL hid_error(hid_device* dev)
{
    std::wstring const& text = dev ? dev->lastError : t_globalError;
    // The pointer stays valid until the next error on the same handle or thread changes the text.
    return text.empty() ? L"Success" : text.c_str();
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void)
{
    // Reports the same version as hid_version_str.
    static const hid_api_version version { 0, 13, 1 };
    return &version;
}

HID_API_EXPORT char const* HID_API_CALL hid_version_str(void)
{
    return "0.13.1";
}

}
