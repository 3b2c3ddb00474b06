/*
 * Keeps the emulated world: the keyboards with their firmware and plugged links, the handles the
 * host side has opened, watchers waiting for hot-plug lines, injected faults and the report trace.
 * A single mutex guards all of it. The public methods take the lock, and the *_locked helpers
 * assume the caller already holds it. Writes pass through the firmware, and deliver_locked queues
 * the replies on every live handle of the command interface. read and next_event block on
 * m_changed, which is notified on delivery, detach, close and stop. Unplugging first marks
 * matching handles dead, then announces the change to watchers.
 */
#include "emulator/daemon/DeviceHub.h"

#include "emulator/firmware/JsonWriter.h"

#include <algorithm>
#include <cstdio>

namespace Tessera::Emulator {

namespace {
// Each watcher keeps at most this many pending event lines; past that the oldest line is dropped.
constexpr std::size_t kWatcherBacklog = 4096;
// Reports of 0 bytes or of more than this many bytes are refused by write, set_feature and
// get_feature.
constexpr std::size_t kMaxReport = 4096;
// Blocking reads wake up this often to notice a stop.
constexpr auto kWaitSlice = std::chrono::milliseconds(200);

// Builds a line such as "add usb 1234 abcd 1 /some/path": action, bus, vid and pid in four-digit
// hex, interface number, then the path.
std::string event_line(HidInterface const& hid, bool added)
{
    char head[64];
    std::snprintf(head, sizeof head, "%s %s %04x %04x %d ", added ? "add" : "remove",
        hid.bluetooth ? "bluetooth" : "usb", hid.vid, hid.pid, hid.interfaceNumber);
    return head + hid.path;
}

// Index into Keyboard::plugged: 0 for the cable and 1 for the receiver. Any link other than Cable
// maps to 1.
int link_index(Link link)
{
    return link == Link::Cable ? 0 : 1;
}

// The same thresholds as Firmware::for_device_type: up to 200 is Type1xx, 201-299 is Type2xx, and
// 300 or more is Type3xx.
char const* family_name(int device_type)
{
    if (device_type <= 200)
        return "Type1xx";
    return device_type < 300 ? "Type2xx" : "Type3xx";
}
}

// One emulated keyboard together with its connection state. The hub owns it through a unique_ptr,
// so pointers to it stay valid as more keyboards are added.
struct DeviceHub::Keyboard {
    ModelInfo model;
    std::unique_ptr<Firmware> firmware;
    // The keyboard's index in m_keyboards, passed to interfaces_for.
    int instance { 0 };
    bool plugged[2] { false, false };
    bool bluetoothPlugged { false };

    std::vector<HidInterface> interfaces(Link link) const { return interfaces_for(model, link, instance); }
    // The cable feeds the keyboard; without it only its own switched-on battery does.
    bool supplied() const { return plugged[link_index(Link::Cable)] || firmware->state().powered; }
};

DeviceHub::DeviceHub(ModelCatalog catalog)
    : m_catalog(std::move(catalog))
{
}

DeviceHub::~DeviceHub()
{
    stop();
}

int DeviceHub::add_keyboard(int device_type, std::string& error)
{
    auto model = m_catalog.find(device_type);
    if (!model) {
        error = "unknown device type " + std::to_string(device_type);
        return -1;
    }
    std::lock_guard lock(m_mutex);
    auto keyboard = std::make_unique<Keyboard>();
    keyboard->model = *model;
    keyboard->firmware = Firmware::for_device_type(device_type);
    keyboard->instance = static_cast<int>(m_keyboards.size());
    m_keyboards.push_back(std::move(keyboard));
    return static_cast<int>(m_keyboards.size()) - 1;
}

int DeviceHub::keyboard_count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_keyboards.size());
}

// Returns a pointer that is only valid while m_mutex is held; on a bad index it sets `error` and
// returns nullptr.
DeviceHub::Keyboard* DeviceHub::keyboard_locked(int keyboard, std::string& error) const
{
    if (keyboard < 0 || keyboard >= static_cast<int>(m_keyboards.size())) {
        error = "no keyboard " + std::to_string(keyboard);
        return nullptr;
    }
    return m_keyboards[static_cast<std::size_t>(keyboard)].get();
}

