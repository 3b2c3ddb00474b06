#pragma once

#include "Screen.h"

#include <string>

namespace E2e {

// Where the main window (1280 × 720) draws what the end-to-end tests look at.
inline constexpr Area kTabBar { 20, 68, 620, 124 };
inline constexpr Area kBattery { 1222, 88, 1258, 104 };
// The battery image (32 × 16) sits at (1224, 88); the level fills x 3-26 of it.
inline constexpr int kBatteryLeft = 1224;
inline constexpr int kBatteryTop = 88;
inline constexpr Area kBatteryLevel { 1227, 91, 1237, 101 };
// The connection icon (24 × 24).
inline constexpr int kIconLeft = 1184;
inline constexpr int kIconTop = 84;
inline constexpr Area kConnectionIcon { kIconLeft, kIconTop, kIconLeft + 24, kIconTop + 24 };
inline constexpr Area kNoKeyboardMessage { 260, 309, 1020, 429 };
// The close button.
inline constexpr int kCloseX = 1245;
inline constexpr int kCloseY = 30;

}
