/*
 * Captures the primary monitor's area of an X screen for a caller that samples it over and over.
 * Capture opens the display connection on its first call. It looks the monitor layout up again
 * through PrimaryMonitor every 60 samples, or right after a failure. It reads the pixels either
 * into a shared-memory image that stays attached across samples or into a fresh XGetImage image.
 * Each sample runs under an XErrorTrap, so X errors are only recorded and are checked after the
 * requests that may raise them. The view handed out points into an image the capture owns, which
 * is why it stays valid only until the next call.
 */
#include "platform/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdio>

namespace Tessera {

namespace {

// The monitor layout is looked up again after this many samples, so a
// changed or replugged monitor is followed within seconds.
constexpr int kSamplesPerLayoutCheck = 60;

// X errors of a capture (XShmAttach refused by a server on another
// machine, a monitor that changed under the request) would end the program
// through Xlib's default handler: while a capture runs they are noted.
std::atomic<bool> s_xError { false };
// Records the error instead of letting Xlib's default handler end the program; the flag is read
// through XErrorTrap::Failed.
int NoteXError(Display*, XErrorEvent*)
{
    s_xError = true;
    return 0;
}

// Scoped switch to NoteXError for one sample: the constructor installs it and clears the flag, and
// the destructor restores the handler that was set before. Copying is deleted so that handler is
// restored exactly once.
class XErrorTrap {
public:
    XErrorTrap()
        : m_previous(XSetErrorHandler(&NoteXError))
    {
        s_xError = false;
    }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    XErrorTrap(XErrorTrap const&) = delete;
    XErrorTrap& operator=(XErrorTrap const&) = delete;
    static bool Failed() { return s_xError.load(); }

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

// Starts from the whole root window as the answer and returns it unchanged without XRandR or its
// screen resources. When no primary output is set (None), every output is tried in order and the
// first connected one with a usable CRTC wins. A CRTC is taken only if it lies wholly inside the
// root, so later image requests stay within the window. For example, a 1920x1080 monitor at x 1920
// on a 3840x1080 root fits, since 1920 + 1920 <= 3840.
ScreenArea PrimaryMonitor(Display* display, Window root)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, root, &attributes);
    ScreenArea area { 0, 0, attributes.width, attributes.height };
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase))
        return area;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return area;
    RROutput primary = XRRGetOutputPrimary(display, root);
    for (int i = 0; i < resources->noutput; ++i) {
        RROutput const output = resources->outputs[i];
        if (primary != None && output != primary)
            continue;
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
        bool found = false;
        if (info && info->crtc != None && info->connection == RR_Connected) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
                ScreenArea const monitor { crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height) };
                if (monitor.width > 0 && monitor.height > 0 && monitor.x >= 0 && monitor.y >= 0
                    && monitor.x + monitor.width <= area.width && monitor.y + monitor.height <= area.height) {
                    area = monitor;
                    found = true;
                }
                // Each XRandR reply is freed as soon as it has been read, also when the CRTC was
                // rejected.
                XRRFreeCrtcInfo(crtc);
            }
        }
        if (info)
            XRRFreeOutputInfo(info);
        if (found)
            break;
    }
    XRRFreeScreenResources(resources);
    return area;
}

class X11ScreenCapture final : public ScreenCapture {
public:
    explicit X11ScreenCapture(std::string display)
        : m_displayName(std::move(display))
    {
    }
    ~X11ScreenCapture() override { Close(); }

    ScreenCaptureResult Capture(ScreenView& view, ScreenArea& area) override;
    std::string Method() const override { return m_method; }

private:
    bool Open();
    void Close();
    bool AttachShm(ScreenArea const& monitor);
    void DetachShm();
    void FillView(XImage const* image, ScreenView& view) const;

    std::string m_displayName;
    Display* m_display { nullptr };
    Window m_root { 0 };
    // The monitor rectangle in root coordinates that the shared image was sized for; a change of
    // it drops that image.
    ScreenArea m_monitor;
    // Samples left until the next layout check; 0 forces a check on the next Capture, as after a
    // failed read.
    int m_samplesToLayoutCheck { 0 };
    // Cleared for the rest of this capture's life once an attach fails, because Open runs again
    // only while no display is open.
    bool m_shmAvailable { false };
    XShmSegmentInfo m_shm {};
    // Reused by every sample until the monitor changes or a read fails, whereas m_plainImage is
    // replaced on each sample.
    XImage* m_shmImage { nullptr };
    XImage* m_plainImage { nullptr };
    std::string m_method { "none" };
};

bool X11ScreenCapture::Open()
{
    // An empty name passes null, so Xlib reads DISPLAY; on failure m_display stays null and the
    // next Capture tries again.
    m_display = XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
    if (!m_display) {
        m_method = "no display";
        return false;
    }
    m_root = DefaultRootWindow(m_display);
    m_shmAvailable = XShmQueryExtension(m_display);
    // 0 makes the first Capture look the monitor up before any image is made.
    m_samplesToLayoutCheck = 0;
    return true;
}

