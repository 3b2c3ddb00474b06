#pragma once

#include "lighting/KeyColorSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace LumoUI {
class KeyboardCtrl;
class MPanel;
}

namespace Tessera {

// The light page's keyboard picture following the live key colours of the
// music and screen modes: while such a mode is selected and the page is
// shown, a window-thread timer copies the newest key colours (the reader the
// worker uses) onto the picture and repaints it when a colour changed. No
// timer runs otherwise. Window thread only.
class LivePicture {
public:
    // How often the picture takes the newest colours (about 15 a second).
    static constexpr unsigned kPeriodMs = 66;

    // `source` may be null (no live colours: the picture never follows).
    explicit LivePicture(KeyColorSource* source);

    // The picture to colour; the timer's control goes into `panel`.
    void Attach(LumoUI::MPanel& panel, LumoUI::KeyboardCtrl* picture);
    // Runs the timer while a live mode is selected on the shown page; stops
    // it otherwise.
    void Follow(bool liveMode, bool pageShown);
    bool Running() const { return m_running; }
    // Copies the newest colours onto the picture; true when one changed
    // (the picture is then repainted).
    bool Refresh();

private:
    class TickControl;

    KeyColorSource* m_source;
    LumoUI::KeyboardCtrl* m_picture { nullptr };
    TickControl* m_tick { nullptr }; // owned by the page's panel
    // What the tick control calls; it holds only a weak reference, so a
    // tick after the page is gone does nothing.
    std::shared_ptr<std::function<void()>> m_onTick;
    std::vector<KeyColor> m_keys; // sized once, reused by every tick
    bool m_running { false };
};

}