// Lists every interface the host could see right now, each with the index of its keyboard.
// Bluetooth and unrelated entries carry -1 as their keyboard.
std::vector<DeviceHub::Present> DeviceHub::present_locked() const
{
    std::vector<Present> present;
    for (std::size_t index = 0; index < m_keyboards.size(); ++index) {
        auto const& keyboard = *m_keyboards[index];
        // The receiver is listed first, so a host that took the first answering interface
        // instead of preferring the cable would show it.
        for (Link link : { Link::Receiver, Link::Cable }) {
            if (!keyboard.plugged[link_index(link)])
                continue;
            for (auto& hid : keyboard.interfaces(link))
                present.push_back({ std::move(hid), static_cast<int>(index) });
        }
        if (keyboard.bluetoothPlugged)
            present.push_back({ bluetooth_interface(keyboard.model), -1 });
    }
    if (m_unrelatedPlugged)
        present.push_back({ unrelated_device(), -1 });
    return present;
}

// Appends one line per interface to every watcher's backlog, trimming from the front at
// kWatcherBacklog. A watcher added later never sees earlier events.
void DeviceHub::announce_locked(std::vector<HidInterface> const& interfaces, bool added)
{
    for (auto& [id, backlog] : m_watchers) {
        for (auto const& hid : interfaces) {
            if (backlog.size() >= kWatcherBacklog)
                backlog.pop_front();
            backlog.push_back(event_line(hid, added));
        }
    }
    m_changed.notify_all();
}

// Handles are matched by path, so every handle opened on an unplugged interface fails its next
// transfer with "device disconnected".
void DeviceHub::detach_locked(std::vector<HidInterface> const& interfaces)
{
    for (auto& [id, handle] : m_handles) {
        for (auto const& hid : interfaces) {
            if (handle.interface.path == hid.path)
                handle.alive = false;
        }
    }
    m_changed.notify_all();
}

// On success every interface of the link is announced to watchers. Replugging a link that is
// already in the wanted state does nothing and still succeeds.
bool DeviceHub::plug(int keyboard, Link link, bool plugged, std::string& error)
{
    std::lock_guard lock(m_mutex);
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return false;
    // The model must define that connection; otherwise nothing changes.
    if ((link == Link::Cable ? board->model.cable : board->model.receiver) == std::nullopt) {
        error = std::string("this model has no ") + link_name(link);
        return false;
    }
    bool& state = board->plugged[link_index(link)];
    if (state == plugged)
        return true;
    // Power is lost only on the change from supplied to unsupplied. For example, unplugging the
    // cable while the keyboard is switched off clears its powered state, but unplugging it while
    // the keyboard is switched on does not.
    bool const supplied = board->supplied();
    state = plugged;
    if (supplied && !board->supplied())
        board->firmware->state().lose_power();
    auto interfaces = board->interfaces(link);
    // Handles are detached before the removal is announced, so a watcher that reacts to the event
    // already finds them dead.
    if (!plugged)
        detach_locked(interfaces);
    announce_locked(interfaces, plugged);
    return true;
}

bool DeviceHub::plug_unrelated(bool plugged)
{
    std::lock_guard lock(m_mutex);
    if (m_unrelatedPlugged == plugged)
        return true;
    m_unrelatedPlugged = plugged;
    if (!plugged)
        detach_locked({ unrelated_device() });
    announce_locked({ unrelated_device() }, plugged);
    return true;
}

bool DeviceHub::plug_bluetooth(int keyboard, bool plugged, std::string& error)
{
    std::lock_guard lock(m_mutex);
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return false;
    if (board->bluetoothPlugged == plugged)
        return true;
    board->bluetoothPlugged = plugged;
    auto hid = bluetooth_interface(board->model);
    if (!plugged)
        detach_locked({ hid });
    announce_locked({ hid }, plugged);
    return true;
}

// Returns the path of the link's Command-role interface, or an empty path when the link has none,
// in which case no handle matches.
std::string DeviceHub::command_path_locked(int keyboard, Link link) const
{
    for (auto const& hid : m_keyboards[static_cast<std::size_t>(keyboard)]->interfaces(link)) {
        if (hid.role == InterfaceRole::Command)
            return hid.path;
    }
    return {};
}

