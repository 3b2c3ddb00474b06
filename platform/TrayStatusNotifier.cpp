// The tray icon as a StatusNotifierItem: the item and its menu are objects
// of this process on the session bus; a tray host learns of the item through
// the org.kde.StatusNotifierWatcher and shows it. The menu is served with the
// com.canonical.dbusmenu interface, which every current host reads; hosts
// that draw no menu themselves call ContextMenu instead. The icon goes out
// by name (with the theme folder) and as pixels. When the watcher's name
// loses its owner (the panel restarted or ended) the program hears it once;
// a watcher that appears later gets the item again.
//
// sd-bus objects are not thread-safe: after Add has set the bus up, only the
// bus thread touches it. The window thread talks to that thread through
// atomics, a mutex-guarded menu and an eventfd that wakes its poll.

#include "platform/TrayStatusNotifier.h"

#include "platform/PathText.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace Tessera {

namespace {

// The object paths and interfaces this item serves, and the watcher's well-known name and path;
// the watcher's name doubles as its interface in the registration call.
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
// The dbusmenu id of the menu's root. The items hang directly below it and keep the ids they were
// given.
constexpr int kRootMenuId = 0;

// Add writes the fields from m_id to m_pixmaps before the bus thread starts, and they are only
// read afterwards. Everything both threads touch is atomic or guarded by m_mutex.
class StatusNotifierTray final : public TrayIcon {
public:
    ~StatusNotifierTray() override { Remove(); }

    bool Add(Appearance const& appearance, Callbacks callbacks) override;
    void Remove() override;
    bool IsShown() const override { return m_shown.load(); }
    void SetMenu(std::vector<MenuItem> menu) override;

private:
    // --- bus thread
    void Loop();
    void RegisterWithWatcher();
    void EmitLayoutUpdated();
    int PollTimeoutMs();

