/*
 * Reports hidraw arrivals and removals by comparing snapshots of a sysfs class folder. Look
 * resolves each entry's link and turns its "/devices/..." part into an event keyed by the
 * "/dev/<entry>" node. Changes compares that snapshot with the previous one and keeps the new one.
 * Forget drops the snapshot, so the next Changes only takes stock again.
 */
#include "platform/DeviceMonitorScan.h"

#include "platform/DeviceMonitorName.h"

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace Tessera {

namespace {

constexpr char kDevicesPart[] = "/devices/";
// readlink does not add a terminator and truncates silently, so a result that fills the buffer is
// treated as truncated and skipped.
constexpr size_t kLinkCapacity = 4096;

}

HidrawScan::HidrawScan(std::string classFolder)
    : m_folder(std::move(classFolder))
{
}

std::vector<DeviceChangeEvent> HidrawScan::Changes()
{
    auto now = Look();
    std::vector<DeviceChangeEvent> changes;
    if (m_stocked) {
        // The removal uses the stored name and path, since the node can no longer be read.
        for (auto const& [node, event] : m_known) {
            if (!now.contains(node))
                changes.push_back({ DeviceChangeKind::Removal, event.interfaceName, event.path });
        }
        for (auto const& [node, event] : now) {
            // Arrivals are copied as Look built them, with kind Arrival.
            if (!m_known.contains(node))
                changes.push_back(event);
        }
    }
    m_known = std::move(now);
    m_stocked = true;
    return changes;
}

void HidrawScan::Forget()
{
    m_known.clear();
    m_stocked = false;
}

std::map<std::string, DeviceChangeEvent> HidrawScan::Look() const
{
    std::map<std::string, DeviceChangeEvent> found;
    // An unreadable folder yields an empty snapshot, so after stock was taken every known node is
    // then reported as removed.
    DIR* folder = opendir(m_folder.c_str());
    if (folder == nullptr)
        return found;
    while (dirent const* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string target(kLinkCapacity, '\0');
        ssize_t length = readlink((m_folder + "/" + entry->d_name).c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            continue;
        target.resize(static_cast<size_t>(length));
        size_t devices = target.find(kDevicesPart);
        if (devices == std::string::npos)
            continue;
        std::string node = std::string("/dev/") + entry->d_name;
        // Entries the parser rejects are left out and so never appear as changes.
        if (auto identity = ParseHidrawDevpath(std::string_view(target).substr(devices), node))
            found[node] = { DeviceChangeKind::Arrival, BuildHidInterfaceName(*identity), identity->path };
    }
    closedir(folder);
    return found;
}

}
