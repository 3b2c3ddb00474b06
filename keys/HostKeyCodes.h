#pragma once

#include "store/Records.h"

#include <optional>
#include <vector>

namespace Tessera {

// Keys whose function the program carries out on the computer (launch a
// program, open a web address, type a text, switch profile) are written
// into the keyboard as a plain key that nothing else sends: one of F13-F24.
// The program listens for that key and runs the function it belongs to.
// The record keeps the chosen key code in macro_value2 (macro_value names
// the KeyOtherData row).
constexpr int kHostKeyFirst = 0x68; // F13
constexpr int kHostKeyLast = 0x73;  // F24
constexpr int kHostKeyCount = kHostKeyLast - kHostKeyFirst + 1;

bool IsHostFunctionType(int type);
bool IsHostKeyCode(int keyCode);

// The key code the keyboard sends for `record` when that is a plain key:
// the key of a key-to-key assignment (type 2), the F13-F24 code of a host
// function; none for every other record (and for a host function without
// a valid code, which a keyboard cannot carry).
std::optional<int> PlainKeyCodeOf(KeyMacroData const& record);

// The lowest F13-F24 code that no key of the profile sends yet, among
// `profileRecords` (both layers): neither a host function nor a key-to-key
// assignment. The record of the key being assigned (`layer`, `key`) is
// replaced by the new one and so does not count. None when all are taken.
std::optional<int> ChooseHostKeyCode(std::vector<KeyMacroData> const& profileRecords, int layer, int key);

// The host-function keys among `profileRecords`: F13-F24 code and the
// KeyOtherData row it runs.
struct HostKey {
    int keyCode { 0 };
    int otherDataId { 0 };
    bool operator==(HostKey const&) const = default;
};
std::vector<HostKey> HostKeysOf(std::vector<KeyMacroData> const& profileRecords);

}
