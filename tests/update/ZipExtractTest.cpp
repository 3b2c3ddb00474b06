// Unpacking archives: a sound archive lands in its fresh folder; hostile and
// damaged ones are refused as a whole, with nothing written outside the
// folder and the folder itself removed.
#include "ZipBuilder.h"

#include "update/ZipExtract.h"

#include <test_support/TempDir.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

using namespace Tessera;
using namespace UpdateTest;
namespace fs = std::filesystem;

namespace {

// Collects the relative paths of every file and folder below root as a sorted set, so two
// snapshots compare directly.
std::set<std::string> Listing(fs::path const& root)
{
    std::set<std::string> names;
    for (auto const& item : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(item.path(), root).string());
    return names;
}

class Extract : public ::testing::Test {
protected:
    // The archive sits in `work`; `outside` is a neighbour folder holding a
    // file no entry may reach.
    Extract()
    {
        fs::create_directories(temp.path() / "outside");
        temp.write("outside/keep", "untouched");
    }

    // The archive is written first and the snapshot taken after, so the archive belongs to before.
    // A later comparison then sees only what extraction changed. folder is not created here;
    // ExtractArchive has to make it.
    UnpackResult Run(std::string const& zip, UnpackLimits const& limits = {})
    {
        temp.write("archive.zip", zip);
        before = Listing(temp.path());
        return ExtractArchive(temp / "archive.zip", folder, limits);
    }

    TestSupport::TempDir temp;
    fs::path const folder { temp / "unpacked" };
    std::set<std::string> before;
};

}

