// The tray icon on a private session bus, against a watcher played by the
// test: what a tray host reads (the icon as pixels) and what the program
// hears when the host goes away and comes back.
#include "PrivateBus.h"
#include "platform/TrayStatusNotifier.h"

#include <test_support/ScopedEnv.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

using namespace Tessera;

namespace {

constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr int kWaitMs = 5000;

TEST(IconPixmapBytes, PixelsAreArgbInNetworkOrderRowByRow)
{
    struct Case {
        char const* name;
        TrayIcon::Pixmap pixmap;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        { "one pixel", { 1, 1, { 0x11223344 } }, { 0x11, 0x22, 0x33, 0x44 } },
        { "two rows", { 1, 2, { 0xFF000080, 0x00FFFFFF } }, { 0xFF, 0x00, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0xFF } },
        { "row of two", { 2, 1, { 0x80FF0000, 0xFF00FF00 } }, { 0x80, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00 } },
        { "fewer pixels than the size", { 2, 2, { 1, 2, 3 } }, {} },
        { "more pixels than the size", { 1, 1, { 1, 2 } }, {} },
        { "no size", { 0, 0, {} }, {} },
        { "negative size", { -1, -1, { 1 } }, {} },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconPixmapBytes(c.pixmap), c.bytes);
    }
}

// A session bus of the test's own (dbus-daemon) and a tray watcher on it.
class TrayOnAPrivateBus : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PlatformTest::PrivateBus::Installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_bus.Start());
        m_env = std::make_unique<TestSupport::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", m_bus.Address());
        ASSERT_GE(sd_bus_open_user(&m_watcherBus), 0);
        ASSERT_GE(sd_bus_add_object_vtable(m_watcherBus, nullptr, "/StatusNotifierWatcher", kWatcher, s_vtable, this), 0);
        ASSERT_TRUE(OwnWatcherName());
    }

    void TearDown() override
    {
        if (m_tray)
            m_tray->Remove();
        m_watcherBus = sd_bus_flush_close_unref(m_watcherBus);
        m_env.reset();
    }

    bool OwnWatcherName() { return sd_bus_request_name(m_watcherBus, kWatcher, 0) >= 0; }

    // Serves the watcher until `done` holds or the wait is over.
    bool ServeUntil(std::function<bool()> const& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            while (sd_bus_process(m_watcherBus, nullptr) > 0) {
            }
            sd_bus_wait(m_watcherBus, 10000);
        }
        return true;
    }

    static int Register(sd_bus_message* message, void* self, sd_bus_error*)
    {
        char const* service = nullptr;
        if (sd_bus_message_read(message, "s", &service) < 0)
            return -EINVAL;
        auto* test = static_cast<TrayOnAPrivateBus*>(self);
        test->m_registered.push_back(service);
        return sd_bus_reply_method_return(message, "");
    }

    static sd_bus_vtable const s_vtable[];

    PlatformTest::PrivateBus m_bus;
    std::unique_ptr<TestSupport::ScopedEnv> m_env;
    sd_bus* m_watcherBus { nullptr };
    std::vector<std::string> m_registered;
    std::unique_ptr<TrayIcon> m_tray;
};

sd_bus_vtable const TrayOnAPrivateBus::s_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", TrayOnAPrivateBus::Register, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}

TEST_F(TrayOnAPrivateBus, HostReadsTheIconAsPixelsAndItsLossIsReportedOnce)
{
    std::atomic<int> lost { 0 };
    TrayIcon::Appearance appearance;
    appearance.id = "tessera";
    appearance.title = L"Tessera";
    appearance.iconName = "tessera";
    // A valid 2 × 1 picture, and one whose pixels do not fill its size.
    appearance.pixmaps = { { 2, 1, { 0x80FF0000, 0xFF00FF00 } }, { 2, 2, { 1 } } };
    TrayIcon::Callbacks callbacks;
    callbacks.hostLost = [&lost] { ++lost; };
    m_tray = CreateStatusNotifierTray();
    ASSERT_TRUE(m_tray->Add(appearance, std::move(callbacks)));
    ASSERT_TRUE(ServeUntil([&] { return m_tray->IsShown() && m_registered.size() == 1; }));

    // What a host reads to draw the icon without the icon theme.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    ASSERT_GE(sd_bus_get_property(m_watcherBus, m_registered[0].c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "IconPixmap",
                  &error, &reply, "a(iiay)"),
        0)
        << (error.message ? error.message : "");
    sd_bus_error_free(&error);
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::vector<std::uint8_t>> pixels;
    ASSERT_GE(sd_bus_message_enter_container(reply, 'a', "(iiay)"), 0);
    while (sd_bus_message_enter_container(reply, 'r', "iiay") > 0) {
        int width = 0;
        int height = 0;
        void const* bytes = nullptr;
        size_t size = 0;
        EXPECT_GE(sd_bus_message_read(reply, "ii", &width, &height), 0);
        EXPECT_GE(sd_bus_message_read_array(reply, 'y', &bytes, &size), 0);
        sizes.emplace_back(width, height);
        auto const* first = static_cast<std::uint8_t const*>(bytes);
        pixels.emplace_back(first, first + size);
        sd_bus_message_exit_container(reply);
    }
    sd_bus_message_unref(reply);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>> { { 2, 1 } }));
    EXPECT_EQ(pixels, (std::vector<std::vector<std::uint8_t>> { { 0x80, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00 } }));

    // The panel ends: the watcher name goes away.
    ASSERT_GE(sd_bus_release_name(m_watcherBus, kWatcher), 0);
    ASSERT_TRUE(ServeUntil([&] { return lost.load() == 1; })) << "the loss of the host was not reported";
    EXPECT_FALSE(m_tray->IsShown());

    // The panel comes back: the icon registers again, and nothing more is lost.
    ASSERT_TRUE(OwnWatcherName());
    ASSERT_TRUE(ServeUntil([&] { return m_tray->IsShown() && m_registered.size() == 2; }));
    EXPECT_EQ(m_registered[1], m_registered[0]);
    EXPECT_EQ(lost.load(), 1);
}

TEST_F(TrayOnAPrivateBus, AHostThatStartsLaterGetsTheIconAndNoLossIsReportedBefore)
{
    ASSERT_GE(sd_bus_release_name(m_watcherBus, kWatcher), 0);
    std::atomic<int> lost { 0 };
    TrayIcon::Callbacks callbacks;
    callbacks.hostLost = [&lost] { ++lost; };
    m_tray = CreateStatusNotifierTray();
    ASSERT_TRUE(m_tray->Add({}, std::move(callbacks)));
    EXPECT_FALSE(m_tray->IsShown());
    // The host starts: the icon registers with it (once or, when its first
    // attempt raced with the start, twice), and nothing was lost.
    ASSERT_TRUE(OwnWatcherName());
    ASSERT_TRUE(ServeUntil([&] { return m_tray->IsShown() && !m_registered.empty(); }));
    EXPECT_EQ(lost.load(), 0);
}
