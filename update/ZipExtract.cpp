/*
 * Unpacks a zip archive through minizip in two passes. Survey first reads every entry's header. It
 * refuses the whole archive for an unsafe name, a link or special file, encryption, an unknown
 * method, clashing paths, oversized or overly compressed data, or overlapping compressed data.
 * Only then does Unpack walk the entries again in the same order, making folders and writing files
 * with create-only opens while it recounts the real bytes against the declared sizes and CRCs.
 * ExtractArchive creates the target folder itself and removes it on any failure, so a refused
 * archive leaves nothing behind.
 */
#include "update/ZipExtract.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Tessera {

namespace {

constexpr int kHostUnix = 3;
constexpr int kHostMacOs = 19;
// Bit 0 of the entry's general-purpose flags marks an encrypted entry.
constexpr unsigned kEncryptedFlag = 0x0001;
constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = Z_DEFLATED;
constexpr unsigned long kDosDirectoryAttribute = 0x10;
// The zip header stores a name's length in 16 bits, so no stored name is longer.
constexpr std::size_t kMaxStoredName = 0xFFFF;
constexpr std::size_t kWritePiece = 64 * 1024;

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

struct Entry {
    std::string stored;
    EntryPath path;
    unz_file_info64 info {};
};

UnpackResult Refused(UnpackError error, std::string entry = {}) { return UnpackResult { error, std::move(entry) }; }

// The file type an archive made on a Unix system records in the upper half
// of the external attributes; 0 when the archive records none.
unsigned long UnixType(unz_file_info64 const& info)
{
    // The upper byte of the "version made by" field names the host system that wrote the entry.
    int const host = static_cast<int>(info.version >> 8);
    if (host != kHostUnix && host != kHostMacOs)
        return 0;
    return (info.external_fa >> 16) & S_IFMT;
}

bool IsDirectoryEntry(Entry const& entry)
{
    // An entry is a directory when its name ends with a separator, when its Unix type says so, or,
    // without a Unix type, when the DOS directory attribute bit is set.
    return entry.path.directory || UnixType(entry.info) == S_IFDIR
        || (UnixType(entry.info) == 0 && (entry.info.external_fa & kDosDirectoryAttribute) != 0);
}

UnpackResult ReadEntry(unzFile archive, Entry& entry)
{
    std::string name(kMaxStoredName + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &entry.info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return Refused(UnpackError::Damaged);
    // size_filename is the stored length, so a name longer than the buffer is cut to
    // kMaxStoredName.
    name.resize(std::min<std::size_t>(entry.info.size_filename, kMaxStoredName));
    entry.stored = name;
    // A NUL inside the stored name would hide the rest of it.
    if (name.find('\0') != std::string::npos)
        return Refused(UnpackError::UnsafeName, name.substr(0, name.find('\0')));
    auto path = SafeEntryName(name);
    if (!path)
        return Refused(UnpackError::UnsafeName, name);
    entry.path = *path;
    auto const type = UnixType(entry.info);
    // Any recorded type other than a regular file or a folder, symbolic links included, is
    // refused.
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return Refused(UnpackError::Link, name);
    if (entry.info.flag & kEncryptedFlag)
        return Refused(UnpackError::Encrypted, name);
    if (entry.info.compression_method != kMethodStored && entry.info.compression_method != kMethodDeflated)
        return Refused(UnpackError::UnsupportedMethod, name);
    return {};
}

// Every prefix of a path is a folder.
std::vector<std::string> ParentsOf(std::string const& path)
{
    std::vector<std::string> parents;
    for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        parents.push_back(path.substr(0, slash));
    return parents;
}

class Plan {
public:
    explicit Plan(UnpackLimits const& limits) : m_limits(limits) { }

    UnpackResult Add(Entry const& entry)
    {
        bool const directory = IsDirectoryEntry(entry);
        // A file path seen before, or a file where a folder is already planned, is refused, while
        // a folder entry may repeat. Paths are compared after SafeEntryName joined them with '/',
        // so "a\\b" and "a/b" clash.
        if (m_files.contains(entry.path.path) || (!directory && m_folders.contains(entry.path.path)))
            return Refused(UnpackError::Overwrite, entry.stored);
        // The order of entries does not matter: file "a" then "a/b" fails here, and "a/b" then
        // file "a" fails above.
        for (auto const& parent : ParentsOf(entry.path.path)) {
            if (m_files.contains(parent))
                return Refused(UnpackError::Overwrite, entry.stored);
            m_folders.insert(parent);
        }
        if (directory) {
            m_folders.insert(entry.path.path);
            return {};
        }
        m_files.insert(entry.path.path);
        auto const size = entry.info.uncompressed_size;
        m_total += size;
        // These are the declared sizes; WriteEntry recounts the real bytes against them.
        if (size > m_limits.maxTotalBytes || m_total > m_limits.maxTotalBytes)
            return Refused(UnpackError::TooLarge, entry.stored);
        // Above ratioFreeBytes the expansion ratio is limited; for example, 10 MiB from 10 KiB is
        // a ratio of 1024. A zero compressed size is taken as 1 so the division is defined.
        if (size > m_limits.ratioFreeBytes && size / std::max<std::uint64_t>(entry.info.compressed_size, 1) > m_limits.maxRatio)
            return Refused(UnpackError::TooLarge, entry.stored);
        return {};
    }

private:
    UnpackLimits const& m_limits;
    std::set<std::string> m_files;
    std::set<std::string> m_folders;
    std::uint64_t m_total { 0 };
};

// Where each entry's compressed bytes lie; entries may not share them.
class DataRanges {
public:
    bool Add(std::uint64_t start, std::uint64_t length)
    {
        // Ranges are half-open [start, end). A zero-length entry still takes one byte, so two
        // empty entries cannot share a position.
        std::uint64_t const end = start + std::max<std::uint64_t>(length, 1);
        // Example: with [100, 150) stored, adding start 120 with length 10 finds no later range,
        // but the previous one ends at 150 > 120, so the entry is refused.
        auto next = m_ranges.lower_bound(start);
        if (next != m_ranges.end() && next->first < end)
            return false;
        if (next != m_ranges.begin() && std::prev(next)->second > start)
            return false;
        m_ranges.emplace(start, end);
        return true;
    }

private:
    std::map<std::uint64_t, std::uint64_t> m_ranges;
};

UnpackResult CheckData(unzFile archive, Entry const& entry, DataRanges& ranges)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return Refused(UnpackError::Damaged, entry.stored);
    // Opening the entry is how its data start is learned; the entry is closed again without
    // reading.
    auto const start = unzGetCurrentFileZStreamPos64(archive);
    unzCloseCurrentFile(archive);
    if (!ranges.Add(start, entry.info.compressed_size))
        return Refused(UnpackError::Overlapping, entry.stored);
    return {};
}

UnpackResult Survey(unzFile archive, UnpackLimits const& limits, std::vector<Entry>& entries)
{
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return Refused(UnpackError::NotAnArchive);
    // The count the archive declares is checked here, and the count actually walked is checked in
    // the loop, since the two can differ.
    if (global.number_entry > limits.maxEntries)
        return Refused(UnpackError::TooLarge);
    Plan plan(limits);
    DataRanges ranges;
    for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(archive)) {
        if (status != UNZ_OK)
            return Refused(UnpackError::Damaged);
        if (entries.size() >= limits.maxEntries)
            return Refused(UnpackError::TooLarge);
        Entry entry;
        if (auto result = ReadEntry(archive, entry); !result.ok())
            return result;
        if (auto result = plan.Add(entry); !result.ok())
            return result;
        // Directory entries carry no data and take no range.
        if (!IsDirectoryEntry(entry)) {
            if (auto result = CheckData(archive, entry, ranges); !result.ok())
                return result;
        }
        entries.push_back(std::move(entry));
    }
    return {};
}

