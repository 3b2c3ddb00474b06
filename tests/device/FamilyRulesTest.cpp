// Which family a device type belongs to decides every family rule at once:
// the command set, the light direction of new light modes, live frames, the
// reload after connection, the status poll, custom colour sets and the macro
// step limit. The cases sit on both sides of every boundary.
#include "device/DeviceFamilyRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

using namespace Tessera;

namespace {

struct Expected {
    int deviceType;
    ProtocolFamily family;
    int rightDirection;
    bool liveFrames;
    bool batteryOnReload;
    bool slotReadBack;
    bool statusPoll;
    bool customSets;
    int macroSteps;
};

void PrintTo(Expected const& row, std::ostream* out) { *out << "device type " << row.deviceType; }

class FamilyRules : public ::testing::TestWithParam<Expected> { };

constexpr auto T1 = ProtocolFamily::Type1xx;
constexpr auto T2 = ProtocolFamily::Type2xx;
constexpr auto T3 = ProtocolFamily::Type3xx;
constexpr auto NoFamily = ProtocolFamily::None;

}

TEST_P(FamilyRules, DeviceTypeDecidesEveryRuleByItsFamily)
{
    Expected const& expected = GetParam();
    DeviceFamilyRules const& rules = FamilyRulesFor(expected.deviceType);
    EXPECT_EQ(rules.family, expected.family);
    EXPECT_EQ(ProtocolFamilyFor(expected.deviceType), expected.family);
    EXPECT_EQ(rules.rightDirection, expected.rightDirection);
    EXPECT_EQ(rules.streamsLiveFrames, expected.liveFrames);
    EXPECT_EQ(rules.queriesBatteryOnReload, expected.batteryOnReload);
    EXPECT_EQ(rules.readsBackKeySlots, expected.slotReadBack);
    EXPECT_EQ(rules.pollsStatus, expected.statusPoll);
    EXPECT_EQ(rules.customColourSets, expected.customSets);
    EXPECT_EQ(rules.macroStepLimit, expected.macroSteps);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boundaries, FamilyRules, ::testing::Values(
    //         type     family    right live   battery slots  poll   sets   steps
    Expected { INT_MIN, T1,       0,    true,  false,  false, false, true,  80 },
    Expected { 0,       T1,       0,    true,  false,  false, false, true,  80 },
    Expected { 199,     T1,       0,    true,  false,  false, false, true,  80 },
    Expected { 200,     T1,       0,    true,  false,  false, false, true,  80 },
    Expected { 201,     T2,       2,    false, false,  true,  false, false, 80 },
    Expected { 299,     T2,       2,    false, false,  true,  false, false, 80 },
    Expected { 300,     T3,       0,    true,  true,   false, true,  false, 60 },
    Expected { 399,     T3,       0,    true,  true,   false, true,  false, 60 },
    Expected { 400,     NoFamily, 0,    false, false,  false, false, false, 80 },
    Expected { INT_MAX, NoFamily, 0,    false, false,  false, false, false, 80 }));
// clang-format on
