/*
 * Works out what pressing a physical key makes the emulated keyboard send, and maps HID keyboard
 * usages to Linux input codes. key_press accepts only layers 1 and 2, then picks a family by
 * device type. From 300 up it reads the per-layer keyValues and macroBlocks maps; from 201 to 299
 * it searches the layerless slot table. Both paths end in plain(), which refuses any usage that
 * has no input code. evdev_code_of_usage looks a usage up in two constant tables.
 */
#include "emulator/firmware/KeyPress.h"

#include <array>
#include <cstdio>

namespace Tessera::Emulator {

namespace {

constexpr int kBaseLayer = 1;
constexpr int kFnLayer = 2;
// Usages below this are rejected by plain() even where the table holds a code.
constexpr int kFirstKeyUsage = 0x04; // 0x00-0x03 are no keys
// Type2xx slotTable holds 13 macro entries at indices 0-12, followed by remap entries at indices
// 14-23.
constexpr int kType2xxMacroSlots = 13;
constexpr int kType2xxRemapSlots = 10;

std::string hex(int value)
{
    char text[8];
    // "0x%02X" plus its terminator needs 5 chars for values up to 0xFF, so 8 leaves room for
    // larger values.
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
    return text;
}

KeyPressResult plain(int usage, int key)
{
    // A usage counts as a key only when it is at least 0x04 and maps to a non-zero input code; for
    // example, usage 0x00 is reported as an error.
    if (usage < kFirstKeyUsage || evdev_code_of_usage(usage) == 0)
        return { std::nullopt, "key " + hex(key) + " sends no key the host knows (" + hex(usage) + ")" };
    return { usage, {} };
}

KeyPressResult type3xx(KeyboardState const& state, int layer, int key)
{
    // A macro block takes precedence: the key is refused even if keyValues also holds a value for
    // it.
    if (state.macroBlocks.contains({ layer, key }))
        return { std::nullopt, "key " + hex(key) + " plays a macro, not a plain key" };
    auto const value = state.keyValues.find({ layer, key });
    // A key with no entry sends its own code, so key 0x2C with no keyValues entry is checked as
    // usage 0x2C.
    return plain(value == state.keyValues.end() ? key : value->second, key);
}

// Slots carry no layer: they hold the keys of the layer last written.
KeyPressResult type2xx(KeyboardState const& state, int key)
{
    // Macro slots are searched first, so a key listed both as a macro and as a remap counts as a
    // macro.
    for (int slot = 0; slot < kType2xxMacroSlots; ++slot)
        if (state.slotTable[static_cast<size_t>(slot)] == key)
            return { std::nullopt, "key " + hex(key) + " plays a macro, not a plain key" };
    // Remap slot n (1-10) sits at slotTable[13 + n] and takes its value from remapValues[n]. A key
    // found at slotTable[15] is remap slot 2 and sends remapValues[2].
    for (int slot = 1; slot <= kType2xxRemapSlots; ++slot)
        if (state.slotTable[static_cast<size_t>(kType2xxMacroSlots + slot)] == key)
            return plain(state.remapValues[static_cast<size_t>(slot)], key);
    return plain(key, key);
}

// The kernel's table of the HID keyboard page, 0x00-0x73, and the modifiers.
constexpr std::array<unsigned char, 0x74> kKeyboardPage {
    0, 0, 0, 0, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38,
    50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 2, 3,
    4, 5, 6, 7, 8, 9, 10, 11, 28, 1, 14, 15, 57, 12, 13, 26,
    27, 43, 43, 39, 40, 41, 51, 52, 53, 58, 59, 60, 61, 62, 63, 64,
    65, 66, 67, 68, 87, 88, 99, 70, 119, 110, 102, 104, 111, 107, 109, 106,
    105, 108, 103, 69, 98, 55, 74, 78, 96, 79, 80, 81, 75, 76, 77, 71,
    72, 73, 82, 83, 86, 127, 116, 117, 183, 184, 185, 186, 187, 188, 189, 190,
    191, 192, 193, 194,
};
constexpr std::array<unsigned char, 8> kModifiers { 29, 42, 56, 125, 97, 54, 100, 126 };

}

int evdev_code_of_usage(int usage)
{
    // Usages 0x00-0x73 index the page table directly; a 0 entry means no input code.
    if (usage >= 0 && usage < static_cast<int>(kKeyboardPage.size()))
        return kKeyboardPage[static_cast<size_t>(usage)];
    // The eight modifier usages 0xE0-0xE7 map through their own table, indexed from 0xE0.
    if (usage >= 0xE0 && usage <= 0xE7)
        return kModifiers[static_cast<size_t>(usage - 0xE0)];
    return 0;
}

KeyPressResult key_press(KeyboardState const& state, int device_type, int layer, int key)
{
    if (layer != kBaseLayer && layer != kFnLayer)
        return { std::nullopt, "no layer " + std::to_string(layer) };
    // Device types of 300 and above, including any beyond the 3xx range, use the 300-family map.
    // Types 201-299 use the slot table, and 200 and below get an error.
    if (device_type >= 300)
        return type3xx(state, layer, key);
    if (device_type > 200)
        return type2xx(state, key);
    return { std::nullopt, "pressing keys is emulated for the 200 and 300 families only" };
}

}
