// Keyboard access without root: when discovery finds no usable keyboard but
// one of the configured keyboards is plugged in and its hidraw node refuses
// this user, the window says so and offers to install the udev rule.
#include "app/KeyboardDlg.h"

#include "app/UsbIds.h"
#include "app/pagekit/CUIMessageBox.h"
#include "device/DeviceTaskQueue.h"
#include "platform/PathText.h"

#include <cstdio>

namespace Tessera {

namespace {

constexpr int kTextNoKeyboardAccess = 3160;
constexpr int kTextKeyboardAccessTitle = 3162;
constexpr int kTextRuleNotInstalled = 3163;

}

void KeyboardDlg::CheckKeyboardAccess()
{
    if (!m_services.deniedHidrawNodes)
        return;
    auto const denied = m_services.deniedHidrawNodes(UsbIdsOf(m_description));
    if (denied.empty())
        return;
    for (auto const& node : denied)
        std::fprintf(stderr, "tessera: no permission to open %s; the udev rule %s is missing\n", node.c_str(), kUdevRuleFileName);
    if (m_accessOffered.exchange(true))
        return;
    m_calls.Call([this] { OfferUdevRule(); });
}

void KeyboardDlg::OfferUdevRule()
{
    if (ShowMessage(kTextNoKeyboardAccess, kTextKeyboardAccessTitle, kMessageBoxYesNo) != 1 || !m_services.installUdevRule)
        return;
    // pkexec waits while polkit asks for the password.
    m_ruleInstaller = std::jthread([this] {
        if (m_services.installUdevRule(m_services.appFolder) == 0) {
            // The nodes carry the new access now: look for the keyboard again.
            QueueTask(kTaskDeviceArrived);
            return;
        }
        m_accessOffered = false;
        m_calls.Call([this] { ShowMessage(kTextRuleNotInstalled, kTextKeyboardAccessTitle, kMessageBoxOk); });
    });
}

}
