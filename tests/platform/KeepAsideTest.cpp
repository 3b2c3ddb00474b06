/*
 * Tests KeepAside, which moves a file and its "-wal" and "-journal" side files to the first free
 * ".damaged" name. The file calls are injected through FileMoveCalls in three variants: the system
 * calls, a rename that always fails so the link-and-unlink path runs, and an unlink that refuses
 * every path except the kept names. Each table case fills a fresh folder, keeps "f" aside, and
 * compares the returned path and the full listing of the folder.
 */
#include "platform/base/KeepAside.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <map>

using namespace Tessera;
using TestSupport::TempDir;

namespace {

// A file system without RENAME_NOREPLACE, where the fallback links and unlinks.
int RenameUnsupported(char const*, char const*)
{
    // Each rename fails with EINVAL. The expected results show KeepAside then reaching the same
    // names by linking and unlinking.
    errno = EINVAL;
    return -1;
}

// ... and where the old name cannot be removed (the link can).
int UnlinkOnlyKept(char const* path)
{
    // Unlinking a ".damaged" name still works, so KeepAside can remove a link it made. Removing
    // any other path fails with EACCES, which the table then expects in errno.
    if (std::string_view(path).find(".damaged") == std::string_view::npos) {
        errno = EACCES;
        return -1;
    }
    return SystemFileMoveCalls().unlink(path);
}

// Built once. The other two call sets reuse its link, and the link fallback also reuses its
// unlink.
FileMoveCalls const kSystem = SystemFileMoveCalls();
FileMoveCalls const kLinkFallback { RenameUnsupported, kSystem.link, kSystem.unlink };
FileMoveCalls const kOriginalStays { RenameUnsupported, kSystem.link, UnlinkOnlyKept };

constexpr std::array<std::string_view, 2> kSides { "-wal", "-journal" };

// Every file of the folder with its content.
std::map<std::string, std::string> Files(TempDir const& dir)
{
    // A std::map sorts by file name, so the comparison does not depend on the order in which the
    // directory is read.
    std::map<std::string, std::string> files;
    for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = TestSupport::read_file(entry.path());
    return files;
}

}

TEST(KeepAside, TakesTheFirstFreeNameNeverReplacesAndFailsWhenTheOriginalStays)
{
    using FileMap = std::map<std::string, std::string>;
    // A name counts as taken when any of its side names is taken. In the third case,
    // f.damaged-journal already exists, so the file lands at f.damaged-2 and f-wal follows as
    // f.damaged-2-wal.
    struct Case {
        char const* name;
        FileMap before;
        FileMoveCalls const* calls;
        char const* kept; // null: the move fails
        FileMap after;
    } const cases[] = {
        { "free name", { { "f", "bad" } }, &kSystem, "f.damaged", { { "f.damaged", "bad" } } },
        { "earlier kept files stay", { { "f", "bad" }, { "f.damaged", "1" }, { "f.damaged-2", "2" } }, &kSystem,
            "f.damaged-3", { { "f.damaged", "1" }, { "f.damaged-2", "2" }, { "f.damaged-3", "bad" } } },
        { "a taken side file name is skipped, side files go along",
            { { "f", "bad" }, { "f-wal", "w" }, { "f.damaged-journal", "other" } }, &kSystem, "f.damaged-2",
            { { "f.damaged-journal", "other" }, { "f.damaged-2", "bad" }, { "f.damaged-2-wal", "w" } } },
        { "link fallback", { { "f", "bad" }, { "f.damaged", "1" } }, &kLinkFallback, "f.damaged-2",
            { { "f.damaged", "1" }, { "f.damaged-2", "bad" } } },
        { "link fallback with side files", { { "f", "bad" }, { "f-journal", "j" } }, &kLinkFallback, "f.damaged",
            { { "f.damaged", "bad" }, { "f.damaged-journal", "j" } } },
        { "original cannot be removed", { { "f", "bad" }, { "f-wal", "w" }, { "f.damaged", "1" } }, &kOriginalStays,
            nullptr, { { "f", "bad" }, { "f-wal", "w" }, { "f.damaged", "1" } } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (auto const& [name, bytes] : c.before)
            dir.write(name, bytes);
        std::string const path = (dir / "f").string();
        // Twice: a failure leaves nothing behind that a second try would add to.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto kept = KeepAside(path, kSides, *c.calls);
            if (!c.kept) {
                EXPECT_EQ(kept, std::nullopt);
                // The failure's reason comes through errno: here, the EACCES from the unlink that
                // could not remove the original.
                EXPECT_EQ(errno, EACCES);
                EXPECT_EQ(Files(dir), c.after);
                continue;
            }
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(*kept, (dir / c.kept).string());
            EXPECT_EQ(Files(dir), c.after);
            break;
        }
    }
}

TEST(KeepAside, MissingFileIsAFailureWithItsReason)
{
    TempDir dir;
    // Only the path is given, so the default side names and system calls are used. A missing file
    // yields ENOENT, and the folder stays empty.
    EXPECT_EQ(KeepAside((dir / "none").string()), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(Files(dir).empty());
}
