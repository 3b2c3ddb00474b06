#pragma once

#include "device/ProtocolFamily.h"

#include <array>
#include <cstddef>
#include <limits>

namespace Tessera {

// Everything that depends on which family a keyboard model belongs to. The
// device type picks one row; no other place compares a device type with the
// family boundaries, so a model gets its family's commands, defaults, live
// frames and polls together. Header-only, so that the store and the
// configuration reach it without linking the device link.
struct DeviceFamilyRules {
    ProtocolFamily family;
    // The device types of the family, both ends included.
    int lowestDeviceType;
    int highestDeviceType;
    // The light direction that stands for "right" (the direction of a new
    // database's light modes).
    int rightDirection;
    // Music and screen-colour frames (BeginKeyColors, StreamKeyColors) on the
    // worker's idle passes.
    bool streamsLiveFrames;
    // Reload after connection (task 5): GetStatus for the battery level.
    bool queriesBatteryOnReload;
    // Reload after connection (task 5): the slot table is read back and the
    // stored keys the keyboard no longer holds are deleted.
    bool readsBackKeySlots;
    // The worker's idle listen for status reports and its 5-second GetStatus.
    bool pollsStatus;
    // Three stored custom colour sets, chosen with SelectCustomLightFF.
    bool customColourSets;
    // The most events a macro may have.
    int macroStepLimit;
};

inline constexpr int kMacroStepLimit = 80;
inline constexpr int kMacroStepLimitType3xx = 60;

inline constexpr int kLowestDeviceType = std::numeric_limits<int>::min();
inline constexpr int kHighestDeviceType = std::numeric_limits<int>::max();

inline constexpr std::array<DeviceFamilyRules, 4> kDeviceFamilyRules { {
    { .family = ProtocolFamily::Type1xx, .lowestDeviceType = kLowestDeviceType, .highestDeviceType = 200,
        .rightDirection = 0, .streamsLiveFrames = true, .queriesBatteryOnReload = false,
        .readsBackKeySlots = false, .pollsStatus = false, .customColourSets = true,
        .macroStepLimit = kMacroStepLimit },
    { .family = ProtocolFamily::Type2xx, .lowestDeviceType = 201, .highestDeviceType = 299,
        .rightDirection = 2, .streamsLiveFrames = false, .queriesBatteryOnReload = false,
        .readsBackKeySlots = true, .pollsStatus = false, .customColourSets = false,
        .macroStepLimit = kMacroStepLimit },
    { .family = ProtocolFamily::Type3xx, .lowestDeviceType = 300, .highestDeviceType = 399,
        .rightDirection = 0, .streamsLiveFrames = true, .queriesBatteryOnReload = true,
        .readsBackKeySlots = false, .pollsStatus = true, .customColourSets = false,
        .macroStepLimit = kMacroStepLimitType3xx },
    // Models the program does not speak to: no keyboard task sends anything.
    { .family = ProtocolFamily::None, .lowestDeviceType = 400, .highestDeviceType = kHighestDeviceType,
        .rightDirection = 0, .streamsLiveFrames = false, .queriesBatteryOnReload = false,
        .readsBackKeySlots = false, .pollsStatus = false, .customColourSets = false,
        .macroStepLimit = kMacroStepLimit },
} };

// The rows follow each other without a gap or an overlap, from the lowest
// device type to the highest.
constexpr bool RowsCoverEveryDeviceType()
{
    if (kDeviceFamilyRules.front().lowestDeviceType != kLowestDeviceType
        || kDeviceFamilyRules.back().highestDeviceType != kHighestDeviceType)
        return false;
    for (std::size_t row = 1; row < kDeviceFamilyRules.size(); ++row)
        if (kDeviceFamilyRules[row].lowestDeviceType != kDeviceFamilyRules[row - 1].highestDeviceType + 1)
            return false;
    return true;
}
static_assert(RowsCoverEveryDeviceType());

// The row whose device types include `deviceType`.
constexpr DeviceFamilyRules const& FamilyRulesFor(int deviceType)
{
    for (auto const& rules : kDeviceFamilyRules)
        if (deviceType >= rules.lowestDeviceType && deviceType <= rules.highestDeviceType)
            return rules;
    return kDeviceFamilyRules.back(); // unreachable: the rows cover every int
}

}
