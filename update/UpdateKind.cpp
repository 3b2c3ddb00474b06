/*
 * Builds the file names and server addresses of each update kind from a base address and a
 * version, so the download, the archive and the updater inside it share one prefix per kind.
 */
#include "update/UpdateKind.h"

namespace Tessera {

namespace {

constexpr char kArchiveExtension[] = ".zip";
constexpr char kDigestExtension[] = ".sha256";
// Archive addresses put two separators between the base and the name.
constexpr char kArchiveSeparator[] = "//";

char const* ProgramPrefix(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Software:
        return "Keyboard-Software-";
    case UpdateKind::Firmware:
        return "FirmwareUpdateTool-";
    case UpdateKind::Receiver:
        return "DongleFirmwareUpdateTool-";
    }
    // Reached only for a value outside the three kinds; the names then have no prefix.
    return "";
}

}

std::string VersionFileName(UpdateKind kind) { return kind == UpdateKind::Receiver ? "dongle_version" : "version"; }

std::string ProgramName(UpdateKind kind, std::string const& version) { return ProgramPrefix(kind) + version; }

std::string ArchiveName(UpdateKind kind, std::string const& version) { return ProgramName(kind, version) + kArchiveExtension; }

std::string BaseAddress(std::string const& base)
{
    if (base.empty() || base.back() == '/')
        return base;
    return base + '/';
}

std::string VersionAddress(UpdateKind kind, std::string const& base) { return BaseAddress(base) + VersionFileName(kind); }

std::string ArchiveAddress(UpdateKind kind, std::string const& base, std::string const& version)
{
    return BaseAddress(base) + kArchiveSeparator + ArchiveName(kind, version);
}

// The digest sits beside the archive: its address with ".sha256" appended.
std::string DigestAddress(std::string const& archiveAddress) { return archiveAddress + kDigestExtension; }

}
