#pragma once

#include "platform/DeviceMonitor.h"

#include <map>
#include <string>
#include <vector>

namespace Tessera {

// Looks at the hidraw nodes of a sysfs class folder ("/sys/class/hidraw",
// whose entries link to "../../devices/.../0003:320F:5055.0007/hidraw/hidraw3")
// and tells what came and went since the last look: the stand-in for device
// events where no udev runs.
class HidrawScan {
public:
    explicit HidrawScan(std::string classFolder);

    // Arrivals and removals since the previous call, removals first. The
    // first call (and the first after Forget) only takes stock.
    std::vector<DeviceChangeEvent> Changes();
    void Forget();

private:
    std::map<std::string, DeviceChangeEvent> Look() const;

    std::string m_folder;
    bool m_stocked { false };
    std::map<std::string, DeviceChangeEvent> m_known; // by device node
};

}
