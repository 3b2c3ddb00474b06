#pragma once

namespace Tessera {

// Decides when the battery falling low is worth a notification: once when
// the level first reaches the low level, and again only after the battery
// was charged well above it (kRearmMargin points), so a level that wavers
// around the threshold, or the same level reported by every status poll,
// notifies once per discharge.
class LowBatteryWatch {
public:
    static constexpr int kRearmMargin = 10;

    explicit LowBatteryWatch(int lowLevel) : m_lowLevel(lowLevel) { }

    // A reported level (0-100; anything else is unknown and changes
    // nothing). True when this report should notify.
    bool Report(int level)
    {
        if (level < 0 || level > 100)
            return false;
        if (level > m_lowLevel + kRearmMargin)
            m_notified = false;
        if (level > m_lowLevel || m_notified)
            return false;
        m_notified = true;
        return true;
    }

private:
    int m_lowLevel;
    bool m_notified { false };
};

}
