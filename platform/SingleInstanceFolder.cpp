/*
 * Picks and prepares the per-user folder that holds the instance lock: the runtime folder when one
 * is usable, otherwise a state folder under the user's home. PrepareInstanceFolder creates the
 * path and refuses it unless it is a real folder, not a symbolic link, owned by the given user. It
 * also takes away other users' access and clears a lock file that is not the user's own.
 * ChooseInstanceFolder runs it on the usual folder and then on the fallback, returning the folder
 * together with a notice of why the usual one was passed over.
 */
#include "platform/SingleInstanceFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

std::string WithoutSlash(std::string const& folder)
{
    // A lone "/" is kept, so the root never becomes an empty path.
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

std::string WithSlash(std::string const& folder)
{
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

bool IsAbsoluteFolder(char const* path)
{
    struct stat info {};
    return path && path[0] == '/' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the missing folders of `path`, each private to this user.
void MakeFolders(std::string const& path)
{
    // Each prefix is made in turn, starting after the leading slash; /run/user/1000/x tries /run,
    // /run/user and /run/user/1000, then the whole path. Errors such as an existing folder are
    // ignored, since the lstat checks that follow judge the result, and only newly made folders
    // get mode 0700.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), kPrivateFolderMode);
    ::mkdir(path.c_str(), kPrivateFolderMode);
}

std::optional<std::string> CheckLockFile(std::string const& folder, uid_t user)
{
    std::string lock = folder + "/" + kInstanceLockFileName;
    struct stat info {};
    // lstat does not follow links, so a link with the lock's name is judged as itself.
    if (::lstat(lock.c_str(), &info) != 0)
        return std::nullopt; // made by the claim
    // Only a regular file of this user with exactly one link is kept as it is.
    if (S_ISREG(info.st_mode) && info.st_uid == user && info.st_nlink == 1)
        return std::nullopt;
    // The folder is ours, so whatever else sits there can be removed.
    if (::unlink(lock.c_str()) == 0)
        return std::nullopt;
    return "holds a lock file that is not this user's and cannot be removed";
}

}

std::string UsualInstanceFolder(std::string const& name)
{
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder must exist and be absolute; otherwise a folder in /tmp named with the
    // user id is used, e.g. "/tmp/tessera-1000/" for the name tessera and user 1000.
    if (IsAbsoluteFolder(runtime))
        return WithSlash(runtime) + name + "/";
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + "/";
}

std::string FallbackInstanceFolder(std::string const& name)
{
    char const* state = std::getenv("XDG_STATE_HOME");
    // XDG_STATE_HOME need only be absolute, because the folder under it is made on demand, while
    // HOME must be an existing folder.
    if (state && state[0] == '/')
        return WithSlash(state) + name + "/";
    char const* home = std::getenv("HOME");
    if (IsAbsoluteFolder(home))
        return WithSlash(home) + ".local/state/" + name + "/";
    return {};
}

std::optional<std::string> PrepareInstanceFolder(std::string const& folder, bool create, uid_t user)
{
    std::string path = WithoutSlash(folder);
    if (create)
        MakeFolders(path);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::string("cannot be made: ") + std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return std::string("is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return std::string("is not a folder");
    if (info.st_uid != user)
        return "belongs to user " + std::to_string(info.st_uid);
    // Any group or other permission bit (077) is removed; a folder already private is left alone.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), kPrivateFolderMode) != 0)
        return std::string("is open to other users and cannot be made private");
    return CheckLockFile(path, user);
}

InstanceFolderChoice ChooseInstanceFolder(std::string const& name)
{
    std::string usual = UsualInstanceFolder(name);
    // Prepared with creation; a returned problem text means the folder cannot be used.
    auto problem = PrepareInstanceFolder(usual, true);
    if (!problem)
        return { usual, {} };
    std::string notice = usual + " " + *problem;
    std::string fallback = FallbackInstanceFolder(name);
    if (fallback.empty())
        return { {}, notice + "; no other folder of this user is known (HOME is not set)" };
    if (auto fallbackProblem = PrepareInstanceFolder(fallback, true))
        return { {}, notice + "; " + fallback + " " + *fallbackProblem };
    return { fallback, notice + "; using " + fallback + " instead" };
}

std::vector<std::string> ExistingInstanceFolders(std::string const& name)
{
    std::vector<std::string> folders;
    // Lists, without creating anything, each of the two candidates that exists as a folder of the
    // current user, usual one first; an empty fallback is skipped.
    for (std::string const& folder : { UsualInstanceFolder(name), FallbackInstanceFolder(name) }) {
        struct stat info {};
        if (!folder.empty() && ::lstat(WithoutSlash(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::getuid())
            folders.push_back(folder);
    }
    return folders;
}

}
