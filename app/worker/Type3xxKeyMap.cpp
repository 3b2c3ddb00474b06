/*
 * Turns stored key records into the writes a Type3xx keyboard takes: a one-byte key function for
 * each key, or a macro block for macro and shortcut keys. The free helpers decide which form a
 * record takes and what its byte is. The Type3xxKeyMap methods load records from the database and
 * send them, paced by the clock and the sender's pacing mode. A single key is written after a
 * pause, a whole profile after a reset of every key function, and a deleted macro's keys are sent
 * back to 0.
 */
#include "app/worker/Type3xxKeyMap.h"

#include "app/worker/StoredMacro.h"
#include "device/MacroBlock.h"
#include "keys/HostKeyCodes.h"
#include "keys/KeyFunction.h"

#include <vector>

namespace Tessera {

namespace {

// The keyboard needs a moment after the assignment was stored before it
// takes the key.
constexpr int kSingleKeyPauseMs = 100;
constexpr int kBulkKeyPauseMs = 16;

std::uint8_t LayerByte(int layer)
{
    // Layers go to the keyboard counted from 1: base layer 0 is sent as 1 and the Fn layer as 2.
    return static_cast<std::uint8_t>(layer + 1);
}

}

std::optional<std::uint8_t> Type3xxKeyValue(KeyMacroData const* record)
{
    if (!record || record->macro_value <= 0)
        return 0;
    if (record->macro_type == FuncDefault || SendsMacroBlock(*record))
        return std::nullopt;
    return KeyMapValue(*record);
}

std::uint8_t KeyMapValue(KeyMacroData const& record)
{
    if (auto const plain = PlainKeyCodeOf(record))
        return static_cast<std::uint8_t>(*plain & 0xFF);
    // A function the program carries out, stored without its key code, has
    // nothing the keyboard could send: the key keeps its own function.
    if (IsHostFunctionType(record.macro_type))
        return 0;
    // Only the low byte is sent: a value of 0x1A5 goes out as 0xA5.
    return static_cast<std::uint8_t>(record.macro_value & 0xFF);
}

bool KeepsOwnFunction(KeyMacroData const& record)
{
    return IsHostFunctionType(record.macro_type) && KeyMapValue(record) == 0;
}

bool SendsMacroBlock(KeyMacroData const& record)
{
    return record.macro_type == FuncMacro || record.macro_type == FuncShortcut;
}

Type3xxKeyMap::Type3xxKeyMap(DeviceDatabase& database, Type3xxSender& sender, DeviceClock& clock)
    : m_database(database)
    , m_sender(sender)
    , m_clock(clock)
{
}

bool Type3xxKeyMap::WriteKeyFunction(int profile, int layer, int keyCode)
{
    KeyMacroData record;
    bool const found = m_database.GetKeyMacroData(profile, layer, keyCode, record);
    auto const value = Type3xxKeyValue(found ? &record : nullptr);
    if (!value)
        return false;
    return m_sender.SendKeyFunction(LayerByte(layer), static_cast<std::uint8_t>(keyCode), *value, KeyWritePacing::Single);
}

bool Type3xxKeyMap::WriteMacroKey(int layer, int keyCode, int type, int macroValue)
{
    auto const key = static_cast<std::uint8_t>(keyCode);
    if (type == FuncShortcut)
        return m_sender.SendMacroBlock(Type3xxShortcutBlock(LayerByte(layer), key, macroValue).Type3xxBlock());
    auto const macro = LoadStoredMacro(m_database, macroValue);
    // A macro that is not found plays 0 times.
    auto const playTimes = static_cast<std::uint8_t>(macro.found ? macro.playTimes & 0xFF : 0);
    auto const block = Type3xxMacroBlock(LayerByte(layer), key, playTimes, macro.steps);
    return m_sender.SendMacroBlock(block.Type3xxBlock());
}

void Type3xxKeyMap::WriteSingleKey(int profile, int layer, int keyCode)
{
    m_clock.SleepMs(kSingleKeyPauseMs);
    KeyMacroData record;
    // A macro or shortcut record with no positive value goes the key-function way, which sends 0
    // and so resets the key.
    if (m_database.GetKeyMacroData(profile, layer, keyCode, record) && SendsMacroBlock(record) && record.macro_value > 0)
        WriteMacroKey(layer, keyCode, record.macro_type, record.macro_value);
    else
        WriteKeyFunction(profile, layer, keyCode);
}

void Type3xxKeyMap::WriteFullKeyMap(int profile)
{
    m_sender.ResetKeyFunctions(); // followed by its 100 ms of silence
    WriteLayer(profile, 0);
    WriteLayer(profile, 1);
}

void Type3xxKeyMap::WriteLayer(int profile, int layer)
{
    std::vector<KeyMacroData> records;
    m_database.LoadLayerKeyMacroData(profile, layer, records);
    for (auto const& record : records) {
        // Keys on their default need nothing after ResetKeyFunctions.
        if (record.macro_type == FuncDefault)
            continue;
        if (SendsMacroBlock(record)) {
            m_clock.SleepMs(kBulkKeyPauseMs);
            WriteMacroKey(layer, record.key_code, record.macro_type, record.macro_value);
            continue;
        }
        // The value is always present here, because default, macro and shortcut records were
        // handled above; a value of 0 or less still sends 0.
        if (auto const value = Type3xxKeyValue(&record))
            m_sender.SendKeyFunction(LayerByte(layer), static_cast<std::uint8_t>(record.key_code), *value, KeyWritePacing::Bulk);
    }
}

void Type3xxKeyMap::ResetKeysOfMacro(int profile, int macroId)
{
    for (int layer : { 0, 1 }) {
        std::vector<KeyMacroData> records;
        m_database.LoadLayerKeyMacroData(profile, layer, records);
        for (auto const& record : records) {
            // Only macro keys point at a macro id; a shortcut's value is its
            // row in the shortcut table.
            if (record.macro_type != FuncMacro || record.macro_value != macroId)
                continue;
            // Sending 0 returns the key to its default, as Type3xxKeyValue does for a missing
            // record.
            m_sender.SendKeyFunction(LayerByte(layer), static_cast<std::uint8_t>(record.key_code), 0, KeyWritePacing::Bulk);
        }
    }
}

}
