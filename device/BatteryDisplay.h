#pragma once

namespace Tessera {

// What the battery display shows when the keyboard reported a level that
// is no percentage (above 100).
inline constexpr int kBatteryLevelUnknown = -1;

// The main window's battery control. Called from the worker thread.
class BatteryDisplay {
public:
    virtual ~BatteryDisplay() = default;
    // level in percent (0-100) or kBatteryLevelUnknown; flags is always 0 here.
    virtual void SetBatteryInfo(int level, int flags) = 0;
};

}
