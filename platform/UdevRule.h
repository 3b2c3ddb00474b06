#pragma once

#include <string>
#include <vector>

namespace Tessera {

// A USB vendor and product id pair of a supported keyboard connection.
struct UsbId {
    int vid { 0 };
    int pid { 0 };

    bool operator==(UsbId const&) const = default;
};

// The rule file that lets the user at the seat open the keyboard's hidraw
// nodes (systemd's "uaccess" tag grants the logged-in user an ACL; nobody
// else gains access). It must sort before systemd's 73-seat-late.rules.
inline constexpr char kUdevRuleFileName[] = "70-tessera.rules";
// Where the installed package and the repair button put it.
inline constexpr char kSystemUdevRuleFolder[] = "/usr/lib/udev/rules.d/";
inline constexpr char kLocalUdevRuleFolder[] = "/etc/udev/rules.d/";

// The ids in first-seen order, each once; ids outside 1..0xFFFF are dropped.
std::vector<UsbId> UniqueUsbIds(std::vector<UsbId> const& ids);

// "3151" style: four lower-case hexadecimal digits.
std::string UsbIdHex(int id);

// The rule file: a comment header, then one line per id:
//   SUBSYSTEM=="hidraw", ATTRS{idVendor}=="3151", ATTRS{idProduct}=="4015", TAG+="uaccess"
std::string UdevRuleText(std::vector<UsbId> const& ids);

// The AppStream modalias of a USB id: "usb:v3151p4015d*".
std::string UsbModalias(UsbId id);

}