void X11ScreenCapture::Close()
{
    // The shared image is detached while the connection is still open, since XShmDetach needs it.
    DetachShm();
    if (m_plainImage) {
        XDestroyImage(m_plainImage);
        m_plainImage = nullptr;
    }
    if (m_display) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

bool X11ScreenCapture::AttachShm(ScreenArea const& monitor)
{
    int const screen = DefaultScreen(m_display);
    m_shmImage = XShmCreateImage(m_display, DefaultVisual(m_display, screen), static_cast<unsigned>(DefaultDepth(m_display, screen)),
        ZPixmap, nullptr, &m_shm, static_cast<unsigned>(monitor.width), static_cast<unsigned>(monitor.height));
    if (!m_shmImage)
        return false;
    // Segment size is bytes_per_line times the line count, e.g. 7680 bytes a line and 1080 lines
    // need 8294400 bytes.
    m_shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_shmImage->bytes_per_line) * static_cast<std::size_t>(m_shmImage->height), IPC_CREAT | 0600);
    if (m_shm.shmid < 0) {
        XDestroyImage(m_shmImage);
        m_shmImage = nullptr;
        return false;
    }
    m_shm.shmaddr = m_shmImage->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
    m_shm.readOnly = False;
    // Clears errors from earlier steps of this sample so that only the attach is judged; the XSync
    // below waits for the server's answer, so a refusal sets the flag before it is read.
    s_xError = false;
    bool const attached = m_shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_shm);
    XSync(m_display, False);
    // Marked for removal now, so the segment goes with the last detach even
    // if the program ends abruptly.
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    if (!attached || XErrorTrap::Failed()) {
        if (m_shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_shm.shmaddr);
        // A failed shmat leaves -1, which is not detached. data is cleared before XDestroyImage so
        // Xlib does not free the shared segment as its own memory.
        m_shmImage->data = nullptr;
        XDestroyImage(m_shmImage);
        m_shmImage = nullptr;
        return false;
    }
    return true;
}

void X11ScreenCapture::DetachShm()
{
    if (!m_shmImage)
        return;
    // The server lets go of the segment, with XSync waiting for that, before this process detaches
    // it; because IPC_RMID was set at attach time, the segment is then removed.
    XShmDetach(m_display, &m_shm);
    XSync(m_display, False);
    shmdt(m_shm.shmaddr);
    m_shmImage->data = nullptr;
    XDestroyImage(m_shmImage);
    m_shmImage = nullptr;
}

void X11ScreenCapture::FillView(XImage const* image, ScreenView& view) const
{
    // The view borrows the image's pixels; nothing is copied.
    view.data = reinterpret_cast<std::uint8_t const*>(image->data);
    view.width = image->width;
    view.height = image->height;
    view.bytesPerLine = image->bytes_per_line;
    view.bitsPerPixel = image->bits_per_pixel;
    view.redMask = static_cast<std::uint32_t>(image->red_mask);
    view.greenMask = static_cast<std::uint32_t>(image->green_mask);
    view.blueMask = static_cast<std::uint32_t>(image->blue_mask);
}

ScreenCaptureResult X11ScreenCapture::Capture(ScreenView& view, ScreenArea& area)
{
    if (!m_display && !Open())
        return ScreenCaptureResult::NoDisplay;
    // Every X request of this sample, the layout lookup and the attach included, runs under the
    // trap.
    XErrorTrap const trap;
    // Post-decrement: with the counter at 60 after a check, 60 samples pass before the next check,
    // and 0 checks at once.
    if (m_samplesToLayoutCheck-- <= 0) {
        ScreenArea const monitor = PrimaryMonitor(m_display, m_root);
        // A moved or resized monitor leaves the shared image at the wrong size or place, so it is
        // dropped and made again below.
        if (monitor.x != m_monitor.x || monitor.y != m_monitor.y || monitor.width != m_monitor.width || monitor.height != m_monitor.height)
            DetachShm();
        m_monitor = monitor;
        m_samplesToLayoutCheck = kSamplesPerLayoutCheck;
    }
    if (m_monitor.width <= 0 || m_monitor.height <= 0)
        return ScreenCaptureResult::Failed;
    // The image starts at the monitor's corner, so the monitor fills the whole view.
    area = { 0, 0, m_monitor.width, m_monitor.height };
    // The attach is tried only when no image is held: on the first sample, or after the monitor
    // changed or a read failed.
    if (m_shmAvailable && !m_shmImage && !AttachShm(m_monitor)) {
        std::fprintf(stderr, "Tessera: screen lighting reads the screen without shared memory\n");
        m_shmAvailable = false;
    }
    if (m_shmImage) {
        if (XShmGetImage(m_display, m_root, m_shmImage, m_monitor.x, m_monitor.y, AllPlanes) && !XErrorTrap::Failed()) {
            m_method = "shm";
            FillView(m_shmImage, view);
            return ScreenCaptureResult::Captured;
        }
        // The monitor changed under the image: look again next time.
        DetachShm();
        // Forces a layout check on the next call.
        m_samplesToLayoutCheck = 0;
        return ScreenCaptureResult::Failed;
    }
    // The previous sample's plain image is freed only now, so a view from it stays valid until
    // this call.
    if (m_plainImage)
        XDestroyImage(m_plainImage);
    m_plainImage = XGetImage(m_display, m_root, m_monitor.x, m_monitor.y, static_cast<unsigned>(m_monitor.width),
        static_cast<unsigned>(m_monitor.height), AllPlanes, ZPixmap);
    // A request error reported through the trap counts as a failure even when an image came back.
    if (!m_plainImage || XErrorTrap::Failed()) {
        if (m_plainImage)
            XDestroyImage(m_plainImage);
        m_plainImage = nullptr;
        m_samplesToLayoutCheck = 0;
        return ScreenCaptureResult::Failed;
    }
    m_method = "getimage";
    FillView(m_plainImage, view);
    return ScreenCaptureResult::Captured;
}

}

std::unique_ptr<ScreenCapture> MakeX11ScreenCapture(std::string display) { return std::make_unique<X11ScreenCapture>(std::move(display)); }

}
