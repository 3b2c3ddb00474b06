#pragma once

#include "platform/SingleInstance.h"

#include <optional>
#include <string>

namespace Tessera {

// Requests of the scripting command line to the running instance.

// Make profile lParam (a stored profile id, 1 and up) the active one.
constexpr unsigned kSelectProfileMessage = 1693;
// Switch the lighting to effect wParam; lParam carries brightness and speed.
constexpr unsigned kSetLightModeMessage = 1694;

constexpr int kMaxScriptId = 0x7FFFFFFF;

// Brightness and speed of a light request; std::nullopt keeps the stored level.
struct LightLevels {
    std::optional<int> brightness;
    std::optional<int> speed;

    bool operator==(LightLevels const&) const = default;
};

// Each level as level + 1 in its own byte (0 = keep): brightness in bits
// 0-7, speed in bits 8-15. Levels lie between 0 and kMaxLightLevelCode - 1.
constexpr int kMaxLightLevelCode = 0xFF;
int64_t EncodeLightLevels(LightLevels levels);
std::optional<LightLevels> DecodeLightLevels(int64_t code);

InstanceMessage SelectProfileRequest(int profile);
InstanceMessage SetLightModeRequest(int mode, LightLevels levels);

// Why a script request is refused (see RefusalReason), std::nullopt when it
// is accepted; messages that are no script request are refused too.
std::optional<std::string> ScriptRefusalReason(InstanceMessage const& message);

}
