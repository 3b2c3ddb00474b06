/*
 * Builds and checks the script requests sent to the running instance. The request builders pack a
 * profile id or an effect with its levels into an InstanceMessage. ScriptRefusalReason checks an
 * arriving message against the same layout that EncodeLightLevels writes.
 */
#include "platform/ScriptMessages.h"

namespace Tessera {

namespace {

constexpr int kLevelBits = 8;
constexpr int64_t kLevelMask = 0xFF;

// Level n is stored as n + 1 so that 0 can mean keep, e.g. brightness 10 and speed 2 encode as 11
// | (3 << 8) = 779.
int64_t LevelCode(std::optional<int> level) { return level ? (*level + 1) & kLevelMask : 0; }

std::optional<int> LevelOf(int64_t code) { return code == 0 ? std::nullopt : std::optional<int>(int(code - 1)); }

}

int64_t EncodeLightLevels(LightLevels levels)
{
    return LevelCode(levels.brightness) | (LevelCode(levels.speed) << kLevelBits);
}

std::optional<LightLevels> DecodeLightLevels(int64_t code)
{
    // Only bits 0-15 may be set: negative and larger values are refused, while each byte may hold
    // any value.
    if (code < 0 || code >> (2 * kLevelBits) != 0)
        return std::nullopt;
    return LightLevels { LevelOf(code & kLevelMask), LevelOf((code >> kLevelBits) & kLevelMask) };
}

InstanceMessage SelectProfileRequest(int profile) { return { kSelectProfileMessage, 0, profile }; }

InstanceMessage SetLightModeRequest(int mode, LightLevels levels)
{
    return { kSetLightModeMessage, static_cast<uint64_t>(mode), EncodeLightLevels(levels) };
}

std::optional<std::string> ScriptRefusalReason(InstanceMessage const& message)
{
    switch (message.message) {
    case kSelectProfileMessage:
        if (message.wParam == 0 && message.lParam >= 1 && message.lParam <= kMaxScriptId)
            return std::nullopt;
        return "a profile request needs wParam 0 and a profile id from 1";
    case kSetLightModeMessage:
        // The effect number must lie between 1 and kMaxScriptId, and lParam must decode as levels.
        if (message.wParam >= 1 && message.wParam <= static_cast<uint64_t>(kMaxScriptId)
            && DecodeLightLevels(message.lParam))
            return std::nullopt;
        return "a light request needs an effect number from 1 and brightness and speed in one byte each";
    default:
        return "other programs may not send message " + std::to_string(message.message);
    }
}

}
