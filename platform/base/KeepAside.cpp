#include "platform/base/KeepAside.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Tessera {

namespace {

// After this many kept files the folder is left alone.
constexpr int kMaxKeptNames = 1000;

int RenameNoReplace(char const* from, char const* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Link(char const* from, char const* to) { return ::link(from, to); }

int Unlink(char const* path) { return ::unlink(path); }

// Anything at `path`, also a dangling link; an error other than "no such
// file" counts as taken.
bool Exists(std::string const& path)
{
    struct stat status { };
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

bool NameIsFree(std::string const& name, std::span<std::string_view const> sideSuffixes)
{
    for (std::string_view suffix : sideSuffixes)
        if (Exists(name + std::string(suffix)))
            return false;
    return !Exists(name);
}

std::string KeptName(std::string const& path, int number)
{
    return number == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(number);
}

bool MoveNoReplace(std::string const& from, std::string const& to, FileMoveCalls const& calls)
{
    if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link is only made under a free name.
    if (calls.link(from.c_str(), to.c_str()) != 0)
        return false;
    if (calls.unlink(from.c_str()) == 0)
        return true;
    int error = errno;
    calls.unlink(to.c_str());
    errno = error;
    return false;
}

// Moves the file and its side files to `kept`. On failure everything is put
// back and errno tells why.
bool MoveWithSideFiles(std::string const& path, std::string const& kept, std::span<std::string_view const> sideSuffixes,
    FileMoveCalls const& calls)
{
    // Side files first: a side file left under the old name would be taken
    // for the new file's own.
    std::vector<std::string_view> moved;
    bool ok = true;
    for (std::string_view suffix : sideSuffixes) {
        std::string side = path + std::string(suffix);
        if (!Exists(side))
            continue;
        if (!MoveNoReplace(side, kept + std::string(suffix), calls)) {
            ok = false;
            break;
        }
        moved.push_back(suffix);
    }
    if (ok && MoveNoReplace(path, kept, calls))
        return true;
    int error = errno;
    for (std::string_view suffix : moved)
        MoveNoReplace(kept + std::string(suffix), path + std::string(suffix), calls);
    errno = error;
    return false;
}

}

FileMoveCalls const& SystemFileMoveCalls()
{
    static FileMoveCalls const calls { RenameNoReplace, Link, Unlink };
    return calls;
}

std::optional<std::string> KeepAside(std::string const& path, std::span<std::string_view const> sideSuffixes,
    FileMoveCalls const& calls)
{
    for (int number = 1; number <= kMaxKeptNames; ++number) {
        std::string kept = KeptName(path, number);
        if (!NameIsFree(kept, sideSuffixes))
            continue;
        if (MoveWithSideFiles(path, kept, sideSuffixes, calls))
            return kept;
        // Only a name taken meanwhile is worth another try.
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

}