bool MakeFolders(std::filesystem::path const& folder, std::string const& path, bool includingLast)
{
    auto parents = ParentsOf(path);
    // includingLast is for directory entries; files need only their parents made.
    if (includingLast)
        parents.push_back(path);
    for (auto const& parent : parents) {
        auto const target = folder / parent;
        // Mode 0700. An existing folder is accepted, but it must then pass the lstat check below.
        if (mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat status {};
        // Only folders this extraction made: never one reached through a link.
        if (lstat(target.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

UnpackResult WriteEntry(unzFile archive, Entry const& entry, std::filesystem::path const& folder, std::uint64_t& budget)
{
    if (!MakeFolders(folder, entry.path.path, false))
        return Refused(UnpackError::CannotWrite, entry.stored);
    auto const target = folder / entry.path.path;
    // O_EXCL refuses a file already at the path and O_NOFOLLOW a link in its last component, so
    // each file is newly created here, with mode 0600.
    FdCloser file { open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) };
    if (file.fd < 0)
        return Refused(errno == EEXIST ? UnpackError::Overwrite : UnpackError::CannotWrite, entry.stored);
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return Refused(UnpackError::Damaged, entry.stored);
    std::vector<char> piece(kWritePiece);
    std::uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    UnpackResult result;
    for (;;) {
        int const got = unzReadCurrentFile(archive, piece.data(), static_cast<unsigned>(piece.size()));
        if (got == 0)
            break;
        if (got < 0) {
            // unzReadCurrentFile reports a CRC failure itself when it reaches the end of the data.
            result = Refused(got == UNZ_CRCERROR ? UnpackError::CrcMismatch : UnpackError::Damaged, entry.stored);
            break;
        }
        written += static_cast<std::uint64_t>(got);
        // Writing stops as soon as the real bytes exceed the entry's declared size or what is left
        // of the total budget.
        if (written > entry.info.uncompressed_size || written > budget) {
            result = Refused(UnpackError::TooLarge, entry.stored);
            break;
        }
        crc = crc32(crc, reinterpret_cast<Bytef const*>(piece.data()), static_cast<uInt>(got));
        if (write(file.fd, piece.data(), static_cast<std::size_t>(got)) != got) {
            result = Refused(UnpackError::CannotWrite, entry.stored);
            break;
        }
    }
    // Closed on every path once opened. Its status is weighed only after the loop's own result.
    int const closed = unzCloseCurrentFile(archive);
    if (!result.ok())
        return result;
    // The CRC computed here is compared as well, and an entry shorter than its declared size also
    // counts as a mismatch.
    if (closed == UNZ_CRCERROR || crc != entry.info.crc || written != entry.info.uncompressed_size)
        return Refused(UnpackError::CrcMismatch, entry.stored);
    if (closed != UNZ_OK)
        return Refused(UnpackError::Damaged, entry.stored);
    // Only completed files draw on the budget.
    budget -= written;
    // The descriptor is released before closing, so the destructor does not close it again and a
    // failed close, which can report a failed write, is still seen.
    int const fd = file.fd;
    file.fd = -1;
    if (close(fd) != 0)
        return Refused(UnpackError::CannotWrite, entry.stored);
    return {};
}

UnpackResult Unpack(std::filesystem::path const& archivePath, std::filesystem::path const& folder, UnpackLimits const& limits)
{
    Archive archive(unzOpen64(archivePath.c_str()));
    if (!archive)
        return Refused(UnpackError::NotAnArchive);
    std::vector<Entry> entries;
    if (auto result = Survey(archive.get(), limits, entries); !result.ok())
        return result;
    std::uint64_t budget = limits.maxTotalBytes;
    std::size_t index = 0;
    // The second walk follows the same order as Survey, so entries[index] describes the current
    // entry; it stops early if minizip reports an error.
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK && index < entries.size();
         status = unzGoToNextFile(archive.get()), ++index) {
        Entry const& entry = entries[index];
        if (IsDirectoryEntry(entry)) {
            if (!MakeFolders(folder, entry.path.path, true))
                return Refused(UnpackError::CannotWrite, entry.stored);
            continue;
        }
        if (auto result = WriteEntry(archive.get(), entry, folder, budget); !result.ok())
            return result;
    }
    // The second walk met fewer entries than the survey.
    if (index != entries.size())
        return Refused(UnpackError::Damaged);
    return {};
}

}

UnpackResult ExtractArchive(std::filesystem::path const& archive, std::filesystem::path const& folder, UnpackLimits const& limits)
{
    // The folder must not exist yet: mkdir fails on an existing one, so extraction never mixes
    // with earlier files.
    if (mkdir(folder.c_str(), 0700) != 0)
        return Refused(UnpackError::CannotWrite);
    UnpackResult result = Unpack(archive, folder, limits);
    if (!result.ok()) {
        std::error_code ignored;
        // Removes everything written so far, folders included.
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}

}
