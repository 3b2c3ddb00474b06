// Image files that are not what they claim: no exception, no wait, no image.
#include <lumoui/Image.h>

#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace LumoUI;

// Each case builds its file lazily in place(), inside the loop. A missing file and a text file
// must log nothing. Every other case must log "image <path> not loaded: <reason>".
TEST(ImageFile, FoldersFifosDevicesAndHugeFilesGiveNoImageAndALogLine)
{
    TestSupport::TempDir dir;
    struct Case {
        char const* name;
        std::function<std::filesystem::path()> place;
        char const* log; // expected in the log; nullptr: nothing logged
    };
    Case const cases[] = {
        { "missing", [&] { return dir / "none.png"; }, nullptr },
        { "a folder",
            [&] {
                std::filesystem::create_directory(dir / "folder.png");
                return dir / "folder.png";
            },
            "not a regular file" },
        { "a FIFO without a writer",
            [&] {
                // With no writer, opening this FIFO for reading would block. The expected reason
                // shows the file type is checked before any read.
                EXPECT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
                return dir / "fifo.png";
            },
            "not a regular file" },
        { "an endless device", [] { return std::filesystem::path("/dev/zero"); }, "not a regular file" },
        { "a huge file",
            [&] {
                std::ofstream(dir / "huge.png") << "\x89PNG";
                // Grows the file to 1 << 33 bytes (8 GiB) without writing them. Only the first
                // four bytes hold a PNG signature.
                std::filesystem::resize_file(dir / "huge.png", 1ull << 33);
                return dir / "huge.png";
            },
            "too large" },
        { "not an image",
            [&] {
                std::ofstream(dir / "text.png") << "plain text";
                return dir / "text.png";
            },
            nullptr },
    };
    for (auto const& c : cases) {
        auto path = c.place();
        // Only the load's stderr is captured, so setup output never counts as a log line.
        testing::internal::CaptureStderr();
        MImage image = MImage::LoadFromFile(path.wstring().c_str());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(image.IsNull()) << c.name;
        if (c.log) {
            std::string const line = "image " + path.string() + " not loaded: " + c.log;
            EXPECT_NE(log.find(line), std::string::npos) << c.name << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
    }
    // A real image beside them loads.
    MImage pixel = MImage::FromARGB(2, 1, std::vector<uint32_t> { 0xFF102030, 0xFF405060 });
    // A real file written with SavePng and read back shows the rejections above are not blanket.
    ASSERT_TRUE(pixel.SavePng((dir / "ok.png").wstring().c_str()));
    MImage loaded = MImage::LoadFromFile((dir / "ok.png").wstring().c_str());
    EXPECT_EQ(loaded.Width(), 2);
    EXPECT_EQ(loaded.GetPixel(1, 0), 0xFF405060u);
}
