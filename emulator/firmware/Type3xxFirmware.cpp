/*
 * Handles the signed output reports of the 300 family. on_output drops reports without the
 * signature and lets the shared live-colour handling take its commands. It then dispatches on the
 * command byte at offset 4: key functions, the light mode and the resets change the state
 * directly, and stored colour frames go to the shared color_frame. A macro block arrives as three
 * 54-byte frames, which are assembled in m_macro across calls and kept only once frame 2 completes
 * it. Each key holds either a plain value or a macro block, because each writer erases the other.
 */
#include "emulator/firmware/Type3xxFirmware.h"

#include <algorithm>

namespace Tessera::Emulator {

namespace {
constexpr std::size_t kFrameBytes = kColorFrameBytes;
constexpr int kFramesPerTable = kColorFramesPerTable;

enum Command : std::uint8_t {
    kMacroFrame0 = 0x00,
    kMacroFrame2 = 0x02,
    kSetKeyFunction = 0x04,
    kSetLightMode = 0x07,
    kResetDevice = 0x08,
    kCommand0A = 0x0A,
    kApplyCustomLight = 0x0B,
    kResetKeyFunctions = 0x0F,
    kStoredFrame0 = 0xF6,
};

bool valid_layer(int layer)
{
    return layer == 1 || layer == 2;
}
}

std::vector<Bytes> Type3xxFirmware::on_output(Link link, Bytes const& payload)
{
    // An unsigned report is counted as ignored and answered with nothing.
    if (!has_signature(payload)) {
        ignore();
        return {};
    }
    std::vector<Bytes> replies;
    // BeginKeyColors and the stream frames F0-F5 are taken here, before the switch, and only they
    // can produce replies.
    if (live_colors(link, payload, replies))
        return replies;
    std::uint8_t code = payload[kCommandOffset];
    switch (code) {
    case kSetKeyFunction: key_function(payload); break;
    case kSetLightMode: light_mode(payload); break;
    case kResetDevice:
        m_state.restore_defaults();
        ++m_state.deviceResets;
        break;
    case kCommand0A: ++m_state.command0A; break;
    case kApplyCustomLight: m_state.light.customApplied = true; break;
    case kResetKeyFunctions:
        m_state.keyValues.clear();
        m_state.macroBlocks.clear();
        ++m_state.keyFunctionResets;
        break;
    default:
        // Codes 0x00-0x02 are macro frames 0-2. Codes F6-FB are stored colour frames 0-5; for
        // example, F8 is frame 2.
        if (code <= kMacroFrame2)
            macro_frame(code - kMacroFrame0, payload);
        else if (code >= kStoredFrame0 && code < kStoredFrame0 + kFramesPerTable)
            color_frame(true, code - kStoredFrame0, payload);
        else
            ignore();
    }
    return {};
}

void Type3xxFirmware::macro_frame(int frame, Bytes const& payload)
{
    // Frame 0 always starts over, dropping any half-built block: 162 zero bytes, which is exactly
    // three 54-byte frames.
    if (frame == 0) {
        m_macro.assign(KeyboardState::kMacroBlockBytes, 0);
        m_nextMacroFrame = 0;
    }
    // m_macro is empty unless frame 0 began a block, so a frame 1 or 2 with no frame 0 before it
    // is also rejected here.
    if (frame != m_nextMacroFrame || m_macro.empty()) {
        // A frame out of order: the block being built is lost.
        m_macro.clear();
        m_nextMacroFrame = 0;
        ignore();
        return;
    }
    auto source = payload.begin() + kParameterOffset;
    // The 54 bytes after the command and its parameter offset fill this frame's place. Frame 2,
    // for example, fills bytes 108-161.
    std::copy(source, source + kFrameBytes, m_macro.begin() + frame * kFrameBytes);
    m_nextMacroFrame = frame + 1;
    if (frame < 2)
        return;
    // The first two bytes of the finished block name its layer and key code.
    int layer = m_macro[0];
    int key = m_macro[1];
    if (valid_layer(layer)) {
        // Dropping the plain value makes the macro the key's only function.
        m_state.keyValues.erase({ layer, key });
        m_state.macroBlocks[{ layer, key }] = m_macro;
    } else {
        ignore();
    }
    m_macro.clear();
    m_nextMacroFrame = 0;
}

void Type3xxFirmware::key_function(Bytes const& payload)
{
    int layer = payload[kParameterOffset];
    int key = payload[kParameterOffset + 1];
    std::uint8_t value = payload[kParameterOffset + 2];
    if (!valid_layer(layer)) {
        ignore();
        return;
    }
    // Any macro on the key is dropped first, because a key function replaces it.
    m_state.macroBlocks.erase({ layer, key });
    // Value 0 removes the entry, so the key sends its own code again.
    if (value == 0)
        m_state.keyValues.erase({ layer, key });
    else
        m_state.keyValues[{ layer, key }] = value;
}

void Type3xxFirmware::light_mode(Bytes const& payload)
{
    auto& light = m_state.light;
    light.mode = payload[kParameterOffset];
    light.brightness = payload[kParameterOffset + 1];
    light.speed = payload[kParameterOffset + 2];
    light.direction = payload[kParameterOffset + 3];
    light.colorIndex = payload[kParameterOffset + 4];
    // A mode change voids an earlier ApplyCustomLight, which must be sent again after the mode.
    light.customApplied = false;
}

}
