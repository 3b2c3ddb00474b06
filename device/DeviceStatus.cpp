/*
 * Tracks a keyboard's link and battery from the worker's idle loop. PollStatus first starts any
 * discovery pass the rate limit held back, then takes one unsolicited report through Listen, and
 * every kStatusQueryPeriodMs asks the keyboard through Ask. Both paths show the battery level and
 * feed Compare, which swaps the reported link into the shared DeviceLinkState and calls
 * RequestDiscovery when link or mode differ.
 */
#include "device/DeviceStatus.h"

#include "device/StatusReport.h"

#include "config/DeviceModel.h"

namespace Tessera {

namespace {

// The connection mode a link state stands for; other states keep `current`.
int ModeOfLink(std::uint8_t linkState, int current)
{
    if (linkState == kLinkCable)
        return kConnectionCable;
    if (linkState == kLinkReceiver)
        return kConnectionReceiver;
    // States other than cable and receiver, kLinkNone among them, leave the mode unchanged, so
    // Compare then reacts only to the linked flag.
    return current;
}

}

DeviceStatus::DeviceStatus(HidTransport& transport, DeviceClock& clock, DeviceLinkState& link, BatteryDisplay& battery,
    DiscoveryTrigger& discovery)
    : m_transport(transport)
    , m_clock(clock)
    , m_link(link)
    , m_battery(battery)
    , m_discovery(discovery)
{
}

bool DeviceStatus::QueryBattery()
{
    HidData data = BuildStatusRequest();
    if (!m_transport.QueryStatus(data))
        return false;
    auto const report = ParseStatusReport(data);
    if (!report)
        return false;
    m_battery.SetBatteryInfo(report->ShownBatteryLevel(), 0);
    return true;
}

void DeviceStatus::PollStatus()
{
    RunPendingDiscovery();
    Listen();
    std::int64_t const now = m_clock.NowMs();
    // The first pass only starts the clock: with a first pass at 1000 ms, the first question goes
    // out at 6000 ms or later.
    if (!m_started) {
        m_started = true;
        m_lastQueryMs = now;
    }
    if (now - m_lastQueryMs >= kStatusQueryPeriodMs) {
        m_lastQueryMs = now;
        Ask();
    }
}

void DeviceStatus::Compare(bool linked, int comparedMode)
{
    // exchange stores the reported flag in the shared state and returns the old one, so the
    // window's flag is already updated when discovery runs.
    bool const linkChanged = linked != m_link.keyboardLinked.exchange(linked);
    if (linkChanged || comparedMode != m_link.connectionMode)
        RequestDiscovery();
}

void DeviceStatus::RequestDiscovery()
{
    std::int64_t const now = m_clock.NowMs();
    // With the last pass at 10000 ms, a request at 11500 ms is only marked pending;
    // RunPendingDiscovery starts it on the first poll at 12000 ms or later.
    if (m_discoveryRan && now - m_lastDiscoveryMs < kPollDiscoveryGapMs) {
        m_discoveryPending = true;
        return;
    }
    m_discoveryPending = false;
    m_discoveryRan = true;
    m_lastDiscoveryMs = now;
    m_discovery.RunDiscovery();
}

void DeviceStatus::RunPendingDiscovery()
{
    if (m_discoveryPending && m_clock.NowMs() - m_lastDiscoveryMs >= kPollDiscoveryGapMs)
        RequestDiscovery();
}

void DeviceStatus::Listen()
{
    HidReport report {};
    if (!m_transport.PollInput(report))
        return;
    auto const status = ParseStatusReport(report);
    if (!status)
        return;
    int const current = m_link.connectionMode;
    // The current mode is passed as the compared one, so only a drop of the linked flag starts
    // discovery.
    if (status->linkState == kLinkNone) {
        Compare(false, current);
        return;
    }
    m_battery.SetBatteryInfo(status->ShownBatteryLevel(), 0);
    if (!m_link.keyboardLinked || current == kConnectionNone) {
        // A late answer to the discovery probe, or a keyboard that woke up:
        // the interface it came from already knows it is linked. Reports
        // that change nothing on the screen are not applied again and again.
        std::int64_t const now = m_clock.NowMs();
        if (!m_reapplied || now - m_lastReapplyMs >= kPollDiscoveryGapMs) {
            m_reapplied = true;
            m_lastReapplyMs = now;
            m_discovery.ReapplyDeviceState();
        }
        return;
    }
    Compare(m_link.keyboardLinked, ModeOfLink(status->linkState, current));
}

void DeviceStatus::Ask()
{
    HidData data = BuildStatusRequest();
    if (!m_transport.SendCommand(data, true)) {
        // The keyboard stopped answering: find out what is still there.
        RequestDiscovery();
        return;
    }
    auto const status = ParseStatusReport(data);
    if (!status)
        return;
    // Only receiver and cable states count as linked; any other non-None state still updates the
    // battery but reports the keyboard as unlinked.
    bool const linked = status->linkState == kLinkReceiver || status->linkState == kLinkCable;
    if (status->linkState != kLinkNone)
        m_battery.SetBatteryInfo(status->ShownBatteryLevel(), 0);
    Compare(linked, ModeOfLink(status->linkState, m_link.connectionMode));
}

}
