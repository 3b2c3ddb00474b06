/*
 * Takes pictures of a window or the whole screen of an X display, writes and reads them as PNG
 * through cairo, lays a PNG over a picture, and measures how far two pictures differ. Pictures are
 * row-major vectors of pixels masked to their low 24 bits, with index y * width + x. Every helper
 * that queries X opens its own display connection, ignores X errors while it works, and closes the
 * connection before returning. MappedWindowLog instead hands one connection to a background thread
 * that watches the root window and remembers each window of a given title that was mapped, so a
 * caller can ask for it after the window has gone again.
 */
#include "Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <poll.h>

namespace E2e {

namespace {

// Silences X errors (a window that went away between lookup and capture).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Only the low 24 bits of each pixel are kept, so an alpha or padding byte never takes part in
// later comparisons.
Picture FromXImage(XImage* image)
{
    Picture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x)
            picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    }
    return picture;
}

// Returns an empty picture when the display cannot be opened, when the window is not viewable or
// already gone, or when XGetImage fails.
Picture Capture(std::string const& displayName, unsigned long window, bool root)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return {};
    auto previous = XSetErrorHandler(IgnoreXError);
    Window target = root ? DefaultRootWindow(display) : window;
    Picture picture;
    XWindowAttributes attributes {};
    // XGetImage on a window that is not viewable fails with an X error, so the map state is
    // checked first.
    if (XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable) {
        if (XImage* image = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            picture = FromXImage(image);
            XDestroyImage(image);
        }
    }
    // The sync makes any pending error of the requests above reach IgnoreXError before the
    // previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return picture;
}

}

Picture CaptureWindow(std::string const& display, unsigned long window) { return Capture(display, window, false); }

Picture CaptureScreen(std::string const& display) { return Capture(display, 0, true); }

// Copies row by row because cairo's stride may be wider than width * 4. mark_dirty tells cairo
// that its data was written from outside before the write. Returns false for an empty picture or
// when cairo fails to write.
bool SavePng(Picture const& picture, std::string const& path)
{
    if (picture.Empty())
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    auto* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < picture.width; ++x)
            row[x] = picture.At(x, y);
    }
    cairo_surface_mark_dirty(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// With an empty background the canvas takes the PNG's own size and starts cleared, so transparent
// parts of the PNG come out black.
Picture LoadPng(std::string const& path) { return Composite({}, path, 0, 0); }

// The PNG is painted with its alpha at (x, y) and clipped to the canvas. For example, a 20 × 20
// PNG at (90, 40) on a 100 × 50 background covers only the 10 × 10 corner. Returns an empty
// picture when the PNG cannot be loaded.
Picture Composite(Picture const& background, std::string const& pngWithAlpha, int x, int y)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(pngWithAlpha.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return {};
    }
    int width = background.Empty() ? cairo_image_surface_get_width(image) : background.width;
    int height = background.Empty() ? cairo_image_surface_get_height(image) : background.height;
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* data = cairo_image_surface_get_data(canvas);
    int stride = cairo_image_surface_get_stride(canvas);
    for (int row = 0; row < height && !background.Empty(); ++row) {
        for (int column = 0; column < width; ++column)
            reinterpret_cast<std::uint32_t*>(data + row * stride)[column] = background.At(column, row);
    }
    cairo_surface_mark_dirty(canvas);
    cairo_t* cr = cairo_create(canvas);
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The flush makes cairo's drawing visible in the memory that is read back below.
    cairo_surface_flush(canvas);
    Picture result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            result.pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] = reinterpret_cast<std::uint32_t*>(data + row * stride)[column] & 0xFFFFFF;
    }
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(image);
    return result;
}

// Compares the area of a with a block of the same size in b whose top-left corner is (bx, by), as
// the mean absolute difference per channel. For example, 0x102030 against 0x101010 gives (32 + 16
// + 0) / 3 = 16. The result is 255 when either picture is empty or when the area or the block runs
// past a right or bottom edge, and 0 for an empty area.
double DifferenceAt(Picture const& a, Area area, Picture const& b, int bx, int by)
{
    if (a.Empty() || b.Empty() || area.right > a.width || area.bottom > a.height)
        return 255.0;
    double sum = 0;
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            int ox = bx + (x - area.left);
            int oy = by + (y - area.top);
            if (ox >= b.width || oy >= b.height)
                return 255.0;
            std::uint32_t p = a.At(x, y);
            std::uint32_t q = b.At(ox, oy);
            for (int shift : { 0, 8, 16 })
                sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            count += 3;
        }
    }
    return count ? sum / static_cast<double>(count) : 0.0;
}