    // --- vtable entries (bus thread)
    static int GetItemProperty(sd_bus*, char const*, char const*, char const* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int GetMenuProperty(sd_bus*, char const*, char const*, char const* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int OnActivate(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnContextMenu(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnIgnoredCall(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnGetLayout(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnGetGroupProperties(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnGetProperty(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnEvent(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnEventGroup(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnAboutToShow(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnAboutToShowGroup(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnNameOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*);
    static int OnRegistered(sd_bus_message* reply, void* self, sd_bus_error*);

    static int AppendPixmaps(sd_bus_message* reply, std::vector<Pixmap> const& pixmaps);
    void HostLost();
    static int AppendItem(sd_bus_message* reply, MenuItem const& item);
    static int AppendItemProperties(sd_bus_message* reply, MenuItem const& item);
    std::vector<MenuItem> Menu() const;
    void MenuChosen(int id);

    static sd_bus_vtable const s_itemVtable[];
    static sd_bus_vtable const s_menuVtable[];

    sd_bus* m_bus { nullptr };
    sd_bus_slot* m_itemSlot { nullptr };
    sd_bus_slot* m_menuSlot { nullptr };
    sd_bus_slot* m_matchSlot { nullptr };
    sd_bus_slot* m_registerSlot { nullptr };
    std::string m_serviceName;
    int m_wakeFd { -1 };
    std::thread m_thread;
    // Set by Remove before the wake write, and checked at the top of each loop turn.
    std::atomic<bool> m_stop { false };
    // True from a successful registration reply until the watcher's name loses its owner, a
    // registration cannot be sent, or Remove runs.
    std::atomic<bool> m_shown { false };
    // Set by SetMenu on the caller's thread. The bus thread consumes it and announces a new
    // layout.
    std::atomic<bool> m_menuChanged { false };
    // Starts true so that the first loop turn registers. OnNameOwnerChanged sets it again when a
    // watcher appears.
    std::atomic<bool> m_registerPending { true };
    // The layout revision that GetLayout reports. It starts at 1 and each announcement raises it
    // first, so the first LayoutUpdated carries 2.
    std::atomic<uint32_t> m_revision { 1 };

    std::string m_id;
    std::string m_title;
    std::string m_iconName;
    std::string m_iconThemePath;
    std::vector<Pixmap> m_pixmaps;
    mutable std::mutex m_mutex; // guards m_menu and m_callbacks
    std::vector<MenuItem> m_menu;
    Callbacks m_callbacks;
};

constexpr int kBitsPerByte = 8;
constexpr int kBytesPerPixel = 4;

// The userdata given with every vtable, match and async call is this tray.
StatusNotifierTray* Self(void* self) { return static_cast<StatusNotifierTray*>(self); }

// Sends a reply built up to `r` (negative: building failed) and frees it.
int SendReply(sd_bus_message* reply, int r)
{
    // sd_bus_send with no bus sends on the message's own connection. A failed build skips the
    // send, and the negative result is returned to sd-bus as the handler's result.
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Every property is read through GetItemProperty by name and marked constant, so sd-bus sends no
// change notice for any of them. SecondaryActivate shares Activate's handler, and Scroll is
// answered without effect.
sd_bus_vtable const StatusNotifierTray::s_itemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconName", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconName", "s", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ItemIsMenu", "b", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", GetItemProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", OnActivate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", OnContextMenu, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", OnIgnoredCall, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// GetLayout answers with the revision and a tree of (id, properties, children), each child wrapped
// in a variant. The four properties are fixed values from GetMenuProperty.
sd_bus_vtable const StatusNotifierTray::s_menuVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", GetMenuProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", OnGetLayout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", OnGetGroupProperties, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetProperty", "is", "v", OnGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", OnEvent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", OnEventGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", OnAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", OnAboutToShowGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_VTABLE_END,
};

bool StatusNotifierTray::Add(Appearance const& appearance, Callbacks callbacks)
{
    // Already added: the new appearance and callbacks are ignored, and true is returned.
    if (m_bus)
        return true;
    m_id = appearance.id;
    // The title is kept in the native byte form that ToNativePath gives, ready to append as a
    // D-Bus string.
    m_title = ToNativePath(appearance.title);
    m_iconName = appearance.iconName;
    m_iconThemePath = appearance.iconThemePath;
    m_pixmaps = appearance.pixmaps;
    {
        // Taken under the lock like every other access, although the bus thread is not running
        // yet.
        std::lock_guard lock(m_mutex);
        m_menu = appearance.menu;
        m_callbacks = std::move(callbacks);
    }
    if (sd_bus_open_user(&m_bus) < 0) {
        // Cleared so that a later Add tries again and Remove finds no connection to close.
        m_bus = nullptr;
        return false;
    }
    // The item's well-known name, as hosts expect it: one per process.
    m_serviceName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    // Every step must succeed: the name, the item and menu objects, and the match that reports
    // changes of the watcher's owner. The && chain stops at the first failure.
    bool ready = sd_bus_request_name(m_bus, m_serviceName.c_str(), 0) >= 0
        && sd_bus_add_object_vtable(m_bus, &m_itemSlot, kItemPath, kItemInterface, s_itemVtable, this) >= 0
        && sd_bus_add_object_vtable(m_bus, &m_menuSlot, kMenuPath, kMenuInterface, s_menuVtable, this) >= 0
        && sd_bus_match_signal(m_bus, &m_matchSlot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "NameOwnerChanged", OnNameOwnerChanged, this)
            >= 0;
    // Non-blocking, so the loop can drain all pending wakes by reading until EAGAIN.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!ready || m_wakeFd < 0) {
        // Remove also undoes a partial setup: slots not yet made are null, and unreferencing null
        // does nothing.
        Remove();
        return false;
    }
    m_stop = false;
    // Set again here so that an Add after Remove registers anew.
    m_registerPending = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void StatusNotifierTray::Remove()
{
    if (m_thread.joinable()) {
        // The flag is set before the wake, so the loop sees it at the top of the turn that follows
        // poll's return.
        m_stop = true;
        uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    // The slots go before the bus. The pending registration call's slot is among them, so its
    // reply callback cannot run after this.
    m_registerSlot = sd_bus_slot_unref(m_registerSlot);
    m_matchSlot = sd_bus_slot_unref(m_matchSlot);
    m_menuSlot = sd_bus_slot_unref(m_menuSlot);
    m_itemSlot = sd_bus_slot_unref(m_itemSlot);
    // Closing the connection releases the name; the watcher then drops the item.
    m_bus = sd_bus_flush_close_unref(m_bus);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
    // Cleared without calling hostLost, since the item is being taken away on purpose.
    m_shown = false;
    std::lock_guard lock(m_mutex);
    // After the join no callback can run, so clearing them here releases whatever they captured.
    m_callbacks = {};
}

void StatusNotifierTray::SetMenu(std::vector<MenuItem> menu)
{
    {
        std::lock_guard lock(m_mutex);
        // An equal menu changes nothing, so no LayoutUpdated is sent for it.
        if (menu == m_menu)
            return;
        m_menu = std::move(menu);
    }
    // Set after the lock is released. Without a bus (before Add or after Remove) the flag stays
    // set, and the first loop turn after a later Add announces it.
    m_menuChanged = true;
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
    }
}

// Returns a copy, so the bus thread builds replies without holding m_mutex while SetMenu may run.
std::vector<TrayIcon::MenuItem> StatusNotifierTray::Menu() const
{
    std::lock_guard lock(m_mutex);
    return m_menu;
}

void StatusNotifierTray::Loop()
{
    while (!m_stop) {
        // exchange clears the request before the call is made, so a request set during processing
        // is handled on a later turn rather than lost.
        if (m_registerPending.exchange(false))
            RegisterWithWatcher();
        // Handles every queued message, including the registration reply and owner changes, until
        // sd_bus_process reports nothing left or an error.
        while (sd_bus_process(m_bus, nullptr) > 0) {
        }
        // A watcher that appeared during processing is registered at once, before any poll.
        if (m_registerPending)
            continue;
        if (m_menuChanged.exchange(false))
            EmitLayoutUpdated();
        // The bus descriptor is polled for the events sd-bus is waiting for; the eventfd wakes the
        // loop for SetMenu and Remove.
        pollfd fds[2] = { { sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0 }, { m_wakeFd, POLLIN, 0 } };
        // A poll error other than EINTR ends the thread, and the bus then goes unserved until
        // Remove.
        if (poll(fds, 2, PollTimeoutMs()) < 0 && errno != EINTR)
            break;
        uint64_t count;
        // Reading until failure clears the eventfd's counter, so the next poll waits again.
        while (read(m_wakeFd, &count, sizeof count) > 0) {
        }
    }
}

int StatusNotifierTray::PollTimeoutMs()
{
    uint64_t until = 0;
    // sd-bus gives an absolute CLOCK_MONOTONIC time in microseconds, such as the deadline for the
    // registration reply, or UINT64_MAX when nothing waits on a time-out. Returning -1 makes poll
    // wait without limit.
    if (sd_bus_get_timeout(m_bus, &until) < 0 || until == UINT64_MAX)
        return -1;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
    // Rounded up so that poll does not wake before the time-out: 1500 µs left gives (1500 + 999) /
    // 1000 = 2 ms.
    return until <= nowUs ? 0 : static_cast<int>((until - nowUs + 999) / 1000);
}

void StatusNotifierTray::RegisterWithWatcher()
{
    // Asked without waiting for the answer: a host that hangs must not hold
    // up the bus thread, nor Remove when the program ends.
    m_registerSlot = sd_bus_slot_unref(m_registerSlot);
    // On a send failure the item is not shown; the next change of the watcher's owner brings
    // another try.
    if (sd_bus_call_method_async(m_bus, &m_registerSlot, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
            OnRegistered, this, "s", m_serviceName.c_str())
        < 0)
        m_shown = false;
}

int StatusNotifierTray::OnRegistered(sd_bus_message* reply, void* self, sd_bus_error*)
{
    // An error reply, including the time-out error sd-bus produces when no answer comes, means no
    // host shows the item.
    Self(self)->m_shown = !sd_bus_message_is_method_error(reply, nullptr);
    return 0;
}

void StatusNotifierTray::EmitLayoutUpdated()
{
    // Pre-increment, so the signal carries the revision that GetLayout reports from then on.
    // Parent 0 asks hosts to fetch the whole menu again, and a failed emit is not retried.
    uint32_t revision = ++m_revision;
    sd_bus_emit_signal(m_bus, kMenuPath, kMenuInterface, "LayoutUpdated", "ui", revision, kRootMenuId);
}

int StatusNotifierTray::OnNameOwnerChanged(sd_bus_message* message, void* self, sd_bus_error*)
{
    char const* name = nullptr;
    char const* previous = nullptr;
    char const* owner = nullptr;
    // The arguments are the name, its previous owner and its new owner. Changes of any other name
    // are ignored.
    if (sd_bus_message_read(message, "sss", &name, &previous, &owner) < 0 || std::string(name) != kWatcherName)
        return 0;
    // A tray host that starts after the program gets the item too; the
    // loop registers outside this callback.
    if (owner && *owner)
        Self(self)->m_registerPending = true;
    else
        Self(self)->HostLost();
    return 0;
}

void StatusNotifierTray::HostLost()
{
    // exchange reports the loss once per shown period. A watcher that vanishes before the item was
    // accepted, or vanishes a second time, calls nothing.
    bool const wasShown = m_shown.exchange(false);
    std::function<void()> lost;
    {
        std::lock_guard lock(m_mutex);
        // The callback is copied under the lock and called outside it, so it may call SetMenu,
        // which takes the same mutex, without deadlock.
        lost = m_callbacks.hostLost;
    }
    if (wasShown && lost)
        lost();
}

int StatusNotifierTray::AppendPixmaps(sd_bus_message* reply, std::vector<Pixmap> const& pixmaps)
{
    // Each step runs only while r is not negative, so the first failure carries through to the
    // return. A pixmap whose pixel count does not match its size yields no bytes and is left out;
    // with no usable pixmap the array is empty.
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (Pixmap const& pixmap : pixmaps) {
        std::vector<std::uint8_t> const bytes = IconPixmapBytes(pixmap);
        if (bytes.empty())
            continue;
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'r', "iiay");
        if (r >= 0)
            r = sd_bus_message_append(reply, "ii", pixmap.width, pixmap.height);
        if (r >= 0)
            r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return r;
}

int StatusNotifierTray::GetItemProperty(sd_bus*, char const*, char const*, char const* property, sd_bus_message* reply, void* self, sd_bus_error*)
{
    auto* tray = Self(self);
    std::string const name = property;
    // Category and Status are fixed; WindowId 0 names no window.
    if (name == "Category")
        return sd_bus_message_append(reply, "s", "Hardware");
    if (name == "Id")
        return sd_bus_message_append(reply, "s", tray->m_id.c_str());
    if (name == "Title")
        return sd_bus_message_append(reply, "s", tray->m_title.c_str());
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "Active");
    if (name == "WindowId")
        return sd_bus_message_append(reply, "i", 0);
    if (name == "IconName")
        return sd_bus_message_append(reply, "s", tray->m_iconName.c_str());
    if (name == "IconThemePath")
        return sd_bus_message_append(reply, "s", tray->m_iconThemePath.c_str());
    if (name == "IconPixmap")
        return AppendPixmaps(reply, tray->m_pixmaps);
    if (name == "OverlayIconName" || name == "AttentionIconName")
        return sd_bus_message_append(reply, "s", "");
    // The tooltip is (icon name, pixmaps, title, text), sent with no pixmaps (count 0) and empty
    // text.
    if (name == "ToolTip")
        return sd_bus_message_append(reply, "(sa(iiay)ss)", tray->m_iconName.c_str(), 0, tray->m_title.c_str(), "");
    // Sent as false, so a click on the icon reaches Activate.
    if (name == "ItemIsMenu")
        return sd_bus_message_append(reply, "b", 0);
    if (name == "Menu")
        return sd_bus_message_append(reply, "o", kMenuPath);
    return -EINVAL;
}

int StatusNotifierTray::GetMenuProperty(sd_bus*, char const*, char const*, char const* property, sd_bus_message* reply, void*, sd_bus_error*)
{
    std::string const name = property;
    // Version 3 of the dbusmenu interface, left-to-right text, normal status, and an empty array
    // of icon theme folders.
    if (name == "Version")
        return sd_bus_message_append(reply, "u", 3u);
    if (name == "TextDirection")
        return sd_bus_message_append(reply, "s", "ltr");
    if (name == "Status")
        return sd_bus_message_append(reply, "s", "normal");
    if (name == "IconThemePath")
        return sd_bus_message_append(reply, "as", 0);
    return -EINVAL;
}

int StatusNotifierTray::OnActivate(sd_bus_message* message, void* self, sd_bus_error*)
{
    std::function<void()> activate;
    {
        std::lock_guard lock(Self(self)->m_mutex);
        // Copied under the lock and called outside it, as in HostLost. The reply is sent only
        // after the callback returns, so a slow callback delays it.
        activate = Self(self)->m_callbacks.activate;
    }
    if (activate)
        activate();
    return sd_bus_reply_method_return(message, "");
}

int StatusNotifierTray::OnContextMenu(sd_bus_message* message, void* self, sd_bus_error*)
{
    int x = 0;
    int y = 0;
    // Read failures are not checked; x and y then stay 0.
    sd_bus_message_read(message, "ii", &x, &y);
    std::function<void(int, int)> contextMenu;
    {
        std::lock_guard lock(Self(self)->m_mutex);
        contextMenu = Self(self)->m_callbacks.contextMenu;
    }
    if (contextMenu)
        contextMenu(x, y);
    return sd_bus_reply_method_return(message, "");
}

int StatusNotifierTray::OnIgnoredCall(sd_bus_message* message, void*, sd_bus_error*) { return sd_bus_reply_method_return(message, ""); }

int StatusNotifierTray::AppendItemProperties(sd_bus_message* reply, MenuItem const& item)
{
    // Each item carries three properties: its label in native form, enabled and visible.
    std::string label = ToNativePath(item.label);
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r >= 0)
        r = sd_bus_message_append(reply, "{sv}", "label", "s", label.c_str());
    if (r >= 0)
        r = sd_bus_message_append(reply, "{sv}", "enabled", "b", 1);
    if (r >= 0)
        r = sd_bus_message_append(reply, "{sv}", "visible", "b", 1);
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return r;
}

int StatusNotifierTray::AppendItem(sd_bus_message* reply, MenuItem const& item)
{
    // Each child of a layout node is a variant holding (id, properties, children). Items have no
    // children, so their child array is empty.
    int r = sd_bus_message_open_container(reply, 'v', "(ia{sv}av)");
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
    if (r >= 0)
        r = sd_bus_message_append(reply, "i", static_cast<int>(item.id));
    if (r >= 0)
        r = AppendItemProperties(reply, item);
    if (r >= 0)
        r = sd_bus_message_append(reply, "av", 0);
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return r;
}

int StatusNotifierTray::OnGetLayout(sd_bus_message* message, void* self, sd_bus_error*)
{
    int parent = 0;
    int depth = -1;
    // If reading fails, parent stays 0 and depth -1, which means the whole menu; depth 0 asks for
    // the node alone.
    sd_bus_message_read(message, "ii", &parent, &depth);
    auto* tray = Self(self);
    // Only the root has children: for parent 5 the answer is (5, {children-display: submenu}, [])
    // with no items.
    std::vector<MenuItem> menu = parent == kRootMenuId && depth != 0 ? tray->Menu() : std::vector<MenuItem> {};

    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(message, &reply);
    if (r >= 0)
        r = sd_bus_message_append(reply, "u", tray->m_revision.load());
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
    // The node has one property, children-display "submenu", marking that a menu hangs below it.
    if (r >= 0)
        r = sd_bus_message_append(reply, "ia{sv}", parent, 1, "children-display", "s", "submenu");
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'a', "v");
    for (MenuItem const& item : menu) {
        if (r >= 0)
            r = AppendItem(reply, item);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return SendReply(reply, r);
}

int StatusNotifierTray::OnGetGroupProperties(sd_bus_message* message, void* self, sd_bus_error*)
{
    std::vector<int> ids;
    // The ids asked for; an empty list means every item.
    if (sd_bus_message_enter_container(message, 'a', "i") >= 0) {
        int id = 0;
        while (sd_bus_message_read(message, "i", &id) > 0)
            ids.push_back(id);
        sd_bus_message_exit_container(message);
    }
    std::vector<MenuItem> menu = Self(self)->Menu();
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(message, &reply);
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
    // The loop follows the menu, not the request. Unknown ids and the root id produce nothing, and
    // an id asked for twice is answered once.
    for (MenuItem const& item : menu) {
        bool wanted = ids.empty();
        for (int id : ids)
            wanted = wanted || id == static_cast<int>(item.id);
        if (!wanted)
            continue;
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'r', "ia{sv}");
        if (r >= 0)
            r = sd_bus_message_append(reply, "i", static_cast<int>(item.id));
        if (r >= 0)
            r = AppendItemProperties(reply, item);
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return SendReply(reply, r);
}

int StatusNotifierTray::OnGetProperty(sd_bus_message* message, void* self, sd_bus_error* error)
{
    int id = 0;
    char const* name = nullptr;
    sd_bus_message_read(message, "is", &id, &name);
    // Only an item's label is served; any other property or id gets a dbusmenu error.
    for (MenuItem const& item : Self(self)->Menu()) {
        if (static_cast<int>(item.id) == id && name && std::string(name) == "label")
            return sd_bus_reply_method_return(message, "v", "s", ToNativePath(item.label).c_str());
    }
    return sd_bus_error_set(error, "com.canonical.dbusmenu.Error", "no such property");
}

void StatusNotifierTray::MenuChosen(int id)
{
    std::function<void(unsigned)> chosen;
    {
        std::lock_guard lock(m_mutex);
        bool known = false;
        // The id is checked against the current menu under the lock, so a click on an item that
        // SetMenu removed, or on the root, is dropped.
        for (MenuItem const& item : m_menu)
            known = known || static_cast<int>(item.id) == id;
        if (!known)
            return;
        chosen = m_callbacks.menuItem;
    }
    if (chosen)
        chosen(static_cast<unsigned>(id));
}

int StatusNotifierTray::OnEvent(sd_bus_message* message, void* self, sd_bus_error*)
{
    int id = 0;
    char const* event = nullptr;
    // Only "clicked" selects an item. Other events are answered and ignored, and the event's data
    // and timestamp are never read.
    if (sd_bus_message_read(message, "is", &id, &event) >= 0 && event && std::string(event) == "clicked")
        Self(self)->MenuChosen(id);
    return sd_bus_reply_method_return(message, "");
}

int StatusNotifierTray::OnEventGroup(sd_bus_message* message, void* self, sd_bus_error*)
{
    if (sd_bus_message_enter_container(message, 'a', "(isvu)") >= 0) {
        while (sd_bus_message_enter_container(message, 'r', "isvu") > 0) {
            int id = 0;
            char const* event = nullptr;
            if (sd_bus_message_read(message, "is", &id, &event) >= 0 && event && std::string(event) == "clicked")
                Self(self)->MenuChosen(id);
            // The variant and timestamp are skipped so that leaving the struct moves on to the
            // next event.
            sd_bus_message_skip(message, "vu");
            sd_bus_message_exit_container(message);
        }
        sd_bus_message_exit_container(message);
    }
    // Reports no id errors, as an empty array.
    return sd_bus_reply_method_return(message, "ai", 0);
}

// False: the menu needs no update before it opens.
int StatusNotifierTray::OnAboutToShow(sd_bus_message* message, void*, sd_bus_error*) { return sd_bus_reply_method_return(message, "b", 0); }

int StatusNotifierTray::OnAboutToShowGroup(sd_bus_message* message, void*, sd_bus_error*)
{
    // Two empty arrays: no items to update and no id errors.
    return sd_bus_reply_method_return(message, "aiai", 0, 0);
}

}

std::vector<std::uint8_t> IconPixmapBytes(TrayIcon::Pixmap const& pixmap)
{
    // A pixmap with a non-positive size, or whose pixel count is not width × height, yields no
    // bytes.
    if (pixmap.width <= 0 || pixmap.height <= 0
        || pixmap.argb.size() != static_cast<std::size_t>(pixmap.width) * static_cast<std::size_t>(pixmap.height))
        return {};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixmap.argb.size() * kBytesPerPixel);
    for (std::uint32_t pixel : pixmap.argb) {
        // Each pixel goes out most significant byte first: 0x80FF0000 becomes 0x80, 0xFF, 0x00,
        // 0x00, with alpha leading.
        for (int shift = (kBytesPerPixel - 1) * kBitsPerByte; shift >= 0; shift -= kBitsPerByte)
            bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    return bytes;
}

// The tray starts with no bus connection; Add makes it.
std::unique_ptr<TrayIcon> CreateStatusNotifierTray() { return std::make_unique<StatusNotifierTray>(); }

}
