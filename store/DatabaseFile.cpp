#include "store/DatabaseFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Tessera {

namespace {

// Every SQLite 3 database file starts with these 16 bytes (the text and its
// terminating zero).
constexpr char kSqliteHeader[] = "SQLite format 3";
constexpr size_t kHeaderLength = sizeof kSqliteHeader;

// The side files SQLite keeps beside a database: WAL mode's, and the
// rollback journal of files written in the older journal mode.
constexpr std::array<std::string_view, 3> kSideFileSuffixes { "-wal", "-shm", "-journal" };

// After this many kept files the folder is left alone.
constexpr int kMaxKeptNames = 1000;

// Anything at `path`, also a dangling link; an error other than "no such
// file" counts as taken.
bool Exists(std::string const& path)
{
    struct stat status { };
    return lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

bool NameIsFree(std::string const& name)
{
    for (std::string_view suffix : kSideFileSuffixes)
        if (Exists(name + std::string(suffix)))
            return false;
    return !Exists(name);
}

std::string KeptName(std::string const& path, int number)
{
    return number == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(number);
}

// Renames without ever replacing: fails with EEXIST when `to` exists.
bool MoveNoReplace(std::string const& from, std::string const& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link is only made under a free name.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    if (unlink(from.c_str()) == 0)
        return true;
    int error = errno;
    unlink(to.c_str());
    errno = error;
    return false;
}

// Moves the file and its side files to `kept`. On failure everything is put
// back and errno tells why.
bool MoveWithSideFiles(std::string const& path, std::string const& kept)
{
    // Side files first: a WAL left under the old name would be replayed into
    // the new database made there, and a journal would be deleted by it.
    std::vector<std::string> moved;
    bool ok = true;
    for (std::string_view suffix : kSideFileSuffixes) {
        std::string side = path + std::string(suffix);
        if (!Exists(side))
            continue;
        if (!MoveNoReplace(side, kept + std::string(suffix))) {
            ok = false;
            break;
        }
        moved.emplace_back(suffix);
    }
    if (ok && MoveNoReplace(path, kept))
        return true;
    int error = errno;
    for (std::string const& suffix : moved)
        MoveNoReplace(kept + suffix, path + suffix);
    errno = error;
    return false;
}

}

DatabaseFileKind InspectDatabaseFile(std::string const& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? DatabaseFileKind::Missing : DatabaseFileKind::Unreadable;
    if (!S_ISREG(status.st_mode))
        return DatabaseFileKind::NotADatabase;
    if (status.st_size == 0)
        return DatabaseFileKind::Empty;
    // Non-blocking, in case the file was swapped for a FIFO since the stat.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return DatabaseFileKind::Unreadable;
    char header[kHeaderLength] {};
    ssize_t got = pread(fd, header, kHeaderLength, 0);
    close(fd);
    if (got < 0)
        return DatabaseFileKind::Unreadable;
    bool sqlite = got == static_cast<ssize_t>(kHeaderLength) && std::memcmp(header, kSqliteHeader, kHeaderLength) == 0;
    return sqlite ? DatabaseFileKind::SqliteHeader : DatabaseFileKind::NotADatabase;
}

std::optional<std::string> KeepDamagedFile(std::string const& path)
{
    for (int number = 1; number <= kMaxKeptNames; ++number) {
        std::string kept = KeptName(path, number);
        if (!NameIsFree(kept))
            continue;
        if (MoveWithSideFiles(path, kept))
            return kept;
        // Only a name taken meanwhile is worth another try.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

}