// All replies of one call share one ready time. Each reply is traced under `direction`, marked
// delivered or dropped.
void DeviceHub::deliver_locked(int keyboard, Link link, std::vector<Bytes> replies, char const* direction)
{
    std::string path = command_path_locked(keyboard, link);
    auto ready_at = InputQueue::Clock::now() + std::chrono::milliseconds(m_faults.delayMs);
    for (auto& reply : replies) {
        // With dropReplies at -1 every reply is dropped and the count stays put; with 2, the next
        // two replies are dropped and the count falls to 0.
        bool dropped = m_faults.dropReplies != 0;
        if (m_faults.dropReplies > 0)
            --m_faults.dropReplies;
        m_trace.add(direction, path, reply, !dropped);
        if (dropped)
            continue;
        // Every live handle open on the command path gets its own copy of the reply.
        for (auto& [id, handle] : m_handles) {
            if (handle.alive && handle.interface.path == path)
                handle.queue.push(reply, ready_at);
        }
    }
    m_changed.notify_all();
}

// Switching power on or off changes the receiver's status report, so when the receiver is plugged
// a fresh report is queued on it.
bool DeviceHub::set_powered(int keyboard, bool powered, std::string& error)
{
    std::lock_guard lock(m_mutex);
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return false;
    if (board->firmware->state().powered == powered)
        return true;
    bool const supplied = board->supplied();
    board->firmware->state().powered = powered;
    if (supplied && !board->supplied())
        board->firmware->state().lose_power();
    // The receiver tells the host at once that its keyboard came or went.
    if (board->plugged[link_index(Link::Receiver)])
        deliver_locked(keyboard, Link::Receiver, { board->firmware->status_report(Link::Receiver) }, "unsolicited");
    return true;
}

bool DeviceHub::set_battery(int keyboard, int level, std::string& error)
{
    // Accepts 0-255, the range of one report byte. A level above 100 is still stored, and the
    // status report then shows it as unknown.
    if (level < 0 || level > 255) {
        error = "battery level must be 0-255";
        return false;
    }
    std::lock_guard lock(m_mutex);
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return false;
    board->firmware->state().battery = level;
    return true;
}

// With `link` set, only that link is tried; it must be plugged, or the call fails.
bool DeviceHub::send_status(int keyboard, std::optional<Link> link, std::string& error)
{
    std::lock_guard lock(m_mutex);
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return false;
    bool sent = false;
    for (Link each : { Link::Cable, Link::Receiver }) {
        if ((link && *link != each) || !board->plugged[link_index(each)])
            continue;
        deliver_locked(keyboard, each, { board->firmware->status_report(each) }, "unsolicited");
        sent = true;
    }
    if (!sent)
        error = "nothing plugged to send the report on";
    return sent;
}

void DeviceHub::set_faults(Faults faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
}

Faults DeviceHub::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

std::optional<KeyboardState> DeviceHub::keyboard_state(int keyboard) const
{
    std::lock_guard lock(m_mutex);
    std::string error;
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return std::nullopt;
    return board->firmware->state();
}

std::optional<ModelInfo> DeviceHub::keyboard_model(int keyboard) const
{
    std::lock_guard lock(m_mutex);
    std::string error;
    auto* board = keyboard_locked(keyboard, error);
    if (!board)
        return std::nullopt;
    return board->model;
}

// Writes every keyboard, the unrelated device, the faults and the handle and watcher counts as one
// JSON object, all under the lock.
std::string DeviceHub::state_json() const
{
    std::lock_guard lock(m_mutex);
    JsonWriter json;
    json.begin_object();
    json.begin_array("keyboards");
    for (std::size_t index = 0; index < m_keyboards.size(); ++index) {
        auto const& board = *m_keyboards[index];
        json.begin_object();
        json.field("id", static_cast<int>(index));
        json.field("deviceType", board.model.deviceType);
        json.field("family", family_name(board.model.deviceType));
        json.field("name", board.model.name);
        json.field("deviceInfo", board.model.deviceInfo);
        // Index 0 is the cable and index 1 the receiver, as in link_index.
        json.field("cable", board.plugged[0]);
        json.field("receiver", board.plugged[1]);
        // A connection the model lacks is left out of the JSON rather than written as null.
        for (auto const& [name, connection] : { std::pair { "cableDevice", board.model.cable },
                 std::pair { "receiverDevice", board.model.receiver } }) {
            if (!connection)
                continue;
            char ids[32];
            std::snprintf(ids, sizeof ids, "%04x:%04x", connection->vid, connection->pid);
            json.begin_object(name);
            json.field("id", ids);
            json.field("release", static_cast<int>(connection->rev));
            json.field("product", connection->productName);
            json.end_object();
        }
        json.field("bluetooth", board.bluetoothPlugged);
        json.raw("state", board.firmware->state().to_json());
        json.end_object();
    }
    json.end_array();
    json.field("unrelatedDevice", m_unrelatedPlugged);
    json.begin_object("faults");
    json.field("failWrites", m_faults.failWrites);
    json.field("dropReplies", m_faults.dropReplies);
    json.field("delayMs", m_faults.delayMs);
    json.end_object();
    json.field("openHandles", static_cast<int>(m_handles.size()));
    json.field("watchers", static_cast<int>(m_watchers.size()));
    json.end_object();
    return json.text();
}

