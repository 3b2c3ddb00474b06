/*
 * Helpers for host-function keys: they find the plain key code a record sends, pick a free F13-F24
 * code for a new assignment, and list the existing host-function keys with their KeyOtherData
 * rows.
 */
#include "keys/HostKeyCodes.h"

#include "keys/KeyFunction.h"

#include <array>

namespace Tessera {

bool IsHostFunctionType(int type)
{
    return type == FuncLaunchProgram || type == FuncOpenWebsite || type == FuncTypeText || type == FuncSwitchProfile;
}

bool IsHostKeyCode(int keyCode) { return keyCode >= kHostKeyFirst && keyCode <= kHostKeyLast; }

std::optional<int> PlainKeyCodeOf(KeyMacroData const& record)
{
    if (record.macro_type == FuncKey)
        return record.macro_value;
    if (IsHostFunctionType(record.macro_type) && IsHostKeyCode(record.macro_value2))
        return record.macro_value2;
    return std::nullopt;
}

std::optional<int> ChooseHostKeyCode(std::vector<KeyMacroData> const& profileRecords, int layer, int key)
{
    // One flag per code from 0x68 to 0x73, indexed by the code minus kHostKeyFirst.
    std::array<bool, kHostKeyCount> taken {};
    for (KeyMacroData const& record : profileRecords) {
        // The key being assigned is skipped so that its old code can be chosen again.
        if (record.fn_layer == layer && record.key_code == key)
            continue;
        auto const code = PlainKeyCodeOf(record);
        if (code && IsHostKeyCode(*code))
            taken[static_cast<size_t>(*code - kHostKeyFirst)] = true;
    }
    // Takes the lowest free code: with F13 and F14 taken by other keys, the result is 0x6A, F15.
    for (int i = 0; i < kHostKeyCount; ++i)
        if (!taken[static_cast<size_t>(i)])
            return kHostKeyFirst + i;
    return std::nullopt;
}

std::vector<HostKey> HostKeysOf(std::vector<KeyMacroData> const& profileRecords)
{
    std::vector<HostKey> keys;
    for (KeyMacroData const& record : profileRecords)
        if (IsHostFunctionType(record.macro_type) && IsHostKeyCode(record.macro_value2) && record.macro_value > 0)
            keys.push_back({ record.macro_value2, record.macro_value });
    return keys;
}

}
