/*
 * Runs the screen engine's sampling on its thread. Each step opens a capture when none is open,
 * grabs the screen, reduces it and paints the key grid into the sink, while Sleep closes the
 * capture whenever the engine is disabled. Grid size and sample time arrive from other threads
 * through atomics and are read afresh at each step.
 */
#include "lighting/engines/ScreenLight.h"

#include <algorithm>
#include <cstdio>

namespace Tessera {

int CheckedScreenSampleTime(int milliseconds)
{
    auto const* end = std::end(kScreenSampleTimes);
    // Only the exact values in kScreenSampleTimes pass. Anything else, including 0 or a negative
    // number, becomes 33.
    return std::find(std::begin(kScreenSampleTimes), end, milliseconds) != end ? milliseconds : kDefaultScreenSampleMs;
}

ScreenLight::ScreenLight(CaptureFactory factory, EngineImageSink& sink)
    : m_factory(std::move(factory))
    , m_sink(sink)
    , m_thread([this] { RunSample(); }, [this] { Sleep(); }, "screen light")
{
    m_thread.SetPeriod(std::chrono::milliseconds(kDefaultScreenSampleMs));
}

ScreenLight::~ScreenLight() { m_thread.Stop(); }

void ScreenLight::SetGrid(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
}

void ScreenLight::SetSampleTime(int milliseconds)
{
    int const checked = CheckedScreenSampleTime(milliseconds);
    m_sampleMs = checked;
    m_thread.SetPeriod(std::chrono::milliseconds(checked));
}

void ScreenLight::Sleep()
{
    m_capture.reset();
    // Restores the normal period, which a missing display may have stretched to the retry time.
    m_thread.SetPeriod(std::chrono::milliseconds(m_sampleMs.load()));
}

void ScreenLight::RunSample()
{
    if (!m_capture)
        m_capture = m_factory();
    ScreenView view;
    ScreenArea area;
    // A factory that returns null counts the same as a missing display.
    auto const result = m_capture ? m_capture->Capture(view, area) : ScreenCaptureResult::NoDisplay;
    if (result == ScreenCaptureResult::NoDisplay) {
        // The warning is printed once, and again only after a successful capture has cleared
        // m_warned.
        if (!m_warned)
            std::fprintf(stderr, "Tessera: screen lighting finds no display; it tries again every %d ms\n", kNoDisplayRetryMs);
        m_warned = true;
        // The capture is dropped, so the next retry calls the factory for a fresh one, and the
        // period slows to 2000 ms.
        m_capture.reset();
        m_thread.SetPeriod(std::chrono::milliseconds(kNoDisplayRetryMs));
        return;
    }
    m_thread.SetPeriod(std::chrono::milliseconds(m_sampleMs.load()));
    // Other capture or reduction failures keep the normal period and skip painting.
    if (result != ScreenCaptureResult::Captured || !ReduceScreen(view, area, m_reduced))
        return; // the keys keep the last good colours
    m_warned = false;
    // Each atomic is read once, so the check and Fill use the same numbers.
    int const rows = m_rows.load();
    int const columns = m_columns.load();
    if (rows <= 0 || columns <= 0)
        return; // no model loaded: no key to colour
    m_grid.Fill(m_reduced, rows, columns);
    m_sink.Paint([this](KeyColorImage& image) { m_grid.PaintImage(image); });
}

}
