/*
 * Turns the key events of the keyboard grab into lines of a macro's event list. FixKeypadKey makes
 * keypad keys independent of Num Lock, and ElapsedMs measures the gap between events on the
 * wrapping 32-bit clock. Between Start and Stop, each recorded event puts the measured, fixed or
 * zero delay on the line before it and appends its own line with delay 0.
 */
#include "keys/MacroRecorder.h"

#include "keys/KeyCodes.h"

#include <array>

namespace Tessera {

namespace {

struct KeypadScan {
    int scanCode;
    int virtualKey;
};

// Keypad 7, 8, 9, 4, 5, 6, 1, 2, 3, 0 and the decimal point.
constexpr std::array<KeypadScan, 11> kKeypadScans { {
    { 71, 103 }, { 72, 104 }, { 73, 105 }, { 75, 100 }, { 76, 101 }, { 77, 102 },
    { 79, 97 }, { 80, 98 }, { 81, 99 }, { 82, 96 }, { 83, 110 },
} };
constexpr int kScanEnter = 28;

}

int FixKeypadKey(int virtualKey, int scanCode, bool extended)
{
    // The navigation keys share scan codes 71-83 with the keypad but carry the extended flag, so
    // they keep their own codes; only the extended Enter is changed.
    if (extended)
        return scanCode == kScanEnter ? kVirtualKeyKeypadEnter : virtualKey;
    for (KeypadScan const& key : kKeypadScans) {
        if (key.scanCode == scanCode)
            return key.virtualKey;
    }
    return virtualKey;
}

int ElapsedMs(bool hasPrevious, std::uint32_t previous, std::uint32_t now)
{
    if (!hasPrevious)
        return 0;
    // Subtracting as unsigned and then reading the result as signed handles the wrap. For example,
    // previous 0xFFFFFFF0 and now 0x10 give 32 ms.
    auto difference = static_cast<std::int32_t>(now - previous);
    if (difference < 0 || difference > kMaxEventDelayMs)
        return kMaxEventDelayMs;
    return difference;
}

MacroRecorder::StartResult MacroRecorder::Start(int keyEvents, int maximum, DelayMode mode, int fixedDelay)
{
    // A macro already at its maximum cannot start recording, and the state is left untouched.
    if (keyEvents >= maximum)
        return StartResult::Full;
    m_recording = true;
    m_eventCount = keyEvents;
    m_maximum = maximum;
    m_mode = mode;
    // Outside Fixed mode, the fixed delay falls back to 10 ms.
    m_fixedDelay = mode == DelayMode::Fixed ? fixedDelay : kDefaultFixedDelayMs;
    m_hasLastTime = false;
    m_lastTime = 0;
    m_pressed.clear();
    return StartResult::Started;
}

void MacroRecorder::Stop()
{
    m_recording = false;
    m_hasLastTime = false;
    m_lastTime = 0;
    m_pressed.clear();
}

int MacroRecorder::DelayFor(int elapsed) const
{
    switch (m_mode) {
    case DelayMode::Measured: return elapsed;
    case DelayMode::Fixed: return m_fixedDelay;
    case DelayMode::None: return 0;
    }
    return 0;
}

MacroRecorder::KeyResult MacroRecorder::OnKey(KeyInput const& key, RecordTarget& target)
{
    if (!m_recording)
        return KeyResult::Ignored;
    int virtualKey = FixKeypadKey(key.virtualKey, key.scanCode, key.extended);
    if (virtualKey == 0)
        return KeyResult::Ignored;
    KeyDisplay display = m_names(virtualKey);
    if (key.press) {
        // Held keys are tracked by the code the name function returns, so an auto-repeat press is
        // dropped without changing the last time or the count. A release is recorded even when its
        // press was not.
        if (m_pressed.contains(display.virtualKey))
            return KeyResult::Repeat;
        m_pressed[display.virtualKey] = true;
    } else {
        m_pressed.erase(display.virtualKey);
    }
    // The first event of a recording leaves the line before it alone.
    int delay = m_hasLastTime ? DelayFor(ElapsedMs(true, m_lastTime, key.timeMs)) : 0;
    m_hasLastTime = true;
    m_lastTime = key.timeMs;
    // A zero delay (None mode, or a zero gap) does not call SetLastDelay, so the line before keeps
    // the delay it already had.
    if (delay != 0)
        target.SetLastDelay(delay);
    target.AppendEvent({ display.name, key.press ? kMacroEventPress : kMacroEventRelease, display.virtualKey, 0 });
    ++m_eventCount;
    if (m_eventCount >= m_maximum) {
        // Reaching the maximum stops recording here, so later keys are Ignored until Start is
        // called again.
        Stop();
        return KeyResult::Full;
    }
    return KeyResult::Recorded;
}

}
