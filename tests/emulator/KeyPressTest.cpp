// A pressed key sends what the emulated keyboard's key map holds for it.
#include "emulator/firmware/KeyPress.h"

#include <gtest/gtest.h>

using namespace Tessera::Emulator;

namespace {

// Usage 0x04 is what the kernel input codes test maps to 30; 0x68 maps to 183.
constexpr int kKeyA = 0x04;
constexpr int kF13 = 0x68;

TEST(KeyPress, SendsWhatTheKeyMapHolds)
{
    KeyboardState state;
    // Maps are keyed by layer and key, so the same key can send different usages on layers 1 and
    // 2.
    state.keyValues[{ 1, kKeyA }] = kF13;
    state.keyValues[{ 2, 0x05 }] = 0x06;
    state.keyValues[{ 1, 0x07 }] = 0x01; // disabled: sends nothing
    // A macro block on a key makes it send no usage, even with no keyValues entry.
    state.macroBlocks[{ 1, 0x08 }] = Bytes(KeyboardState::kMacroBlockBytes);
    KeyboardState slots;
    slots.slotTable[0] = 0x08;           // macro slot 1
    // Type 202 reads its own slot table: entry 0 names a macro slot, entry 13 + 1 names remap slot
    // 1, whose value sits in remapValues.
    slots.slotTable[13 + 1] = kKeyA;     // remap slot 1
    slots.remapValues[1] = kF13;
    struct Case {
        KeyboardState const& state;
        int deviceType;
        int layer;
        int key;
        std::optional<int> usage;
    };
    std::vector<Case> const cases {
        { state, 301, 1, kKeyA, kF13 },
        { state, 301, 2, kKeyA, kKeyA }, // no entry on the Fn layer: the key itself
        { state, 301, 2, 0x05, 0x06 },
        { state, 301, 1, 0x05, 0x05 },
        { state, 301, 1, 0x07, std::nullopt },
        { state, 301, 1, 0x08, std::nullopt },
        { state, 301, 3, kKeyA, std::nullopt },
        { slots, 202, 1, kKeyA, kF13 },
        { slots, 202, 1, 0x08, std::nullopt },
        { slots, 202, 1, 0x09, 0x09 },
        { state, 108, 1, kKeyA, std::nullopt },
    };
    for (auto const& c : cases) {
        KeyPressResult const result = key_press(c.state, c.deviceType, c.layer, c.key);
        EXPECT_EQ(result.usage, c.usage) << c.deviceType << " layer " << c.layer << " key " << c.key;
        // A result has either a usage or an error, never both and never neither.
        EXPECT_EQ(result.error.empty(), c.usage.has_value()) << result.error;
    }
}

TEST(KeyPress, UsagesBecomeTheKernelsInputCodes)
{
    struct Case {
        int usage;
        int evdev;
    };
    // Usages 0x74, 0x00 and 0xAF map to 0, no input code.
    for (Case c : std::vector<Case> { { kKeyA, 30 }, { 0x1D, 44 }, { 0x28, 28 }, { 0x3A, 59 }, { kF13, 183 }, { 0x73, 194 },
             { 0xE0, 29 }, { 0xE7, 126 }, { 0x74, 0 }, { 0x00, 0 }, { 0xAF, 0 } })
        EXPECT_EQ(evdev_code_of_usage(c.usage), c.evdev) << c.usage;
}

}
