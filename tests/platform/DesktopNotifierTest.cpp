// Without a notification server (here: without any session bus) a
// notification is simply not shown: false, nothing thrown.
#include "platform/DesktopNotifier.h"

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>


using namespace Tessera;

TEST(SessionBusNotifier, WithoutABusNothingIsShown)
{
    TestSupport::TempDir dir;
    TestSupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string());
    TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    SessionBusNotifier notifier("Tessera");
    EXPECT_FALSE(notifier.Notify("Keyboard battery low", "10 %"));
}
