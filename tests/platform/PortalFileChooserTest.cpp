/*
 * Tests the file chooser that asks the desktop portal over D-Bus. The PortalBus fixture starts a
 * private dbus-daemon, reads its address from a pipe, and points DBUS_SESSION_BUS_ADDRESS at it
 * until TearDown restores the old value. StartPortal then runs the scripted portal, which reports
 * each request as one line on its stdout and takes the user's answer as a line on its stdin.
 * AskAndAnswer puts the request on another thread because AskPortalFileChooser waits for the
 * portal's reply. One test with no bus covers the helpers for file URIs and request paths.
 */
#include "platform/PortalFileChooser.h"

#include "ChildProcess.h"
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <unistd.h>

using namespace Tessera;

namespace {

// A private session bus with the scripted file chooser on it; the process's
// DBUS_SESSION_BUS_ADDRESS points at it while the fixture lives.
class PortalBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The daemon inherits the write end fds[1] and prints its address there, because that
        // descriptor number is given in --print-address. HOME points into the temp dir.
        m_bus = E2e::ChildProcess::Start({ .argv = { "/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                                               "--print-address=" + std::to_string(fds[1]) },
            .env = { "PATH=/usr/bin:/bin", "HOME=" + m_dir.path().string() }, .logFile = {}, .pipeStdin = false,
            .pipeStdout = false, .errorToStdout = false, .passFd = fds[1] });
        // The parent closes its copy of the write end. A daemon that dies before printing then
        // gives end-of-file instead of a wait until the timeout.
        close(fds[1]);
        auto address = E2e::ReadLineFrom(fds[0], 10000);
        close(fds[0]);
        ASSERT_TRUE(address && !address->empty()) << "dbus-daemon did not start";
        m_address = *address;
        // The caller's bus address is saved for TearDown. An empty saved value means it was unset.
        if (char const* old = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_oldAddress = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    void TearDown() override
    {
        // The portal stops before the bus it is connected to.
        m_portal.reset();
        m_bus.reset();
        // An empty saved address is restored as unset, so a variable that was set but empty comes
        // back unset.
        if (m_oldAddress.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
    }

    void StartPortal()
    {
        // The portal gets only the private bus address in its environment. It prints "ready" once
        // it is on the bus, so later requests do not find the name unowned.
        m_portal = E2e::ChildProcess::Start({ .argv = { FAKE_PORTAL_PATH },
            .env = { "DBUS_SESSION_BUS_ADDRESS=" + m_address }, .logFile = {}, .pipeStdin = true, .pipeStdout = true,
            .errorToStdout = false, .passFd = -1 });
        ASSERT_TRUE(m_portal);
        ASSERT_EQ(m_portal->ReadLine(10000).value_or(""), "ready");
    }

    // Asks on a thread of its own while the test answers as the user.
    PortalAnswer AskAndAnswer(PortalRequest const& request, std::string const& answer, std::string& seen)
    {
        auto asked = std::async(std::launch::async, [&] { return AskPortalFileChooser(request); });
        // The first line is the request as the portal saw it. The test's answer is written back,
        // and the portal confirms with "answered" before the waiting call is joined.
        seen = m_portal->ReadLine(10000).value_or("");
        m_portal->WriteLine(answer);
        EXPECT_EQ(m_portal->ReadLine(10000).value_or(""), "answered");
        return asked.get();
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<E2e::ChildProcess> m_bus;
    std::unique_ptr<E2e::ChildProcess> m_portal;
    std::string m_address;
    std::string m_oldAddress;
};

}

TEST(PortalFileChooser, FileUrisAndRequestPaths)
{
    // Percent escapes are decoded byte by byte, so %C3%A4 gives the two UTF-8 bytes of ä. A %
    // without two hex digits after it stays literal.
    EXPECT_EQ(PathOfFileUri("file:///home/u/a%20b%C3%A4.xml"), "/home/u/a b\xC3\xA4.xml");
    EXPECT_EQ(PathOfFileUri("file://localhost/tmp/x.xml"), "/tmp/x.xml");
    EXPECT_EQ(PathOfFileUri("file:///tmp/100%"), "/tmp/100%");
    // An escaped NUL, a scheme other than file, and any host but empty or localhost all give the
    // empty string.
    EXPECT_EQ(PathOfFileUri("file:///tmp/a%00b"), "") << "no NUL inside a path";
    EXPECT_EQ(PathOfFileUri("https://example.org/x.xml"), "");
    EXPECT_EQ(PathOfFileUri("file://otherhost/x.xml"), "");
    // The leading colon is dropped and the dot becomes an underscore.
    EXPECT_EQ(RequestSenderPart(":1.42"), "1_42");
}

TEST_F(PortalBus, SaveAsksWithFiltersParentAndFolderAndGetsThePath)
{
    StartPortal();
    PortalRequest request { .save = true, .title = "Export", .parentWindow = "x11:3a0000f",
        .filters = { { "Macro (*.xml)", { "*.xml" } } }, .currentFolder = "/tmp/f", .currentName = "Hi.xml" };
    std::string seen;
    PortalAnswer answer = AskAndAnswer(request, "choose /tmp/f/my macro.xml", seen);
    // Each request field is echoed. A filter shows as name:pattern and ends with a semicolon.
    EXPECT_EQ(seen, "request SaveFile parent=x11:3a0000f title=Export filters=Macro (*.xml):*.xml; folder=/tmp/f name=Hi.xml");
    EXPECT_EQ(answer.outcome, PortalAnswer::Outcome::Chosen);
    EXPECT_EQ(answer.path, "/tmp/f/my macro.xml");
}

TEST_F(PortalBus, CancelAndEscapeAreCancelsAndAMissingPortalIsUnavailable)
{
    PortalRequest request;
    request.title = "Import";
    request.filters = { { "Macros (*.xml)", { "*.xml" } } };
    // This request comes before StartPortal, while no one owns the portal name, so the answer is
    // Unavailable rather than a wait.
    EXPECT_EQ(AskPortalFileChooser(request).outcome, PortalAnswer::Outcome::Unavailable) << "nobody owns the portal";
    StartPortal();
    for (char const* answer : { "cancel", "escape" }) {
        std::string seen;
        EXPECT_EQ(AskAndAnswer(request, answer, seen).outcome, PortalAnswer::Outcome::Cancelled) << answer;
        // The request is OpenFile because save is left false, and parent is empty because no
        // parent was given.
        EXPECT_TRUE(seen.starts_with("request OpenFile parent= title=Import filters=Macros (*.xml):*.xml;")) << seen;
    }
}
