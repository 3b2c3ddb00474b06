#pragma once

#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace Tessera {

// The folder that holds an instance's lock file and socket. It must be a real
// folder of this user that nobody else can enter, or another user could plant
// a socket or a lock file there (a shared /tmp). Paths are native bytes with
// a trailing '/'.

// The lock file in the folder; the running instance holds a flock on it.
inline constexpr char kInstanceLockFileName[] = "instance.lock";

// "$XDG_RUNTIME_DIR/<name>/", or "/tmp/<name>-<uid>/" without a runtime folder.
std::string UsualInstanceFolder(std::string const& name);
// Used when the usual folder cannot be trusted: "$XDG_STATE_HOME/<name>/",
// else "$HOME/.local/state/<name>/"; empty when neither variable is usable.
std::string FallbackInstanceFolder(std::string const& name);

// Checks `folder` and, with `create`, makes it (mode 0700, parents 0700 too)
// when missing. A usable folder is a directory (not a link) of this user
// with no access for others (tightened when needed); a lock file in it that
// is not a plain file of this user is removed. Returns what is wrong, or
// std::nullopt when the folder is usable.
// `user` is this process's user; tests name another to see the checks of
// ownership without a second account.
std::optional<std::string> PrepareInstanceFolder(std::string const& folder, bool create, uid_t user = ::getuid());

// The folder to claim in: the usual one when it is usable, else the
// fallback. `notice` says why the usual folder was not used, and when
// `folder` is empty, why there is no usable folder at all.
struct InstanceFolderChoice {
    std::string folder;
    std::string notice;
};
InstanceFolderChoice ChooseInstanceFolder(std::string const& name);

// The folders where a running instance may be found (the usual one first),
// without creating any; only existing, usable folders are listed.
std::vector<std::string> ExistingInstanceFolders(std::string const& name);

}
