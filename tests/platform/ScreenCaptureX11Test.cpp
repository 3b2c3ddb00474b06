// The X11 capture against a private Xvfb: shared memory, the primary
// monitor, an 8K screen and one smaller than the key grid.
#include "platform/ScreenCapture.h"

#include "AudioScreenTestProcess.h"

#include <gtest/gtest.h>

#include <cstring>

// After gtest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Tessera;
using namespace std::chrono_literals;
using CaptureTest::HaveProgram;
using CaptureTest::Process;

namespace {

// Xvfb of the given size on the first free display from :140 on.
class Xvfb {
public:
    // Displays whose socket or lock file exists are skipped. Display stays empty if Xvfb fails to
    // start, if its socket does not appear within 10 s, or if displays 140 to 199 are all taken.
    explicit Xvfb(std::string const& size)
    {
        for (int n = 140; n < 200; ++n) {
            std::string const socket = "/tmp/.X11-unix/X" + std::to_string(n);
            std::string const lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0)
                continue;
            std::string const display = ":" + std::to_string(n);
            if (!m_process.Start({ "Xvfb", display, "-screen", "0", size, "-nolisten", "tcp" }))
                return;
            // The socket appearing is taken as the server being ready for clients.
            if (CaptureTest::WaitUntil([&] { return access(socket.c_str(), F_OK) == 0; }, 10s))
                m_display = display;
            return;
        }
    }
    std::string const& Display() const { return m_display; }

private:
    Process m_process;
    std::string m_display;
};

// A window of one colour at (x, y), mapped and drawn.
class ColourWindow {
public:
    ColourWindow(std::string const& display, int x, int y, int w, int h, unsigned long rgb)
        : m_display(XOpenDisplay(display.c_str()))
    {
        // If the display cannot be opened, nothing is drawn and the destructor does not close
        // anything.
        if (!m_display)
            return;
        XSetWindowAttributes attributes {};
        // With override_redirect, the window is placed at exactly (x, y) with no window manager
        // involved.
        attributes.override_redirect = True;
        attributes.background_pixel = rgb;
        Window const window = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, window);
        // XSync sends the map request, and the 100 ms pause lets the server paint the background
        // before a capture.
        XSync(m_display, False);
        std::this_thread::sleep_for(100ms);
    }
    // Closing the connection destroys its window, so the colour leaves the screen when the object
    // goes.
    ~ColourWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

private:
    Display* m_display;
};

// Reads the 4-byte pixel at (x, y), using bytesPerLine as the row stride. The top byte is masked
// off so that only the 24 colour bits are compared, for example 0xFF0000 for red.
std::uint32_t PixelAt(ScreenView const& view, int x, int y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, view.data + static_cast<std::ptrdiff_t>(y) * view.bytesPerLine + x * 4, 4);
    return pixel & 0xFFFFFF;
}

class ScreenCaptureX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveProgram("Xvfb"))
            GTEST_SKIP() << "Xvfb is needed";
    }
};

}

TEST_F(ScreenCaptureX11, SharedMemoryCaptureShowsTheWindowsOnTheScreen)
{
    Xvfb x("1920x1080x24");
    ASSERT_FALSE(x.Display().empty());
    ColourWindow red(x.Display(), 0, 0, 960, 1080, 0xFF0000);
    ColourWindow blue(x.Display(), 960, 0, 960, 540, 0x0000FF);
    auto capture = MakeX11ScreenCapture(x.Display());
    ScreenView view;
    ScreenArea area;
    ASSERT_EQ(capture->Capture(view, area), ScreenCaptureResult::Captured);
    EXPECT_EQ(capture->Method(), "shm");
    EXPECT_EQ(area.width, 1920);
    EXPECT_EQ(area.height, 1080);
    EXPECT_EQ(view.bitsPerPixel, 32);
    // Red covers the left half and blue the top right quarter, so (10, 10) is red and (1900, 10)
    // is blue.
    EXPECT_EQ(PixelAt(view, 10, 10), 0xFF0000u);
    EXPECT_EQ(PixelAt(view, 1900, 10), 0x0000FFu);
    // Samples stay current.
    ColourWindow green(x.Display(), 0, 0, 100, 100, 0x00FF00);
    ASSERT_EQ(capture->Capture(view, area), ScreenCaptureResult::Captured);
    EXPECT_EQ(PixelAt(view, 10, 10), 0x00FF00u);
}

TEST_F(ScreenCaptureX11, ScreensOfEverySizeAreCapturedWhole)
{
    for (std::string size : { "7680x4320x24", "16x4x24" }) {
        Xvfb x(size);
        ASSERT_FALSE(x.Display().empty()) << size;
        auto capture = MakeX11ScreenCapture(x.Display());
        ScreenView view;
        ScreenArea area;
        ASSERT_EQ(capture->Capture(view, area), ScreenCaptureResult::Captured) << size;
        EXPECT_EQ(std::to_string(area.width) + "x" + std::to_string(area.height) + "x24", size);
        // Rows may be padded, so only a lower bound on bytesPerLine is checked.
        EXPECT_GE(view.bytesPerLine, area.width * 4);
    }
}

TEST_F(ScreenCaptureX11, NoDisplayIsReportedOnEverySample)
{
    // :987 is taken to have no server. Every call must report NoDisplay, not only the first.
    auto nowhere = MakeX11ScreenCapture(":987");
    ScreenView view;
    ScreenArea area;
    EXPECT_EQ(nowhere->Capture(view, area), ScreenCaptureResult::NoDisplay);
    EXPECT_EQ(nowhere->Capture(view, area), ScreenCaptureResult::NoDisplay);
}
