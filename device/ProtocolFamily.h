#pragma once

namespace Tessera {

// The command set a keyboard model speaks. Which device types belong to
// which family is kept in device/DeviceFamilyRules.h.
enum class ProtocolFamily {
    Type1xx,
    Type2xx,
    Type3xx,
    None, // no key-map, lighting or reset commands are sent
};

// The family of `deviceType` (its row of the family rules).
ProtocolFamily ProtocolFamilyFor(int deviceType);

}
