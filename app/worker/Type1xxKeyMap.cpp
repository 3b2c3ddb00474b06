/*
 * Writes one profile layer's stored key assignments to a Type1xx keyboard as two kinds of table.
 * WriteTables loads the layer's records once and writes one macro table for each macro or shortcut
 * record. After a pause it writes a single key table, in which each macro or shortcut key points
 * at the slot its macro table went to. The slot map returned by WriteMacroTables is the only link
 * between the two steps, so the key table must be built after it.
 */
#include "app/worker/Type1xxKeyMap.h"

#include "app/worker/StoredMacro.h"
#include "app/worker/Type3xxKeyMap.h"
#include "device/Type1xxTables.h"
#include "keys/HostKeyCodes.h"
#include "keys/KeyFunction.h"

#include <vector>

namespace Tessera {

namespace {

constexpr int kBetweenTablesPauseMs = 20;

// The key table position of a key code; -1 when a non-empty map does not
// name it (such a key has no place in the table and is left out).
int KeyIndexOf(int keyCode, std::map<int, int> const& keyIndex)
{
    // With no key-index map, every key lands at position 0.
    if (keyIndex.empty())
        return 0;
    auto const found = keyIndex.find(keyCode);
    return found == keyIndex.end() ? -1 : found->second;
}

}

Type1xxKeyMap::Type1xxKeyMap(DeviceDatabase& database, Type1xxSender& sender, DeviceClock& clock, std::map<int, int> const& keyIndex)
    : m_database(database)
    , m_sender(sender)
    , m_clock(clock)
    , m_keyIndex(keyIndex)
{
}

void Type1xxKeyMap::WriteTables(int profile, int layer)
{
    std::vector<KeyMacroData> records;
    m_database.LoadLayerKeyMacroData(profile, layer, records);
    auto const macroSlots = WriteMacroTables(records);
    m_clock.SleepMs(kBetweenTablesPauseMs);
    WriteKeyTable(records, macroSlots);
}

std::map<int, int> Type1xxKeyMap::WriteMacroTables(std::vector<KeyMacroData> const& records)
{
    std::map<int, int> slots;
    // Slots are numbered from 0 in database order, counting only macro and shortcut records: for
    // the records key, macro, shortcut, the macro takes slot 0 and the shortcut slot 1.
    int next = 0;
    for (auto const& record : records) {
        if (!SendsMacroBlock(record))
            continue;
        int const slot = next++;
        // The map is keyed by key code; WriteKeyTable looks up each macro or shortcut key's slot
        // here.
        slots[record.key_code] = slot;
        if (record.macro_type == FuncShortcut) {
            // A shortcut's value is its row in the shortcut table, not a macro id.
            m_sender.WriteMacroTable(static_cast<std::uint8_t>(slot), Type1xx::MacroTable::Shortcut(record.macro_value).Bytes());
            continue;
        }
        auto const macro = LoadStoredMacro(m_database, record.macro_value);
        Type1xx::MacroTable const table(macro.playTimes, macro.steps);
        m_sender.WriteMacroTable(static_cast<std::uint8_t>(slot), table.Bytes());
    }
    return slots;
}

void Type1xxKeyMap::WriteKeyTable(std::vector<KeyMacroData> const& records, std::map<int, int> const& macroSlots)
{
    Type1xx::KeyTable table;
    for (auto const& record : records) {
        int const index = KeyIndexOf(record.key_code, m_keyIndex);
        switch (record.macro_type) {
        case FuncKey:
            table.Place(index, KeyMapValue(record), Type1xx::kKeyEntryKey);
            break;
        case FuncLaunchProgram:
        case FuncOpenWebsite:
        case FuncTypeText:
        case FuncSwitchProfile:
            // Sent as its F13-F24 code; without one the key keeps its own function.
            if (PlainKeyCodeOf(record))
                table.Place(index, KeyMapValue(record), Type1xx::kKeyEntryKey);
            break;
        case FuncDisabled:
            table.Place(index, 0, Type1xx::kKeyEntryKey);
            break;
        case FuncMacro:
        case FuncShortcut:
            // The entry holds the slot number, marked as a macro entry, rather than a key value.
            if (auto const slot = macroSlots.find(record.key_code); slot != macroSlots.end())
                table.Place(index, static_cast<std::uint8_t>(slot->second), Type1xx::kKeyEntryMacro);
            break;
        // Default and any other types place nothing, so those keys stay out of the table.
        default:
            break;
        }
    }
    m_sender.WriteKeyTable(table.Bytes());
}

}
