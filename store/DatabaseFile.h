#pragma once

#include <optional>
#include <string>

namespace Tessera {

// What lies at a database path, judged from the file system and the file's
// first bytes, without opening it as a database (a FIFO or a device at the
// path is never read).
enum class DatabaseFileKind {
    Missing,       // nothing there: a new database is made
    Empty,         // a regular file of 0 bytes: a first start cut short
    SqliteHeader,  // starts like a database; its pages still need a check
    NotADatabase,  // anything else: another file, a folder, a FIFO
    Unreadable,    // the file system refused to tell (no permission)
};

DatabaseFileKind InspectDatabaseFile(std::string const& path);

// Moves the file at `path`, with its "-wal", "-shm" and "-journal" side
// files, to the
// first name of "<path>.damaged", "<path>.damaged-2", ... for which none of
// the four names exists. Never replaces a file, also when another process
// creates one meanwhile. Returns the new name of the main file, or nothing
// when the file could not be moved (then every file is where it was).
std::optional<std::string> KeepDamagedFile(std::string const& path);

}
