/*
 * Keeps the keyboard picture in step with live key colours by polling. Attach puts a hidden tick
 * control into the panel, and Follow starts or stops that control's timer. Each tick runs Refresh,
 * which copies the source's colours into a reused buffer and repaints the picture only when some
 * key differs. The tick reaches the callback through a weak pointer, so once this object is
 * destroyed the ticks do nothing. Follow can start the timer only after Attach has supplied a
 * picture and a tick control.
 */
#include "lighting/page/LivePicture.h"

#include "lighting/KeyGridMap.h"

#include <lumoui/KeyboardCtrl.h>
#include <lumoui/PaintManager.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kTickTimer = 1;

}

// An invisible control whose timer calls back into the live picture.
class LivePicture::TickControl final : public MControl {
public:
    explicit TickControl(std::weak_ptr<std::function<void()>> onTick)
        : MControl(0, 1)
        , m_onTick(std::move(onTick))
    {
    }

    int OnControlTimer() override
    {
        // Once the LivePicture is gone the lock yields null, so the callback is not run and 0 is
        // returned.
        if (auto const onTick = m_onTick.lock()) {
            (*onTick)();
            return 1;
        }
        return 0;
    }

private:
    std::weak_ptr<std::function<void()>> m_onTick;
};

LivePicture::LivePicture(KeyColorSource* source)
    : m_source(source)
    , m_onTick(std::make_shared<std::function<void()>>([this] { (void)Refresh(); }))
    , m_keys(KeyGridMap::kMaxCells)
{
}

void LivePicture::Attach(MPanel& panel, KeyboardCtrl* picture)
{
    m_picture = picture;
    m_tick = static_cast<TickControl*>(panel.AddChildControl(std::make_unique<TickControl>(m_onTick)));
}

void LivePicture::Follow(bool liveMode, bool pageShown)
{
    bool const run = liveMode && pageShown && m_source && m_picture && m_tick;
    // Repeated calls with the same outcome do nothing. With no paint manager the state is left as
    // it is.
    if (run == m_running)
        return;
    PaintManager* const manager = m_tick ? m_tick->GetManager() : nullptr;
    if (!manager)
        return;
    if (run) {
        // The picture counts as following only if the timer really started.
        m_running = manager->SetTimer(m_tick, kTickTimer, kPeriodMs) != 0;
        if (m_running)
            (void)Refresh(); // the newest colours at once, not one period late
    } else {
        (void)manager->KillTimer(m_tick, kTickTimer);
        m_running = false;
    }
}

bool LivePicture::Refresh()
{
    if (!m_source || !m_picture)
        return false;
    std::size_t const count = m_source->CopyKeyColors(m_keys);
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        auto const code = static_cast<std::uint32_t>(m_keys[i].keyCode);
        auto const colour = static_cast<COLORREF>(m_keys[i].color);
        // Unchanged keys are skipped, so a tick with no new colours causes no repaint.
        if (m_picture->GetKeyColor(code) == colour)
            continue;
        m_picture->SetKeyColor(code, colour);
        changed = true;
    }
    if (changed) {
        m_picture->SetUpdate(0, 0);
        m_picture->UpdateControl(1, 0);
    }
    return changed;
}

}
