/*
 * Turns battery levels and newly available versions into desktop notifications, taking their texts
 * from the language files and filling in the number or version. Battery levels first pass through
 * the LowBatteryWatch under the mutex, and only a report it accepts leads to a notification.
 * Update notices go straight to the notifier.
 */
#include "app/DesktopNotices.h"

#include "app/pagekit/LanguageTexts.h"
#include "platform/PathText.h"

#include <lumoui/BatteryCtrl.h>

namespace Tessera {

namespace {

// Replaces the first `marker` of `text` by `value`.
std::wstring Filled(std::wstring text, std::wstring const& marker, std::wstring const& value)
{
    // Only the first occurrence is replaced, and a text without the marker comes back unchanged.
    if (auto at = text.find(marker); at != std::wstring::npos)
        text.replace(at, marker.size(), value);
    return text;
}

}

DesktopNotices::DesktopNotices(DesktopNotifier& notifier)
    : m_notifier(notifier)
    , m_battery(LumoUI::BatteryCtrl::kLowLevel)
{
}

void DesktopNotices::OnBatteryLevel(int level)
{
    {
        // The lock guards only the watch, so Notify runs outside it.
        std::lock_guard lock(m_mutex);
        if (!m_battery.Report(level))
            return;
    }
    m_notifier.Notify(ToNativePath(DialogText(kTextLowBatteryTitle)),
        ToNativePath(Filled(DialogText(kTextLowBatteryBody), L"%d", std::to_wstring(level))));
}

void DesktopNotices::OnUpdateAvailable(std::wstring const& version)
{
    m_notifier.Notify(ToNativePath(DialogText(kTextUpdateTitle)),
        ToNativePath(Filled(DialogText(kTextUpdateBody), L"%s", version)));
}

}
