// Keys that run functions on the computer, end to end: a key is given a
// text to type (another a web address to open, a third a profile to switch
// to) through the key menu and the key-assignment dialog; the emulated
// keyboard then holds the key's F13-F24 code, and pressing the physical key
// on the emulator types the text into another program's focused window
// (opens the address with the desktop's opener, a fake one here; makes the
// other profile the keyboard's).
#include "DesktopSession.h"
#include "PageDriving.h"

#include <test_support/Paths.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

using namespace E2e;

namespace {

// The TK301 picture's top-left corner in the window; F5 and F6 in it.
constexpr Point kPictureTopLeft { 104, 150 };
constexpr int kKeyHalf = 21;
constexpr int kF5Code = 0x3E;
constexpr int kF6Code = 0x3F;
constexpr int kF7Code = 0x40;
constexpr Point kF5 { kPictureTopLeft.x + 317 + kKeyHalf, kPictureTopLeft.y + 18 + kKeyHalf };
constexpr Point kF6 { kPictureTopLeft.x + 363 + kKeyHalf, kPictureTopLeft.y + 18 + kKeyHalf };
constexpr Point kF7 { kPictureTopLeft.x + 409 + kKeyHalf, kPictureTopLeft.y + 18 + kKeyHalf };
// The key dialog: its type list, the value slot right of it (list, field or
// button), rows of an open drop-down list (30 pixels each).
constexpr Point kTypeList { 300, 179 };
constexpr Point kValueSlot { 510, 179 };
inline Point ListRow(int index) { return { 60, 15 + 30 * index }; }
enum TypeRow { kFirstType = 0, kLaunchProgram = 1, kOpenWebsite = 2, kTypeText = 3, kSwitchProfile = 4 };
constexpr int kTypeTextFunction = 10;
constexpr int kOpenWebsiteFunction = 9;
constexpr int kF13 = 0x68;
// Spots of the first two rows of the profile list, right of their names;
// the selected row is filled with the highlight blue.
constexpr Point kFirstProfileRow { 300, 544 };
constexpr Point kSecondProfileRow { 300, 576 };

bool IsSelectedRowColour(Picture const& picture, Point at)
{
    if (picture.Empty() || at.x >= picture.width || at.y >= picture.height)
        return false;
    std::uint32_t const pixel = picture.At(at.x, at.y);
    int const red = static_cast<int>(pixel >> 16 & 0xFF);
    int const green = static_cast<int>(pixel >> 8 & 0xFF);
    int const blue = static_cast<int>(pixel & 0xFF);
    return blue > 200 && green > 120 && red < 80;
}

// Another program's window that takes the keyboard focus and pastes: Ctrl+V
// asks for the clipboard's text, which it keeps.
class PasteTarget {
public:
    explicit PasteTarget(std::string const& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 1300, 300, 200, 100, 0, 0, 0xFFFFFF);
        XStoreName(m_display, m_window, "paste target");
        XSelectInput(m_display, m_window, KeyPressMask | StructureNotifyMask);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_property = XInternAtom(m_display, "PASTED", False);
    }
    ~PasteTarget()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    PasteTarget(PasteTarget const&) = delete;
    PasteTarget& operator=(PasteTarget const&) = delete;
    bool Ready() const { return m_display != nullptr; }

    bool Focus()
    {
        bool const viewable = DesktopSession::WaitFor([&] {
            XWindowAttributes attributes {};
            return XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable;
        }, kStateTimeoutMs);
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        return viewable;
    }
    // Handles what has arrived and returns the text pasted so far.
    std::string Pasted()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_v && (event.xkey.state & ControlMask))
                XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, event.xkey.time);
            else if (event.type == SelectionNotify && event.xselection.property == m_property)
                TakeText();
        }
        return m_text;
    }

private:
    void TakeText()
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_window, m_property, 0, 4096, True, AnyPropertyType, &type, &format, &count, &left, &data) == Success && data) {
            m_text.append(reinterpret_cast<char const*>(data), count);
            XFree(data);
        }
    }

    Display* m_display;
    Window m_window { 0 };
    Atom m_clipboard { 0 };
    Atom m_utf8 { 0 };
    Atom m_property { 0 };
    std::string m_text;
};

