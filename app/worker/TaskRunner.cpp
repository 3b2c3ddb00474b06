/*
 * Carries out one queued worker task against the keyboard. Run reads the device type, profile and
 * layer from the window once, looks up the family rules, and hands the task to the family's
 * key-map writer, to the LightWriter or to the reset sequence. A model without a protocol family
 * gets no traffic at all. Drop handles a task that is removed without running, and SendLiveFrame
 * sends one live lighting frame when the model's rules allow it. The LightWriter shares this
 * runner's LightFlags.
 */
#include "app/worker/TaskRunner.h"

#include "app/worker/TaskCodes.h"
#include "app/worker/Type1xxKeyMap.h"
#include "app/worker/Type2xxKeyMap.h"
#include "app/worker/Type3xxKeyMap.h"
#include "device/DeviceFamilyRules.h"
#include "device/Type1xxSender.h"

namespace Tessera {

namespace {

// The pause between the Type1xx table write and the device reset.
constexpr int kResetTablesPauseMs = 100;

int LayerOf(WorkerTask const& task, WorkerWindow& window)
{
    // For example, QueueSingleKeyWrite(30, 2) carries layer 2 and writes there even after the
    // window has moved to layer 0; a layer of -1 takes the window's layer when the task runs.
    return task.layer >= 0 ? task.layer : window.CurrentLayer();
}

// The loaded model's tables; empty ones (every key at index 0) before a
// model was published.
std::shared_ptr<KeyboardModelState const> TablesOf(WorkerWindow& window)
{
    auto tables = window.ModelTables();
    return tables ? tables : std::make_shared<KeyboardModelState const>();
}

}

TaskRunner::TaskRunner(WorkerServices const& services)
    : m_services(services)
    , m_lights(services.database, services.transport, services.clock, m_flags)
{
}

void TaskRunner::Run(WorkerTask const& task)
{
    auto& window = m_services.window;
    int const deviceType = window.DeviceType();
    // One device type for the whole task, even when the device selector
    // changes it meanwhile.
    auto const& rules = FamilyRulesFor(deviceType);
    auto const family = rules.family;
    // This returns before the switch, so no task, not even a reload, runs for such a model.
    if (family == ProtocolFamily::None)
        return;
    int const profile = window.CurrentProfile();
    int const layer = LayerOf(task, window);
    switch (task.code) {
    case kTaskReloadFromKeyboard:
        ReloadFromKeyboard(rules, profile, layer);
        break;
    case kTaskWriteKeyMap:
        WriteKeyMap(family, task, profile, layer);
        break;
    case kTaskMacroDeleted:
        if (family == ProtocolFamily::Type3xx)
            MacroDeleted(task.value, profile, true);
        break;
    case kTaskWriteFullKeyMap:
        if (family == ProtocolFamily::Type3xx)
            WriteKeyMap(family, WorkerTask { kTaskWriteFullKeyMap }, profile, layer);
        break;
    case kTaskWriteLightMode: {
        // Holding the shared pointer keeps lightIndex alive for the whole write, even if the
        // window publishes new tables meanwhile.
        auto const tables = TablesOf(window);
        LightSelection const selection { window.CurrentLightMode(), window.SelectedCustomSet() };
        m_lights.WriteLightMode(deviceType, m_services.link.connectionMode, selection, tables->lightIndex);
        break;
    }
    case kTaskWriteKeyColors:
        if (family == ProtocolFamily::Type3xx)
            m_lights.WriteStoredColors(TablesOf(window)->lightIndex);
        break;
    case kTaskSelectCustomSet:
        // No family filter is applied here; SelectCustomLightFF checks the model's rules itself.
        m_lights.SelectCustomLightFF(deviceType, { window.CurrentLightMode(), window.SelectedCustomSet() });
        break;
    case kTaskCommand0A:
        if (family == ProtocolFamily::Type3xx)
            m_lights.SendCommand0A();
        break;
    case kTaskRestoreDefaults:
        RestoreDefaults(family, profile, layer);
        break;
    default:
        break; // task 4 and unknown codes: no device traffic
    }
}

void TaskRunner::ReloadFromKeyboard(DeviceFamilyRules const& rules, int profile, int layer)
{
    if (rules.queriesBatteryOnReload)
        m_services.status.QueryBattery();
    if (rules.readsBackKeySlots) {
        Type2xxSender sender(m_services.transport, m_services.clock);
        Type2xxKeyMap(m_services.database, sender, m_services.clock).CleanUpAfterConnection(profile, layer);
    }
}

void TaskRunner::WriteKeyMap(ProtocolFamily family, WorkerTask const& task, int profile, int layer)
{
    auto& database = m_services.database;
    auto& transport = m_services.transport;
    auto& clock = m_services.clock;
    // Only kTaskWriteKeyMap with a key code above 0 writes a single key: {code, 30, 2} writes key
    // 30 of layer 2, while {code, 0} writes the whole map.
    bool const singleKey = task.code == kTaskWriteKeyMap && task.value > 0;
    switch (family) {
    case ProtocolFamily::Type3xx: {
        Type3xxSender sender(transport, clock);
        Type3xxKeyMap keys(database, sender, clock);
        if (singleKey)
            keys.WriteSingleKey(profile, layer, task.value);
        else
            keys.WriteFullKeyMap(profile);
        break;
    }
    case ProtocolFamily::Type2xx: {
        Type2xxSender sender(transport, clock);
        Type2xxKeyMap keys(database, sender, clock);
        if (singleKey)
            keys.WriteSingleKey(profile, layer, task.value);
        else
            keys.WriteAllKeys(profile, layer);
        break;
    }
    case ProtocolFamily::Type1xx: {
        auto const tables = TablesOf(m_services.window);
        Type1xxSender sender(transport, clock);
        // The Type1xx path always writes the tables of the profile and layer, whether or not one
        // key was asked for.
        Type1xxKeyMap(database, sender, clock, tables->keyIndex).WriteTables(profile, layer);
        break;
    }
    case ProtocolFamily::None:
        break;
    }
}

void TaskRunner::MacroDeleted(int macroId, int profile, bool keyboardLinked)
{
    // A zero or negative id is ignored.
    if (macroId <= 0)
        return;
    if (keyboardLinked) {
        Type3xxSender sender(m_services.transport, m_services.clock);
        // The keyboard's keys are reset while the database still binds them to the macro, and
        // those database rows are deleted afterwards.
        Type3xxKeyMap(m_services.database, sender, m_services.clock).ResetKeysOfMacro(profile, macroId);
    }
    m_services.database.DeleteMacroFromKeys(macroId);
    m_services.database.DeleteMacro(macroId); // already gone when the macro page deleted it
    m_services.window.RefreshKeyPage();
}

void TaskRunner::RestoreDefaults(ProtocolFamily family, int profile, int layer)
{
    auto& window = m_services.window;
    auto& transport = m_services.transport;
    auto& clock = m_services.clock;
    switch (family) {
    case ProtocolFamily::Type3xx:
        Type3xxSender(transport, clock).ResetDevice(); // followed by its 100 ms pause
        window.ReloadPagesAfterReset();
        break;
    case ProtocolFamily::Type2xx:
        Type2xxSender(transport, clock).ResetDevice(m_services.link.connectionMode != 0);
        window.ReloadPagesAfterReset();
        break;
    case ProtocolFamily::Type1xx: {
        // Type1xx reloads the pages first, then writes the key tables, waits 100 ms and resets the
        // device; the other families reset first and reload the pages after.
        window.ReloadPagesAfterReset();
        auto const tables = TablesOf(window);
        Type1xxSender sender(transport, clock);
        Type1xxKeyMap(m_services.database, sender, clock, tables->keyIndex).WriteTables(profile, layer);
        clock.SleepMs(kResetTablesPauseMs);
        sender.ResetDevice();
        break;
    }
    case ProtocolFamily::None:
        break;
    }
}

void TaskRunner::Drop(WorkerTask const& task)
{
    // A dropped macro deletion on Type3xx still removes the macro from the database and refreshes
    // the key page, but sends nothing to the keyboard.
    if (task.code == kTaskMacroDeleted && ProtocolFamilyFor(m_services.window.DeviceType()) == ProtocolFamily::Type3xx)
        MacroDeleted(task.value, LayerOf(task, m_services.window), false);
}

bool TaskRunner::SendLiveFrame()
{
    // Returns false without sending for models whose rules do not stream live frames.
    if (!FamilyRulesFor(m_services.window.DeviceType()).streamsLiveFrames)
        return false;
    return m_lights.StreamLiveFrame(m_services.liveColors, TablesOf(m_services.window)->lightIndex);
}

}
