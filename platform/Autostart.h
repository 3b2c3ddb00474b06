#pragma once

#include <optional>
#include <string>

namespace Tessera {

// Starting the program with the desktop session: an XDG autostart entry
// "<XDG config home>/autostart/<device name>.desktop". The entry's presence
// means "on"; its Exec line starts `program`. Every function works on the
// file system only and may be called from any thread.

// The name of the program file in the program folder.
inline constexpr wchar_t kProgramFileName[] = L"tessera";

// "<XDG config home>/autostart/<deviceName>.desktop" ($XDG_CONFIG_HOME when
// absolute, else ~/.config).
std::wstring AutostartEntryPath(std::wstring const& deviceName);

// The text of the entry that starts `program` (an absolute path), named
// `deviceName`; std::nullopt for a path the Exec line cannot hold (a line
// break or another control character).
std::optional<std::string> AutostartEntryText(std::wstring const& deviceName, std::wstring const& program);

// True when the entry file exists.
bool IsAutostartEntryPresent(std::wstring const& entryPath);

// Writes the entry atomically (folder created when missing). False, with any
// old entry unchanged, when it cannot be written.
[[nodiscard]] bool WriteAutostartEntry(std::wstring const& entryPath, std::wstring const& deviceName, std::wstring const& program);

// Removes the entry; true when it is gone afterwards (also when there was none).
[[nodiscard]] bool RemoveAutostartEntry(std::wstring const& entryPath);

}
