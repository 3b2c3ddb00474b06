#include "store/DatabaseFile.h"

#include "platform/base/KeepAside.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

// Every SQLite 3 database file starts with these 16 bytes (the text and its
// terminating zero).
constexpr char kSqliteHeader[] = "SQLite format 3";
constexpr size_t kHeaderLength = sizeof kSqliteHeader;

// The side files SQLite keeps beside a database: WAL mode's, and the
// rollback journal of files written in the older journal mode.
constexpr std::array<std::string_view, 3> kSideFileSuffixes { "-wal", "-shm", "-journal" };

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
    // Side files first: a WAL left under the old name would be replayed into
    // the new database made there, and a journal would be deleted by it.
    return KeepAside(path, kSideFileSuffixes);
}

}
