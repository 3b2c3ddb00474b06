#pragma once

#include "app/LowBatteryWatch.h"
#include "platform/DesktopNotifier.h"

#include <mutex>
#include <string>

namespace Tessera {

// The desktop notifications of the program: the keyboard's battery falling to
// the low level of the battery display, and a new version becoming available.
// Texts come from the language files (3150-3159). Thread-safe: the worker
// reports battery levels, the update check reports versions.
class DesktopNotices {
public:
    explicit DesktopNotices(DesktopNotifier& notifier);

    void OnBatteryLevel(int level);
    // A new program version `version` can be downloaded.
    void OnUpdateAvailable(std::wstring const& version);

private:
    DesktopNotifier& m_notifier;
    std::mutex m_mutex;
    LowBatteryWatch m_battery;
};

// Text numbers in the dialog section.
constexpr int kTextLowBatteryTitle = 3150;
constexpr int kTextLowBatteryBody = 3151;   // "%d" = level
constexpr int kTextUpdateTitle = 3152;
constexpr int kTextUpdateBody = 3153;       // "%s" = version

}
