#pragma once

#include "config/DescriptionFile.h"
#include "platform/UdevRule.h"

namespace Tessera {

// The USB ids of every connection of the description file, each once.
inline std::vector<UsbId> UsbIdsOf(DescriptionFile const& description)
{
    std::vector<UsbId> ids;
    for (auto const& connection : description.connections)
        ids.push_back({ connection.vid, connection.pid });
    return UniqueUsbIds(ids);
}

}
