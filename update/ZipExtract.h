#pragma once

#include "update/ZipEntryName.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Tessera {

// Bounds of what an archive may unpack to. The ratio applies to entries
// larger than `ratioFreeBytes` (small files compress however they like).
struct UnpackLimits {
    std::uint64_t maxTotalBytes { std::uint64_t { 1 } << 30 };
    std::uint64_t maxRatio { 200 };
    std::uint64_t ratioFreeBytes { std::uint64_t { 1 } << 20 };
    std::size_t maxEntries { 10000 };
};

enum class UnpackError {
    None,
    NotAnArchive,      // no ZIP directory (not a ZIP file, or cut short)
    Damaged,           // an entry's header or data cannot be read
    UnsafeName,        // absolute, "..", drive letter, control characters
    Link,              // a symbolic link, device or pipe
    Overwrite,         // two entries name the same file, or a file and a folder
    Overlapping,       // entries share their compressed data
    TooLarge,          // past the total or ratio bound, or too many entries
    Encrypted,         // encrypted entries are not unpacked
    UnsupportedMethod, // neither stored nor deflated
    CrcMismatch,       // the unpacked bytes do not match the entry's CRC or size
    CannotWrite,       // the folder exists already, or a file could not be written
};

struct UnpackResult {
    UnpackError error { UnpackError::None };
    std::string entry; // the stored name of the entry that was refused
    bool ok() const { return error == UnpackError::None; }
};

// Unpacks every entry of the ZIP file `archive` into `folder`, which must
// not exist yet: it is created (mode 0700) and holds nothing but the
// archive's files. Entries are checked as a whole before anything is written
// (names, types, duplicates, sizes, overlapping data), each entry's bytes
// against its CRC and size while writing. Files are created with mode 0600
// and never executable; no link is ever created or followed. On any refusal
// the folder and everything written into it are removed. Any thread.
UnpackResult ExtractArchive(std::filesystem::path const& archive, std::filesystem::path const& folder,
    UnpackLimits const& limits = {});

}
