#pragma once

#include "keys/KeyDisplayName.h"
#include "keys/MacroModel.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Tessera {

// One key event as the keyboard grab delivers it: the Windows virtual-key
// code, the set-1 scan code with its extended flag (what the keypad fix-up
// looks at), press or release, and the time the display server stamped on
// it (milliseconds of a 32-bit clock that wraps).
struct KeyInput {
    int virtualKey { 0 };
    int scanCode { 0 };
    bool extended { false };
    bool press { true };
    std::uint32_t timeMs { 0 };
};

// The keypad records the same with Num Lock on or off: the keypad's digit
// and decimal-point keys (scan codes 71-83 without the extended flag) give
// the numeric-keypad codes 96-105 and 110, and the keypad's Enter (scan
// code 28 with the extended flag) gives 108.
int FixKeypadKey(int virtualKey, int scanCode, bool extended);

// Milliseconds between two event times of the 32-bit clock; 0 for the
// first event, 31000 when the difference runs backwards or exceeds 31 s.
int ElapsedMs(bool hasPrevious, std::uint32_t previous, std::uint32_t now);

// Where recorded events go: the macro page's event list.
class RecordTarget {
public:
    virtual ~RecordTarget() = default;
    virtual void AppendEvent(MacroEvent const& event) = 0;
    // Sets the delay of the list's last line.
    virtual void SetLastDelay(int delayMs) = 0;
};

// The recording state machine: idle until Start, then every key event
// becomes a line of the event list with the delay of the line before it
// measured, left out or fixed as the delay mode says. Held keys record one
// press however long the auto-repeat runs. Window thread.
class MacroRecorder {
public:
    using NameOfKey = std::function<KeyDisplay(int virtualKey)>;
    explicit MacroRecorder(NameOfKey names)
        : m_names(std::move(names))
    {
    }

    enum class StartResult { Started, Full };
    // `keyEvents`: the key events the macro has already.
    [[nodiscard]] StartResult Start(int keyEvents, int maximum, DelayMode mode, int fixedDelay);

    enum class KeyResult {
        Ignored, // not recording, or a key without a virtual-key code
        Repeat, // auto-repeat of a held key: dropped
        Recorded,
        Full // recorded, and the macro has reached its maximum: stop now
    };
    KeyResult OnKey(KeyInput const& key, RecordTarget& target);
    void Stop();

    bool IsRecording() const { return m_recording; }
    int EventCount() const { return m_eventCount; }

private:
    int DelayFor(int elapsed) const;

    NameOfKey m_names;
    bool m_recording { false };
    int m_eventCount { 0 };
    int m_maximum { 0 };
    DelayMode m_mode { DelayMode::Measured };
    int m_fixedDelay { kDefaultFixedDelayMs };
    bool m_hasLastTime { false };
    std::uint32_t m_lastTime { 0 };
    std::map<int, bool> m_pressed;
};

}
