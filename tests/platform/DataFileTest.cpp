/*
 * Checks ReadDataFile against a 1024-byte limit using a table of cases. Each case prepares a path
 * in one shared temporary folder and states the expected error and bytes. The cases run in order
 * and depend on that order: the symlink points at ok.xml written by the first case, and "below a
 * file" needs ok.xml to be a regular file. Every failing case expects empty bytes.
 */
#include "platform/base/DataFile.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tessera;
using TestSupport::TempDir;

TEST(ReadDataFile, AcceptsOnlyRegularFilesWithinTheLimitAndNeverBlocks)
{
    TempDir dir;
    constexpr size_t kLimit = 1024;
    struct Case {
        char const* name;
        std::function<std::string()> prepare; // returns the path to read
        DataFileError error;
        std::string bytes;
    };
    Case const cases[] = {
        { "regular file", [&] { dir.write("ok.xml", "<a/>"); return (dir / "ok.xml").string(); }, DataFileError::None,
            "<a/>" },
        { "empty file", [&] { dir.write("empty", ""); return (dir / "empty").string(); }, DataFileError::None, "" },
        { "link to a regular file",
            [&] {
                std::filesystem::create_symlink(dir / "ok.xml", dir / "link.xml");
                return (dir / "link.xml").string();
            },
            DataFileError::None, "<a/>" },
        { "exactly at the limit", [&] { dir.write("full", std::string(kLimit, 'x')); return (dir / "full").string(); },
            DataFileError::None, std::string(kLimit, 'x') },
        { "missing", [&] { return (dir / "none.xml").string(); }, DataFileError::Missing, "" },
        { "below a file", [&] { return (dir / "ok.xml" / "x").string(); }, DataFileError::Missing, "" },
        { "folder",
            [&] {
                std::filesystem::create_directory(dir / "folder.png");
                return (dir / "folder.png").string();
            },
            DataFileError::NotRegular, "" },
        { "FIFO without a writer",
            [&] {
                // A blocking open of a FIFO that has no writer would hang, so this case only
                // completes if ReadDataFile refuses it without waiting.
                EXPECT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
                return (dir / "fifo.xml").string();
            },
            DataFileError::NotRegular, "" },
        { "endless device", [] { return std::string("/dev/zero"); }, DataFileError::NotRegular, "" },
        { "one byte over the limit",
            [&] { dir.write("big", std::string(kLimit + 1, 'x')); return (dir / "big").string(); },
            DataFileError::TooLarge, "" },
        { "huge sparse file",
            [&] {
                dir.write("huge", "");
                // The size is 8 << 30 bytes, or 8 GiB. The resized file is sparse, so it takes
                // almost no disk, yet it must still be reported TooLarge.
                std::filesystem::resize_file(dir / "huge", 8ull << 30);
                return (dir / "huge").string();
            },
            DataFileError::TooLarge, "" },
    };
    for (auto const& c : cases) {
        // prepare runs just before each read, so the files that earlier cases wrote already exist.
        DataFileRead read = ReadDataFile(c.prepare(), kLimit);
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
    }
}
