/*
 * Builds the udev rule text and the AppStream modalias strings for the supported keyboards' USB
 * ids. UdevRuleText passes the ids through UniqueUsbIds, so invalid and repeated ids produce no
 * line, and formats each half with UsbIdHex; UsbModalias reuses UsbIdHex and upper-cases the
 * digits.
 */
#include "platform/UdevRule.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Tessera {

namespace {

constexpr int kMaxUsbId = 0xFFFF;

bool IsUsbId(int id) { return id > 0 && id <= kMaxUsbId; }

}

std::vector<UsbId> UniqueUsbIds(std::vector<UsbId> const& ids)
{
    std::vector<UsbId> unique;
    for (auto const& id : ids) {
        // A linear find keeps first-seen order; a pair with a zero, negative or above-0xFFFF half
        // is skipped, so {0x3151, 0} gives no rule line.
        if (IsUsbId(id.vid) && IsUsbId(id.pid) && std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    }
    return unique;
}

std::string UsbIdHex(int id)
{
    char text[8];
    // The mask keeps at most four digits, so the 8-byte buffer never truncates; 0x13151 becomes
    // "3151" and -1 becomes "ffff".
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id) & kMaxUsbId);
    return text;
}

std::string UdevRuleText(std::vector<UsbId> const& ids)
{
    std::string text = "# Tessera: the user at the seat may open the keyboards' HID nodes.\n"
                       "# Generated from config.xml; one line per USB id.\n";
    for (auto const& id : UniqueUsbIds(ids)) {
        text += "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + UsbIdHex(id.vid) + "\", ATTRS{idProduct}==\""
            + UsbIdHex(id.pid) + "\", TAG+=\"uaccess\"\n";
    }
    return text;
}

std::string UsbModalias(UsbId id)
{
    // Modalias ids are upper-case hexadecimal.
    std::string vid = UsbIdHex(id.vid);
    std::string pid = UsbIdHex(id.pid);
    std::transform(vid.begin(), vid.end(), vid.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::transform(pid.begin(), pid.end(), pid.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "usb:v" + vid + "p" + pid + "d*";
}

}
