#pragma once

#include "platform/TrayIcon.h"

#include <cstdint>
#include <vector>

namespace Tessera {

// The bytes of one IconPixmap entry of a StatusNotifierItem: every pixel as
// ARGB32 in network byte order (alpha first), row by row. Empty when the
// pixmap's size does not match its pixels.
std::vector<std::uint8_t> IconPixmapBytes(TrayIcon::Pixmap const& pixmap);

}
