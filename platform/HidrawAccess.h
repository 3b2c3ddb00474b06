#pragma once

#include "platform/UdevRule.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tessera {

// Where the kernel lists hidraw nodes ("<classFolder>/hidrawN/device/uevent"
// names the HID device) and where the nodes are ("<deviceFolder>/hidrawN").
struct HidrawRoots {
    std::string classFolder { "/sys/class/hidraw" };
    std::string deviceFolder { "/dev" };
};

// The USB ids of a uevent file's "HID_ID=bus:vendor:product" line (all
// hexadecimal); std::nullopt without one.
std::optional<UsbId> ParseHidId(std::string const& ueventText);

// The errno of opening `path` for reading and writing; 0 when it opens (it is
// closed again at once).
int OpenError(std::string const& path);
using OpenCheck = std::function<int(std::string const& path)>;

// The hidraw nodes of keyboards with one of `ids` that this user may not open
// (EACCES or EPERM): a keyboard is plugged in but the udev rule is missing.
std::vector<std::string> DeniedHidrawNodes(std::vector<UsbId> const& ids, HidrawRoots const& roots = {},
    OpenCheck const& check = OpenError);

}