TEST_F(Extract, SoundArchiveLandsInItsFreshFolderWithoutExecutableBits)
{
    // The script comes with Unix executable attributes, and the ".exe" is stored without
    // compression. "data/" is a folder entry, while "data\\readme.txt" uses a Windows separator
    // and lands as data/readme.txt.
    auto const result = Run(BuildZip({
        { .name = "Keyboard-Software-1.0.3", .data = "#!/bin/sh\necho updating\n", .madeBy = kMadeOnUnix,
            .externalAttributes = kUnixExecutable },
        { .name = "Keyboard-Software-1.0.3.exe", .data = "MZ windows", .deflate = false },
        { .name = "data/", .data = "" },
        { .name = "data\\readme.txt", .data = std::string(5000, 'r') },
    }));
    ASSERT_TRUE(result.ok()) << result.entry;
    EXPECT_EQ(TestSupport::read_file(folder / "Keyboard-Software-1.0.3"), "#!/bin/sh\necho updating\n");
    EXPECT_EQ(TestSupport::read_file(folder / "Keyboard-Software-1.0.3.exe"), "MZ windows");
    EXPECT_EQ(TestSupport::read_file(folder / "data" / "readme.txt"), std::string(5000, 'r'));
    // The file's mode is 0600 despite the 0755 in its attributes, and the folder's mode is 0700.
    struct stat status {};
    ASSERT_EQ(stat((folder / "Keyboard-Software-1.0.3").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(Extract, FolderThatExistsIsNotUsed)
{
    // An existing folder, holding a file with the same name as the entry, is refused with
    // CannotWrite, and that file keeps its content.
    fs::create_directories(folder);
    temp.write("unpacked/mine", "mine");
    auto const result = Run(BuildZip({ { .name = "mine", .data = "theirs" } }));
    EXPECT_EQ(result.error, UnpackError::CannotWrite);
    EXPECT_EQ(TestSupport::read_file(folder / "mine"), "mine");
}

TEST_F(Extract, HostileAndDamagedArchivesAreRefusedAndLeaveNothing)
{
    // The 43 << 20 = 45,088,768 zero bytes are deflated once. Entry 0 carries that data, and the
    // other 99 central entries point at it through shareDataOf = 0, each declaring the same CRC
    // and size.
    auto const [bombKernel, bombCrc] = DeflatedZeros(43u << 20); // 43 MiB of zeros
    std::vector<ZipEntry> bomb;
    for (int i = 0; i < 100; ++i) {
        // "f%03d" gives the names "f000" to "f099": four characters plus the terminator fit the
        // 8-byte buffer.
        char name[8];
        std::snprintf(name, sizeof name, "f%03d", i);
        ZipEntry entry { .name = name, .crc = bombCrc, .declaredSize = 43u << 20 };
        if (i == 0)
            entry.deflated = bombKernel;
        else
            entry.shareDataOf = 0;
        bomb.push_back(entry);
    }
    std::string const bombZip = BuildZip(bomb);
    // Together the 100 entries would unpack to 4,508,876,800 bytes, above 4ull << 30 =
    // 4,294,967,296, while the file stays below 64 KiB. The case expects TooLarge even though its
    // entries also share data.
    ASSERT_LT(bombZip.size(), 64u * 1024) << "the archive is small";
    ASSERT_GT(100ull * (43u << 20), 4ull << 30) << "and unpacks to over 4 GiB";

    std::string const good = BuildZip({ { .name = "a.txt", .data = "fine" } });
    std::string const outside = (temp / "outside" / "x").string();
    struct Case {
        char const* what;
        std::string zip;
        UnpackError expected;
    };
    // The name cases escape through parent parts, absolute paths or a drive. The link cases store
    // a target path as data under Unix link attributes. The Overwrite cases reuse one path,
    // including through different separators or a file where a folder was. A declared size that is
    // wrong in either direction is reported as CrcMismatch. Half an archive, plain text and an
    // empty file are NotAnArchive.
    std::vector<Case> const cases = {
        { "../x", BuildZip({ { .name = "../outside/x", .data = "escape" } }), UnpackError::UnsafeName },
        { "..\\x", BuildZip({ { .name = "..\\outside\\x", .data = "escape" } }), UnpackError::UnsafeName },
        { "/absolute", BuildZip({ { .name = outside, .data = "escape" } }), UnpackError::UnsafeName },
        { "/etc/x", BuildZip({ { .name = "/etc/x", .data = "escape" } }), UnpackError::UnsafeName },
        { "C:\\x", BuildZip({ { .name = "C:\\x", .data = "escape" } }), UnpackError::UnsafeName },
        { "a file after a refused name",
            BuildZip({ { .name = "ok.txt", .data = "ok" }, { .name = "sub/../../x", .data = "escape" } }),
            UnpackError::UnsafeName },
        { "symbolic link",
            BuildZip({ { .name = "link", .data = (temp / "outside").string(), .madeBy = kMadeOnUnix, .externalAttributes = kUnixLink } }),
            UnpackError::Link },
        { "link, then a file through it",
            BuildZip({ { .name = "link", .data = (temp / "outside").string(), .madeBy = kMadeOnUnix, .externalAttributes = kUnixLink },
                { .name = "link/x", .data = "escape" } }),
            UnpackError::Link },
        { "a file, then a file beneath it",
            BuildZip({ { .name = "link", .data = "plain" }, { .name = "link/x", .data = "escape" } }),
            UnpackError::Overwrite },
        { "duplicate names",
            BuildZip({ { .name = "a.txt", .data = "first" }, { .name = "a.txt", .data = "second" } }),
            UnpackError::Overwrite },
        { "duplicate after separators",
            BuildZip({ { .name = "d/a.txt", .data = "first" }, { .name = "d\\a.txt", .data = "second" } }),
            UnpackError::Overwrite },
        { "a folder, then a file of its name",
            BuildZip({ { .name = "d/a.txt", .data = "first" }, { .name = "d", .data = "second" } }),
            UnpackError::Overwrite },
        { "42 KB inflating to 4 GB", bombZip, UnpackError::TooLarge },
        { "overlapping entries",
            BuildZip({ { .name = "a1", .data = "shared data" }, { .name = "a2", .shareDataOf = 0 } }),
            UnpackError::Overlapping },
        { "CRC mismatch", BuildZip({ { .name = "a.txt", .data = "fine" }, { .name = "b.txt", .data = "bytes", .crc = 0x12345678 } }),
            UnpackError::CrcMismatch },
        { "declared size too small",
            BuildZip({ { .name = "a.txt", .data = std::string(1000, 'z'), .declaredSize = 10 } }),
            UnpackError::CrcMismatch },
        { "declared size too large",
            BuildZip({ { .name = "a.txt", .data = std::string(1000, 'z'), .declaredSize = 2000 } }),
            UnpackError::CrcMismatch },
        { "truncated", good.substr(0, good.size() / 2), UnpackError::NotAnArchive },
        { "not a ZIP", std::string("This is not an archive at all.\n"), UnpackError::NotAnArchive },
        { "empty file", std::string(), UnpackError::NotAnArchive },
    };
    // After every case the folder must not exist and the listing must equal the snapshot from Run.
    // The neighbour file must also keep its content, and /etc/x must not exist.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const result = Run(c.zip);
        EXPECT_EQ(result.error, c.expected) << result.entry;
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(Listing(temp.path()), before);
        EXPECT_EQ(TestSupport::read_file(temp / "outside" / "keep"), "untouched");
        EXPECT_FALSE(fs::exists("/etc/x"));
    }
}

TEST_F(Extract, TotalAndRatioBoundsApplyBeforeAnythingIsWritten)
{
    // Small limits keep the archives tiny: a total bound of 10000 bytes and a ratio bound of 50.
    // ratioFreeBytes is 1000, which lets the 900-byte case pass despite its ratio.
    UnpackLimits limits;
    limits.maxTotalBytes = 10000;
    limits.ratioFreeBytes = 1000;
    limits.maxRatio = 50;
    std::string noise;
    for (int i = 0; i < 6000; ++i)
        noise += static_cast<char>((i * 7919) % 251);
    struct Case {
        char const* what;
        std::vector<ZipEntry> entries;
        UnpackError expected;
    };
    // Within bounds is 5000 + 4000 = 9000 bytes, at most 10000. Two 6000-byte copies make 12000,
    // above the total. 6000 'z' is refused for its ratio, while 900 'z' passes.
    std::vector<Case> const cases = {
        { "within bounds", { { .name = "a", .data = noise.substr(0, 5000) }, { .name = "b", .data = noise.substr(0, 4000) } }, UnpackError::None },
        { "total above the bound", { { .name = "a", .data = noise }, { .name = "b", .data = noise } }, UnpackError::TooLarge },
        { "ratio above the bound", { { .name = "a", .data = std::string(6000, 'z') } }, UnpackError::TooLarge },
        { "small files compress freely", { { .name = "a", .data = std::string(900, 'z') } }, UnpackError::None },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const result = Run(BuildZip(c.entries), limits);
        EXPECT_EQ(result.error, c.expected);
        // The folder exists only after success. It is removed after each case because Run reuses
        // one folder, and an existing folder would be refused.
        EXPECT_EQ(fs::exists(folder), c.expected == UnpackError::None);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}