class HostKeysOnADesktop : public KeyPageDesktopTest {
protected:
    void SetUp() override
    {
        if (std::string missing = MissingPageTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
        InstallFakeOpener();
    }

    void TearDown() override
    {
        KeyPageDesktopTest::TearDown();
        m_session.reset();
        if (!m_path.empty())
            setenv("PATH", m_path.c_str(), 1);
    }

    // The desktop's opener, as Tessera finds it on the PATH, notes what it
    // was asked to open.
    void InstallFakeOpener()
    {
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        auto const opener = m_bin.path() / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Opened().string() << "'\n";
        chmod(opener.c_str(), 0755);
        setenv("PATH", (m_bin.path().string() + ":" + m_path).c_str(), 1);
    }
    std::filesystem::path Opened() const { return m_bin.path() / "opened.txt"; }

    void Start(std::string locale)
    {
        ASSERT_NO_FATAL_FAILURE(StartOnTK301(std::move(locale)));
        ASSERT_TRUE(Click(kKeysTab));
        Settle();
    }

    std::string KeyMapEntry(int key, int value)
    {
        return "{\"layer\":1,\"key\":" + std::to_string(key) + ",\"value\":" + std::to_string(value) + "}";
    }

    // Type, sent key code and the side record's text of a key of profile 1's base layer.
    std::string HostKeyRow(int key)
    {
        return Sql("SELECT k.macro_type || ',' || k.macro_value2 || ',' || o.macro_desc FROM t_key_macro_data k JOIN t_key_otherdata o "
                   "ON o.macro_value = k.macro_value WHERE k.profile=1 AND k.fn_layer=0 AND k.key_code=" + std::to_string(key) + ";");
    }

    // The key's menu, its shortcut entry: the key dialog.
    void OpenDialogOf(Point key)
    {
        ASSERT_TRUE(ClickIn("Tessera", key, 3));
        ASSERT_TRUE(WaitForWindow("Menu Window"));
        ASSERT_TRUE(ClickIn("Menu Window", { kMenuEntryX, MenuEntryY(kShortcut) }));
        ASSERT_TRUE(WaitForWindow("CustomKeyDlg"));
        Settle();
    }
    void ChooseType(int row, std::string const& listShot = {})
    {
        ASSERT_TRUE(ClickIn("CustomKeyDlg", kTypeList));
        ASSERT_TRUE(WaitForWindow("ComboBox Window"));
        if (!listShot.empty())
            Shot("ComboBox Window", listShot);
        ASSERT_TRUE(ClickIn("ComboBox Window", ListRow(row)));
        ASSERT_TRUE(WaitGone("ComboBox Window"));
        Settle();
    }
    void TypeIntoField(std::string const& text)
    {
        ASSERT_TRUE(ClickIn("CustomKeyDlg", kValueSlot));
        Settle();
        ASSERT_TRUE(Xdotool({ "type", "--delay", "60", text }));
        Settle();
    }
    void Confirm()
    {
        ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm));
        ASSERT_TRUE(WaitGone("CustomKeyDlg"));
        WaitIdle();
    }

    TestSupport::TempDir m_bin;
    std::string m_path;
};

}