double Difference(Picture const& a, Picture const& b, Area area) { return DifferenceAt(a, area, b, area.left, area.top); }

// With only_if_exists set to True, XInternAtom gives None when no client ever created the atom,
// and the answer is then false. A window manager counts as running when the root's property holds
// exactly one window.
bool WindowManagerRunning(std::string const& displayName)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool running = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success) {
            running = items == 1;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return running;
}

namespace {

// Prefers _NET_WM_NAME as UTF-8, reading up to 1024 32-bit units. With format 8, items counts
// bytes. When that call returns no data it falls back to WM_NAME, and the title is empty when
// neither property is set.
std::string WindowTitle(Display* display, Window window)
{
    std::string title;
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Walks the tree depth first. A window that is not viewable is skipped together with all its
// children. A match is still searched below, so nested windows of the same title are all found,
// each parent before its children.
void CollectViewable(Display* display, Window window, std::string const& title, std::vector<unsigned long>& found)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (WindowTitle(display, children[i]) == title)
            found.push_back(children[i]);
        CollectViewable(display, children[i], title, found);
    }
    if (children)
        XFree(children);
}

}

std::vector<unsigned long> ViewableWindows(std::string const& displayName, std::string const& title)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return {};
    // Windows can vanish during the walk. XQueryTree on such a window then fails and only that
    // branch is skipped.
    auto previous = XSetErrorHandler(IgnoreXError);
    std::vector<unsigned long> found;
    CollectViewable(display, DefaultRootWindow(display), title, found);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}

// False for a uniform picture and for an empty one, where the loop never reaches front().
bool ShowsAnyPainting(Picture const& picture)
{
    for (std::uint32_t pixel : picture.pixels) {
        if (pixel != picture.pixels.front())
            return true;
    }
    return false;
}

// The XSync puts the root's SubstructureNotify selection in place before the constructor returns,
// so windows created afterwards are reported. When the display cannot be opened, no thread starts
// and nothing is recorded.
MappedWindowLog::MappedWindowLog(std::string const& displayName, std::string title)
    : m_title(std::move(title))
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    m_watching = true;
    m_thread = std::thread([this, display] { Run(display); });
}

// The thread checks m_stop after each event or after a poll of at most 10 ms, so the join waits
// about that long.
MappedWindowLog::~MappedWindowLog()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Returns a copy taken under the lock, so the caller can iterate it while the thread keeps
// inserting.
std::set<unsigned long> MappedWindowLog::Mapped()
{
    std::lock_guard lock(m_mutex);
    return m_mapped;
}

// A window is recorded once it has been both mapped and titled, in either order. A map before the
// title is kept in the local set, and the later PropertyNotify of the title records the window.
// Recorded windows stay in the log after they are unmapped or destroyed. The thread owns the
// connection and closes it.
void MappedWindowLog::Run(void* handle)
{
    auto* display = static_cast<Display*>(handle);
    auto previous = XSetErrorHandler(IgnoreXError);
    std::set<Window> mapped; // every mapped window, titled or not yet
    auto note = [&](Window window) {
        if (mapped.count(window) && WindowTitle(display, window) == m_title) {
            std::lock_guard lock(m_mutex);
            m_mapped.insert(window);
        }
    };
    while (!m_stop) {
        if (!XPending(display)) {
            pollfd fd { ConnectionNumber(display), POLLIN, 0 };
            poll(&fd, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            Window window = event.xcreatewindow.window;
            // This selection delivers the window's own map and property-change events, so a title
            // set after the map is still seen.
            XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
            // It may have been mapped before the selection took effect.
            XWindowAttributes attributes {};
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped)
                mapped.insert(window);
            note(window);
        } else if (event.type == MapNotify) {
            mapped.insert(event.xmap.window);
            note(event.xmap.window);
        } else if (event.type == PropertyNotify) {
            note(event.xproperty.window);
        }
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

}
