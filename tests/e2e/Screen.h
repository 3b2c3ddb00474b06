#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace E2e {

// An RGB picture: a window's pixels as the X server holds them, or a PNG.
struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, row by row

    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct Area {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
};

// The pixels of a window of `display` (":12"); empty when it is not viewable.
Picture CaptureWindow(std::string const& display, unsigned long window);
// The whole screen.
Picture CaptureScreen(std::string const& display);
bool SavePng(Picture const& picture, std::string const& path);
// A PNG file composed over black (for skin images with transparency the
// background is given by `under`, which must be at least as large).
Picture LoadPng(std::string const& path);
// `image` (with its alpha) drawn over `background` at (x, y).
Picture Composite(Picture const& background, std::string const& pngWithAlpha, int x, int y);

// Mean absolute difference of the colour channels over an area (0-255).
double Difference(Picture const& a, Picture const& b, Area area);
// The same with `b` given at the area's size (a crop compared to a whole picture).
double DifferenceAt(Picture const& a, Area area, Picture const& b, int bx, int by);

// The running window manager has set _NET_SUPPORTING_WM_CHECK on the root.
bool WindowManagerRunning(std::string const& display);

// The viewable windows of `display` titled exactly `title`, in stacking order.
std::vector<unsigned long> ViewableWindows(std::string const& display, std::string const& title);
// Something was drawn: a window that was mapped but never painted shows one
// colour (the desktop runs with a plain black root).
bool ShowsAnyPainting(Picture const& picture);

// Records every window titled `title` that the X server maps while it
// runs, however briefly it lives: it follows the server's create, map and
// name events rather than looking at the screen from time to time.
class MappedWindowLog {
public:
    MappedWindowLog(std::string const& display, std::string title);
    ~MappedWindowLog();
    MappedWindowLog(MappedWindowLog const&) = delete;
    MappedWindowLog& operator=(MappedWindowLog const&) = delete;

    // False when the display could not be opened.
    bool Watching() const { return m_watching; }
    std::set<unsigned long> Mapped();

private:
    void Run(void* display);

    std::string m_title;
    bool m_watching { false };
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::set<unsigned long> m_mapped;
    std::thread m_thread;
};

}
