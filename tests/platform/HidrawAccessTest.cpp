// Finding plugged keyboards whose hidraw node this user may not open, on a
// made-up sysfs tree and device folder.
#include "platform/HidrawAccess.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tessera;
using TestSupport::TempDir;

namespace {

// The user id that the forked child switches to when the test runs as root, so that file modes are
// enforced on it.
constexpr uid_t kNobody = 65534;

// Builds a fake tree for each test. Each class/<name>/device/uevent holds a node's uevent text,
// and each dev/<name> is an empty file of mode 0600 that plays the device node.
class HidrawTree : public testing::Test {
protected:
    HidrawTree()
    {
        ::chmod(m_dir.path().c_str(), 0755); // the unprivileged child must reach the nodes
        AddNode("hidraw0", "HID_ID=0003:0000046D:0000C52B\n");       // another maker's mouse
        // hidraw1 and hidraw2 carry ids that appear in m_ids. hidraw0's id is not in the list, and
        // hidraw3 has no HID_ID line at all.
        AddNode("hidraw1", "DRIVER=hid-generic\nHID_ID=0003:00003151:00004015\nHID_NAME=Tessera\n");
        AddNode("hidraw2", "HID_ID=0003:00003151:00004016\n");
        AddNode("hidraw3", "HID_NAME=no id\n");
    }

    void AddNode(std::string const& name, std::string const& uevent)
    {
        m_dir.write("class/" + name + "/device/uevent", uevent);
        m_dir.write("dev/" + name, "");
        ::chmod((m_dir / "dev" / name).c_str(), 0600);
    }

    // The roots are given as the class folder first, then the folder of nodes.
    HidrawRoots Roots() const { return { (m_dir / "class").string(), (m_dir / "dev").string() }; }
    std::string Node(char const* name) const { return (m_dir / "dev" / name).string(); }

    TempDir m_dir;
    std::vector<UsbId> const m_ids { { 0x3151, 0x4015 }, { 0x3151, 0x4016 } };
};

}

TEST(HidId, ReadFromTheUeventLine)
{
    EXPECT_EQ(ParseHidId("HID_ID=0003:00003151:00004015\n"), (UsbId { 0x3151, 0x4015 }));
    // HID_ID does not have to be the first line, lowercase hex is accepted, and the leading bus
    // field is not part of the result.
    EXPECT_EQ(ParseHidId("A=1\nHID_ID=0005:0000abcd:00000001"), (UsbId { 0xabcd, 1 }));
    // Each of these is rejected: empty text, only two fields, a non-hex field, a field too wide
    // for the id, and a key other than HID_ID.
    for (char const* bad : { "", "HID_ID=0003:3151", "HID_ID=0003:zz:0001", "HID_ID=0003:123456789:1", "ID=0003:1:2" })
        EXPECT_EQ(ParseHidId(bad), std::nullopt) << bad;
}

TEST_F(HidrawTree, OnlyConfiguredKeyboardsRefusedForPermissionAreReported)
{
    std::vector<std::string> checked;
    // The injected open returns an errno for a path. Recording the paths shows that only nodes
    // with matching ids are ever tried.
    auto denyAll = [&](std::string const& path) { checked.push_back(path); return EACCES; };
    EXPECT_EQ(DeniedHidrawNodes(m_ids, Roots(), denyAll), (std::vector<std::string> { Node("hidraw1"), Node("hidraw2") }));
    EXPECT_EQ(checked.size(), 2u) << "the mouse and the node without ids are never opened";

    auto busy = [](std::string const&) { return EBUSY; };
    EXPECT_TRUE(DeniedHidrawNodes(m_ids, Roots(), busy).empty()) << "only a permission refusal counts";
    auto opens = [](std::string const&) { return 0; };
    EXPECT_TRUE(DeniedHidrawNodes(m_ids, Roots(), opens).empty());
    // A class root that does not exist yields no nodes. This call uses the default open.
    EXPECT_TRUE(DeniedHidrawNodes(m_ids, { (m_dir / "none").string(), "/dev" }).empty());
}

// The real open, as a user without access: the node of mode 000 is refused.
TEST_F(HidrawTree, ANodeOfModeZeroIsDeniedToAnOrdinaryUser)
{
    ::chmod(Node("hidraw1").c_str(), 0);
    ::chmod(Node("hidraw2").c_str(), 0666);
    // The real open needs real permissions, so it runs in a forked child. Exit code 100 means the
    // child could not drop root, and 0 means only hidraw1 (mode 0) was denied while hidraw2 (mode
    // 0666) opened.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(kNobody) != 0)
            _exit(100);
        auto denied = DeniedHidrawNodes(m_ids, Roots());
        // _exit skips gtest and the fixture's destructor in the child, so only the parent removes
        // the temporary folder.
        _exit(denied == std::vector<std::string> { Node("hidraw1") } ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 100 ? "could not become an ordinary user" : "wrong nodes denied");
}
