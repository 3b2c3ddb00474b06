#pragma once

#include <string>

namespace Tessera {

// What the configuration database has to tell the user. The store only
// reports; the application chooses the words and shows each notice once.
enum class StoreNoticeKind {
    // The file was not a database or failed its check. It was moved to
    // `keptPath` (a name that did not exist before) and a new, empty database
    // was made at `path`.
    DamagedFileKept,
    // The file is damaged but could not be moved aside; nothing is saved.
    DamagedFileNotKept,
    // The file could not be opened or created (no permission, no folder).
    CannotOpen,
    // The file is read-only, stays locked by another program past the busy
    // time-out, or the disk is full: changes are not saved. Told once per file.
    CannotWrite,
};

struct StoreNotice {
    StoreNoticeKind kind { StoreNoticeKind::CannotWrite };
    std::string path;     // the database file (native path bytes)
    std::string keptPath; // where the damaged file went (DamagedFileKept only)

    bool operator==(StoreNotice const&) const = default;
};

}
