/*
 * Finds the hidraw nodes of the given USB keyboards that this user cannot open. For each entry of
 * the hidraw class folder, it reads the device's uevent text and takes the vendor and product from
 * its HID_ID line, using ParseHidId and HexField. Each node whose id is in the list is passed to
 * the open check, and only permission errors are collected. OpenError is the default check; any
 * OpenCheck can stand in for it.
 */
#include "platform/HidrawAccess.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Tessera {

namespace {

// Its length without the terminating NUL (sizeof - 1) is what gets cut off the front of the
// matching line.
constexpr char kHidIdKey[] = "HID_ID=";

// A missing or unreadable file gives empty text, which ParseHidId turns into std::nullopt because
// no line carries the key.
std::string ReadSmallFile(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<long> HexField(std::string const& text)
{
    // Only 1 to 8 hex digits pass, so strtol never sees a sign, spaces or "0x", and the value is
    // at most 0xFFFFFFFF.
    if (text.empty() || text.size() > 8 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 16);
}

}

std::optional<UsbId> ParseHidId(std::string const& ueventText)
{
    std::istringstream in(ueventText);
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a prefix test: only lines starting with "HID_ID=" are looked at.
        if (line.rfind(kHidIdKey, 0) != 0)
            continue;
        std::string const value = line.substr(sizeof kHidIdKey - 1);
        auto first = value.find(':');
        // When the first colon is missing, searching from npos also gives npos, so the check below
        // rejects both cases at once. Without this, first + 1 would wrap to 0.
        auto second = value.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            return std::nullopt;
        // Example: "0003:0000046D:0000C52B" gives first 4 and second 13, so the vendor is
        // "0000046D" (0x46D) and the product is "0000C52B". The bus field is never checked, and a
        // third colon in the product makes HexField fail.
        auto vid = HexField(value.substr(first + 1, second - first - 1));
        auto pid = HexField(value.substr(second + 1));
        if (!vid || !pid)
            return std::nullopt;
        return UsbId { static_cast<int>(*vid), static_cast<int>(*pid) };
    }
    return std::nullopt;
}

int OpenError(std::string const& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

std::vector<std::string> DeniedHidrawNodes(std::vector<UsbId> const& ids, HidrawRoots const& roots, OpenCheck const& check)
{
    std::vector<std::string> denied;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator(roots.classFolder, error)) {
        auto id = ParseHidId(ReadSmallFile(entry.path() / "device" / "uevent"));
        if (!id || std::find(ids.begin(), ids.end(), *id) == ids.end())
            continue;
        // The node takes the class entry's name: ".../hidraw3" becomes "<deviceFolder>/hidraw3".
        std::string node = roots.deviceFolder + "/" + entry.path().filename().string();
        int const result = check(node);
        // Other errors, such as a node that has vanished, do not count as denied.
        if (result == EACCES || result == EPERM)
            denied.push_back(node);
    }
    // The directory order is unspecified, so sorting keeps the result stable.
    std::sort(denied.begin(), denied.end());
    return denied;
}

}
