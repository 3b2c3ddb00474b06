#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessera {

// A version file's text counts only when it is 1 to 10 characters long.
inline constexpr std::size_t kMaxVersionTextLength = 10;

// The software version a server file announces: the text without surrounding
// white space, when it is 1 to 10 characters of decimal numbers separated by
// single dots ("1.0.10"). Anything else (an error page, "1..2", "v1.2",
// an empty file) gives nullopt: the version also becomes part of file names.
std::optional<std::string> SoftwareVersionText(std::string_view fileText);

// A firmware version a server file announces: 1 to 10 decimal digits, white
// space around them ignored; nullopt otherwise.
std::optional<std::string> FirmwareVersionText(std::string_view fileText);

// Compares the local and the server version part by part (split at '.') as
// decimal numbers: 2 when the numbers of parts differ, else 1 when the
// first differing local part is smaller, -1 when it is larger, 0 when all
// parts are equal. A part is read as its leading digits (none: 0).
int CompareVersions(std::string_view local, std::string_view server);

// CompareVersions gives 1 or 2: the server offers newer software.
bool IsNewerSoftware(std::string_view local, std::string_view server);

// The device's version number (0x0105 reads as 105) against the server's
// firmware text: newer when the device's number is smaller. A device
// without a version (negative) or an unusable text is never offered one.
bool IsNewerFirmware(int deviceVersion, std::string_view serverText);

}
