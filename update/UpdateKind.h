#pragma once

#include <string>

namespace Tessera {

// The three things the update server offers: the program itself, the
// keyboard's firmware and the 2.4 GHz receiver's firmware.
enum class UpdateKind : int { Software = 0, Firmware = 1, Receiver = 2 };
inline constexpr int kUpdateKindCount = 3;

// The server file holding the newest version, relative to the base address.
std::string VersionFileName(UpdateKind kind);
// "Keyboard-Software-<v>.zip", "FirmwareUpdateTool-<v>.zip",
// "DongleFirmwareUpdateTool-<v>.zip".
std::string ArchiveName(UpdateKind kind, std::string const& version);
// The updater inside the archive: the archive's base name. Archives that
// serve Windows too also hold it with ".exe"; this program starts the
// regular file without the extension.
std::string ProgramName(UpdateKind kind, std::string const& version);

// A base address with the separator it must end with ("http://h/u" →
// "http://h/u/"); empty stays empty.
std::string BaseAddress(std::string const& base);
// The base followed directly by the version file's name.
std::string VersionAddress(UpdateKind kind, std::string const& base);
// The archive's address: base, "//", archive name.
std::string ArchiveAddress(UpdateKind kind, std::string const& base, std::string const& version);
// Where the server publishes the archive's SHA-256 digest.
std::string DigestAddress(std::string const& archiveAddress);

}
