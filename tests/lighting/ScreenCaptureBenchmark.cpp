// One screen sample (capture and reduction to the key grid) against a bare
// XShmGetImage of the same screen, in one run. Needs DISPLAY (an Xvfb of
// 1920 × 1080, for instance).
#include "lighting/engines/ScreenGrid.h"
#include "platform/ScreenCapture.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

using namespace Tessera;

namespace {

// Times XShmGetImage alone on the default screen's root window, as a floor for ScreenSample. It
// skips with an error when no display opens.
void BareShmGetImage(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    int const screen = DefaultScreen(display);
    int const width = DisplayWidth(display, screen);
    int const height = DisplayHeight(display, screen);
    XShmSegmentInfo shm {};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
        nullptr, &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The segment is sized as the image's bytes per line times the height, so any row padding is
    // covered.
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height), IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    XShmAttach(display, &shm);
    XSync(display, False);
    // The segment is marked for removal only after XSync, once the server has attached it. It then
    // goes away when both sides detach, even if the run is cut short.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(XShmGetImage(display, DefaultRootWindow(display), image, 0, 0, AllPlanes));
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    // The data pointer is cleared so XDestroyImage does not free memory that belongs to the
    // detached segment.
    image->data = nullptr;
    XDestroyImage(image);
    XCloseDisplay(display);
}
BENCHMARK(BareShmGetImage)->Unit(benchmark::kMicrosecond);

void ScreenSample(benchmark::State& state)
{
    auto capture = MakeX11ScreenCapture();
    ReducedScreen reduced;
    ScreenColourGrid grid;
    KeyColorImage image;
    ScreenView view;
    ScreenArea area;
    for (auto _ : state) {
        auto const result = capture->Capture(view, area);
        if (result != ScreenCaptureResult::Captured || !ReduceScreen(view, area, reduced)) {
            // The string is static so the text that c_str points to outlives this block after
            // SkipWithError.
            static std::string message;
            message = "no capture: result " + std::to_string(static_cast<int>(result)) + " by " + capture->Method();
            state.SkipWithError(message.c_str());
            break;
        }
        grid.Fill(reduced, 6, 21);
        grid.PaintImage(image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // The label shows the capture method and the size of the last captured area.
    state.SetLabel(capture->Method() + " " + std::to_string(area.width) + "x" + std::to_string(area.height));
}
BENCHMARK(ScreenSample)->Unit(benchmark::kMicrosecond);

}
