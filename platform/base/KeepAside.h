#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tessera {

// Keeping a damaged file aside for the user, under a new name that never
// replaces another file.

// The system calls that move a file; tests put in failing ones to reach the
// paths a file system rarely takes. Each returns 0 or -1 with errno set.
struct FileMoveCalls {
    int (*renameNoReplace)(char const* from, char const* to); // fails with EEXIST on a taken name
    int (*link)(char const* from, char const* to);
    int (*unlink)(char const* path);
};

FileMoveCalls const& SystemFileMoveCalls();

// Moves the file at `path` (native bytes), with each of its side files
// "<path><suffix>" that exists, to the first name of "<path>.damaged",
// "<path>.damaged-2", ... for which neither the name nor a side file name
// exists. Never replaces a file, also when another process creates one
// meanwhile; where the file system cannot rename without replacing, a hard
// link is made and the old name removed, and a name that cannot be removed
// is a failure (the link is taken back). Returns the new name of the main
// file, or nothing when it could not be moved: then every file is where it
// was and errno tells why. Thread: any.
[[nodiscard]] std::optional<std::string> KeepAside(std::string const& path,
    std::span<std::string_view const> sideSuffixes = {}, FileMoveCalls const& calls = SystemFileMoveCalls());

}