std::vector<TraceEntry> DeviceHub::trace() const
{
    std::lock_guard lock(m_mutex);
    return m_trace.entries();
}

void DeviceHub::clear_trace()
{
    std::lock_guard lock(m_mutex);
    m_trace.clear();
}

std::vector<HidInterface> DeviceHub::enumerate() const
{
    std::lock_guard lock(m_mutex);
    std::vector<HidInterface> interfaces;
    for (auto& present : present_locked())
        interfaces.push_back(std::move(present.interface));
    return interfaces;
}

// Only a path that is present right now can be opened, and the first interface with that path is
// used. Each open gets a fresh id, so one path may be open on several handles at once.
int DeviceHub::open(std::string const& path, std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped) {
        error = "emulator stopping";
        return -1;
    }
    for (auto& present : present_locked()) {
        if (present.interface.path != path)
            continue;
        int id = m_nextHandle++;
        Handle handle;
        handle.interface = std::move(present.interface);
        handle.keyboard = present.keyboard;
        m_handles.emplace(id, std::move(handle));
        return id;
    }
    error = "no such device: " + path;
    return -1;
}

// Closing an unknown id does nothing. The notify wakes waiters so a read on the closed handle sees
// "device not open".
void DeviceHub::close(int handle)
{
    std::lock_guard lock(m_mutex);
    m_handles.erase(handle);
    m_changed.notify_all();
}

std::optional<HidInterface> DeviceHub::handle_interface(int handle) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return std::nullopt;
    return found->second.interface;
}

// Tells "device not open" (unknown id) apart from "device disconnected" (handle unplugged or hub
// stopping).
DeviceHub::Handle* DeviceHub::handle_locked(int handle, TransferResult& result)
{
    auto found = m_handles.find(handle);
    if (found == m_handles.end()) {
        result.error = "device not open";
        return nullptr;
    }
    if (!found->second.alive || m_stopped) {
        result.error = "device disconnected";
        return nullptr;
    }
    return &found->second;
}

// Each failed write or set_feature uses up one count of failWrites.
bool DeviceHub::take_write_fault_locked()
{
    if (m_faults.failWrites <= 0)
        return false;
    --m_faults.failWrites;
    return true;
}

// Write faults are checked only after the length check, so a bad length does not use up a fault.
// Only Command-role interfaces forward the report to the firmware; other interfaces succeed
// without a reply.
TransferResult DeviceHub::write(int handle, Bytes const& report)
{
    std::lock_guard lock(m_mutex);
    TransferResult result;
    auto* open = handle_locked(handle, result);
    if (!open)
        return result;
    auto const& hid = open->interface;
    if (report.empty() || report.size() > kMaxReport) {
        result.error = "bad report length";
        return result;
    }
    if (take_write_fault_locked()) {
        m_trace.add("write", hid.path, report, false);
        result.error = "emulated write failure";
        return result;
    }
    m_trace.add("write", hid.path, report, true);
    result.count = static_cast<int>(report.size());
    // The firmware sees the full report, report ID included, and its replies go to the handles on
    // the same link's command path.
    if (hid.role == InterfaceRole::Command) {
        auto& firmware = *m_keyboards[static_cast<std::size_t>(open->keyboard)]->firmware;
        deliver_locked(open->keyboard, hid.link, firmware.output(hid.link, report), "reply");
    }
    return result;
}

// A negative timeout waits with no deadline. The handle is looked up again after each wake, so an
// unplug, close or stop ends the wait with an error.
TransferResult DeviceHub::read(int handle, int timeout_ms)
{
    std::unique_lock lock(m_mutex);
    auto deadline = InputQueue::Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    while (true) {
        TransferResult result;
        auto* open = handle_locked(handle, result);
        if (!open)
            return result;
        auto now = InputQueue::Clock::now();
        if (auto report = open->queue.pop_ready(now)) {
            result.count = static_cast<int>(report->size());
            result.bytes = std::move(*report);
            return result;
        }
        // With timeout 0 the deadline is the moment of the call, so an empty queue returns a count
        // of 0 at once.
        if (timeout_ms >= 0 && now >= deadline) {
            result.count = 0;
            return result;
        }
        // Sleeps until the earliest of the next poll slice, the deadline and the moment the next
        // delayed reply becomes ready.
        auto wake = now + kWaitSlice;
        if (timeout_ms >= 0)
            wake = std::min(wake, deadline);
        if (auto next = open->queue.next_ready())
            wake = std::min(wake, *next);
        m_changed.wait_until(lock, wake);
    }
}