TEST_F(HostKeysOnADesktop, KeysTypeATextOpenAnAddressAndSwitchTheProfile)
{
    ASSERT_NO_FATAL_FAILURE(Start("en_US.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(OpenDialogOf(kF5));
    ASSERT_NO_FATAL_FAILURE(ChooseType(kLaunchProgram, "host-keys-type-list-en"));
    Shot("CustomKeyDlg", "host-keys-launch-program-en");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kSwitchProfile));
    Shot("CustomKeyDlg", "host-keys-switch-profile-en");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kTypeText));

    // An empty text is refused with a message; nothing is stored.
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm));
    ASSERT_TRUE(WaitForWindow("MessageBox"));
    Shot("MessageBox", "host-keys-empty-text-en");
    ASSERT_TRUE(Xdotool({ "key", "--clearmodifiers", "Escape" }));
    ASSERT_TRUE(WaitGone("MessageBox"));
    EXPECT_EQ(HostKeyRow(kF5Code), "");

    ASSERT_NO_FATAL_FAILURE(TypeIntoField("Hello from F5"));
    Shot("CustomKeyDlg", "host-keys-type-text-en");
    ASSERT_NO_FATAL_FAILURE(Confirm());
    EXPECT_EQ(HostKeyRow(kF5Code), std::to_string(kTypeTextFunction) + "," + std::to_string(kF13) + ",Hello from F5");
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Dump().find(KeyMapEntry(kF5Code, kF13)) != std::string::npos; }, kStateTimeoutMs))
        << "the keyboard does not send F13 for F5";

    // F5 pressed on the keyboard: the text arrives in the focused window.
    PasteTarget target(m_session->Display());
    ASSERT_TRUE(target.Ready());
    ASSERT_TRUE(target.Focus());
    RunResult const pressed = Emulator({ "press", "0x3E" });
    ASSERT_EQ(pressed.exitCode, 0) << pressed.output;
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return target.Pasted() == "Hello from F5"; }, kStateTimeoutMs))
        << "pasted: \"" << target.Pasted() << "\"";

    // F6 opens a web address: it gets the next code.
    ASSERT_NO_FATAL_FAILURE(OpenDialogOf(kF6));
    ASSERT_NO_FATAL_FAILURE(ChooseType(kOpenWebsite));
    ASSERT_NO_FATAL_FAILURE(TypeIntoField("example.org"));
    Shot("CustomKeyDlg", "host-keys-open-website-en");
    ASSERT_NO_FATAL_FAILURE(Confirm());
    EXPECT_EQ(HostKeyRow(kF6Code), std::to_string(kOpenWebsiteFunction) + "," + std::to_string(kF13 + 1) + ",example.org");
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Dump().find(KeyMapEntry(kF6Code, kF13 + 1)) != std::string::npos; }, kStateTimeoutMs));
    ASSERT_EQ(Emulator({ "press", "0x3F" }).exitCode, 0);
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return ReadFile(Opened()) == "http://www.example.org\n"; }, kStateTimeoutMs))
        << "opened: \"" << ReadFile(Opened()) << "\"";
    EXPECT_EQ(target.Pasted(), "Hello from F5") << "F6 typed nothing";
    Shot("Tessera", "host-keys-key-page-en");

    // F7 switches to the second profile: it becomes the active one and its
    // key map, without F5's text, goes to the keyboard.
    ASSERT_NO_FATAL_FAILURE(OpenDialogOf(kF7));
    ASSERT_NO_FATAL_FAILURE(ChooseType(kSwitchProfile));
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kValueSlot));
    ASSERT_TRUE(WaitForWindow("ComboBox Window"));
    ASSERT_TRUE(ClickIn("ComboBox Window", ListRow(1)));
    ASSERT_TRUE(WaitGone("ComboBox Window"));
    ASSERT_NO_FATAL_FAILURE(Confirm());
    std::string const second = Sql("SELECT profile FROM t_profile_data ORDER BY profile LIMIT 1 OFFSET 1;");
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Dump().find(KeyMapEntry(kF7Code, kF13 + 2)) != std::string::npos; }, kStateTimeoutMs));
    ASSERT_EQ(Emulator({ "press", "0x40" }).exitCode, 0);
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return Sql("SELECT profile FROM t_profile_data WHERE status=1;") == second; }, kStateTimeoutMs));
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return Dump().find(KeyMapEntry(kF5Code, kF13)) == std::string::npos; }, kStateTimeoutMs))
        << "the keyboard keeps the first profile's keys";
    WaitIdle();
    // The profile list shows the second profile selected: its row is drawn highlighted.
    Picture const window = m_session->Capture(Window("Tessera"));
    EXPECT_TRUE(IsSelectedRowColour(window, kSecondProfileRow)) << "the list does not show the new profile";
    EXPECT_FALSE(IsSelectedRowColour(window, kFirstProfileRow));
    Shot("Tessera", "host-keys-after-switch-en");
}

TEST_F(HostKeysOnADesktop, TheDialogsNewTypesInChinese)
{
    ASSERT_NO_FATAL_FAILURE(Start("zh_CN.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(OpenDialogOf(kF5));
    ASSERT_NO_FATAL_FAILURE(ChooseType(kLaunchProgram, "host-keys-type-list-zh"));
    Shot("CustomKeyDlg", "host-keys-launch-program-zh");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kSwitchProfile));
    Shot("CustomKeyDlg", "host-keys-switch-profile-zh");
    ASSERT_NO_FATAL_FAILURE(ChooseType(kOpenWebsite));
    ASSERT_TRUE(ClickIn("CustomKeyDlg", kCustomKeyConfirm));
    ASSERT_TRUE(WaitForWindow("MessageBox"));
    Shot("MessageBox", "host-keys-empty-address-zh");
    ASSERT_TRUE(Xdotool({ "key", "--clearmodifiers", "Escape" }));
    ASSERT_TRUE(WaitGone("MessageBox"));
    ASSERT_NO_FATAL_FAILURE(ChooseType(kTypeText));
    Shot("CustomKeyDlg", "host-keys-type-text-zh");
    ASSERT_TRUE(Xdotool({ "key", "--clearmodifiers", "Escape" }));
    ASSERT_TRUE(WaitGone("CustomKeyDlg"));
    EXPECT_EQ(HostKeyRow(kF5Code), "");
}
