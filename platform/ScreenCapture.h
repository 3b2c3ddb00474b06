#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tessera {

// A captured screen image in the X server's pixel layout: `bitsPerPixel`
// bits a pixel, each channel a field named by its mask.
struct ScreenView {
    std::uint8_t const* data { nullptr };
    int width { 0 };
    int height { 0 };
    int bytesPerLine { 0 };
    int bitsPerPixel { 32 };
    std::uint32_t redMask { 0xFF0000 };
    std::uint32_t greenMask { 0x00FF00 };
    std::uint32_t blueMask { 0x0000FF };
};

// A part of a view, in its pixels.
struct ScreenArea {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

enum class ScreenCaptureResult {
    Captured,
    NoDisplay,   // no X server could be opened
    Failed,      // this sample failed; the next may succeed
};

// Copies the primary monitor's part of the screen.
//
// Threads: an instance belongs to the thread that calls Capture (it opens
// its own display connection there).
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Captures one sample; `view` stays valid until the next call or the
    // capture's end, `area` is the primary monitor's part of it.
    [[nodiscard]] virtual ScreenCaptureResult Capture(ScreenView& view, ScreenArea& area) = 0;
    // How the last sample was taken ("shm", "getimage") or why none was.
    virtual std::string Method() const = 0;
};

// The X11 capture of the display named by DISPLAY (or `display`): MIT-SHM
// where the server offers it, XGetImage otherwise; the primary monitor
// through XRandR, the whole root window without it.
std::unique_ptr<ScreenCapture> MakeX11ScreenCapture(std::string display = {});

}