// A write fault is taken first and rejects the report without passing it to the firmware. Only the
// Command role reaches the firmware, and the SetAside role accepts without effect.
TransferResult DeviceHub::set_feature(int handle, Bytes const& report)
{
    std::lock_guard lock(m_mutex);
    TransferResult result;
    auto* open = handle_locked(handle, result);
    if (!open)
        return result;
    auto const& hid = open->interface;
    if (report.empty() || report.size() > kMaxReport) {
        result.error = "bad report length";
        return result;
    }
    bool accepted = !take_write_fault_locked();
    if (accepted && hid.role == InterfaceRole::Command) {
        auto& firmware = *m_keyboards[static_cast<std::size_t>(open->keyboard)]->firmware;
        accepted = firmware.set_feature(hid.link, report);
    } else if (accepted && hid.role != InterfaceRole::SetAside) {
        accepted = false; // only the vendor collections have feature reports
    }
    m_trace.add("set-feature", hid.path, report, accepted);
    if (!accepted) {
        result.error = "feature report rejected";
        return result;
    }
    result.count = static_cast<int>(report.size());
    return result;
}

// Unsupported requests and unanswered ones both report failure, but with different errors.
TransferResult DeviceHub::get_feature(int handle, Bytes const& request)
{
    std::lock_guard lock(m_mutex);
    TransferResult result;
    auto* open = handle_locked(handle, result);
    if (!open)
        return result;
    auto const& hid = open->interface;
    if (request.empty() || request.size() > kMaxReport || hid.role != InterfaceRole::Command) {
        result.error = "feature report not supported";
        m_trace.add("get-feature", hid.path, request, false);
        return result;
    }
    auto& firmware = *m_keyboards[static_cast<std::size_t>(open->keyboard)]->firmware;
    // An unreachable keyboard gives no reply, so the request fails just as if the firmware had
    // none.
    auto reply = firmware.reachable(hid.link) ? firmware.get_feature(hid.link, request[0], request.size()) : std::nullopt;
    // A lost reply looks to the host like a stalled transfer.
    bool dropped = reply && m_faults.dropReplies != 0;
    // This is the same rule as deliver_locked: -1 drops every reply without counting down, and a
    // positive count is decremented. A missing reply does not use up a count.
    if (dropped && m_faults.dropReplies > 0)
        --m_faults.dropReplies;
    // When there is no reply, the request is traced instead, so the entry still shows what was
    // asked.
    m_trace.add("get-feature", hid.path, reply.value_or(request), reply && !dropped);
    if (!reply || dropped) {
        result.error = "feature report not answered";
        return result;
    }
    result.count = static_cast<int>(reply->size());
    result.bytes = std::move(*reply);
    return result;
}

int DeviceHub::add_watcher()
{
    std::lock_guard lock(m_mutex);
    int id = m_nextWatcher++;
    // operator[] creates an empty backlog under the new id.
    m_watchers[id];
    return id;
}

void DeviceHub::remove_watcher(int watcher)
{
    std::lock_guard lock(m_mutex);
    m_watchers.erase(watcher);
}

int DeviceHub::watcher_count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_watchers.size());
}

// Returns nullopt on timeout, when the watcher is removed or when the hub stops; otherwise it pops
// the oldest pending line.
std::optional<std::string> DeviceHub::next_event(int watcher, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    auto ready = [&] {
        auto found = m_watchers.find(watcher);
        return m_stopped || found == m_watchers.end() || !found->second.empty();
    };
    m_changed.wait_for(lock, timeout, ready);
    auto found = m_watchers.find(watcher);
    if (m_stopped || found == m_watchers.end() || found->second.empty())
        return std::nullopt;
    std::string line = std::move(found->second.front());
    found->second.pop_front();
    return line;
}

// After this, open fails, every transfer reports "device disconnected", and all blocked waiters
// wake up. The destructor calls it too.
void DeviceHub::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

bool DeviceHub::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

}
