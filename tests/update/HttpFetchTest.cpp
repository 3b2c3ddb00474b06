// Fetching version files and downloading archives against a local server
// that misbehaves on purpose: every failure ends with a status and, for
// downloads, without a file.
#include "LocalHttpServer.h"
#include "NoProxy.h"

#include "update/HttpFetch.h"

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <thread>

using namespace Tessera;
using namespace UpdateTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Short bounds, so a stall is noticed within a test.
constexpr HttpLimits kQuick { 2s, 10s, 1s, 64 * 1024, 5 };
// 8 << 20 is 8 MiB. That is above the 300000- and 2000000-byte bodies below and below the 50 MiB
// routes, which must fail as TooLarge. The second bound is zero here, where kQuick has 10s; the
// other fields are kept.
constexpr HttpLimits kQuickArchive { 2s, 0ms, 1s, 8 << 20, 5 };

// Each test gets its own server on a free loopback port and its own temporary folder. m_noProxy
// lives for the whole test. Members are built in order, so temp exists before file is derived from
// it.
class Fetch : public ::testing::Test {
protected:
    NoProxyEnvironment m_noProxy;
    LocalHttpServer server;
    TestSupport::TempDir temp;
    fs::path const file { temp / "archive.zip" };
};

// Builds a repeating a-to-z pattern, so a misplaced or dropped piece shows up as a content
// mismatch. For example, Bytes(28) is the alphabet followed by "ab".
std::string Bytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

}

TEST_F(Fetch, ReadsATextWithTheRequestShapeTheServerExpects)
{
    server.Set("/sw/version", { .body = "1.0.10\n" });
    auto const fetched = FetchText(server.Address("/sw/version"), kQuick);
    ASSERT_TRUE(fetched.outcome.ok());
    EXPECT_EQ(fetched.bytes, "1.0.10\n");
    EXPECT_TRUE(fetched.outcome.plainHttp);
    // Requests() records each request target exactly as the client sent it.
    EXPECT_EQ(server.Requests(), std::vector<std::string> { "/sw/version" });
}

TEST_F(Fetch, FailuresOfAVersionFileEndWithTheirStatusAndNoText)
{
    // 50u << 20 is 50 MiB, far above kQuick's 64 KiB cap. The chunked variant sends no
    // Content-Length, so the cap must be enforced while reading.
    server.Set("/big", { .generatedBytes = 50u << 20 });
    server.Set("/big-chunked", { .generatedBytes = 50u << 20, .chunked = true });
    server.Set("/loop", { .status = 302, .location = "/loop2" });
    server.Set("/loop2", { .status = 302, .location = "/loop" });
    // stallAfter 2 sends two bytes and then holds the connection open. resetAfter 20000 aborts
    // halfway through the 40000-byte body. contentLength 10 announces more than the 3-byte body.
    server.Set("/stall", { .body = "1.0.3", .stallAfter = 2 });
    server.Set("/reset", { .body = Bytes(40000), .resetAfter = 20000 });
    server.Set("/short", { .body = "1.0", .contentLength = 10 });
    // A 302 route without a location gets no Location header, and its body must not be taken as
    // the text.
    server.Set("/nowhere", { .status = 302, .body = "1.0.9" });
    struct Case {
        char const* path;
        FetchStatus expected;
    };
    Case const cases[] = {
        { "/missing", FetchStatus::HttpError },
        { "/big", FetchStatus::TooLarge },          // 50 MB announced
        { "/big-chunked", FetchStatus::TooLarge },  // 50 MB without a length
        { "/loop", FetchStatus::TooManyRedirects },
        { "/stall", FetchStatus::TimedOut },
        { "/reset", FetchStatus::Interrupted },
        { "/short", FetchStatus::Interrupted },     // a wrong length
        { "/nowhere", FetchStatus::HttpError },     // a redirect without a Location
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto const fetched = FetchText(server.Address(c.path), kQuick);
        EXPECT_EQ(fetched.outcome.status, c.expected);
        // Every failure returns empty bytes, even when part of the body arrived, as with /stall
        // and /reset.
        EXPECT_TRUE(fetched.bytes.empty());
    }
    auto const missing = FetchText(server.Address("/missing"), kQuick);
    // The HTTP code of a failed response is kept in the outcome: 404 for a path with no route.
    EXPECT_EQ(missing.outcome.httpStatus, 404);
}

TEST_F(Fetch, NoServerIsNoConnection)
{
    std::string address;
    {
        // The server is destroyed before the fetch, so nothing listens on its port any more.
        LocalHttpServer gone;
        address = gone.Address("/version");
    }
    EXPECT_EQ(FetchText(address, kQuick).outcome.status, FetchStatus::NoConnection);
    // A scheme other than http fails as Failed rather than NoConnection.
    EXPECT_EQ(FetchText("file:///etc/passwd", kQuick).outcome.status, FetchStatus::Failed);
}

TEST_F(Fetch, FollowsTheProxyOfTheEnvironment)
{
    server.Set("/sw/version", { .body = "2.0" });
    // With http_proxy pointing at the local server, the request arrives there with the absolute
    // URL as its target. The server's PathOf turns that back into /sw/version to find the route,
    // and the recorded target below shows the proxy was used.
    TestSupport::ScopedEnv proxy("http_proxy", server.Address(""));
    auto const fetched = FetchText("http://updates.example.invalid/sw/version", kQuick);
    ASSERT_TRUE(fetched.outcome.ok());
    EXPECT_EQ(fetched.bytes, "2.0");
    EXPECT_EQ(server.Requests(), std::vector<std::string> { "http://updates.example.invalid/sw/version" });
}

TEST_F(Fetch, DownloadReportsRisingProgressUpTo100AndKeepsTheWholeFile)
{
    std::string const body = Bytes(300000);
    server.Set("/moved.zip", { .status = 302, .location = "/a.zip" });
    // The same download runs once directly and once through a 302 to /a.zip, so progress must
    // behave the same after a redirect.
    for (char const* path : { "/a.zip", "/moved.zip" }) {
        SCOPED_TRACE(path);
        // Half-way the server waits until a percentage between has been seen.
        auto gate = std::make_shared<Gate>();
        // A fresh gate is set each round because the previous one was left open. holdAfter 150000
        // stops the server at half of the 300000 bytes until the callback has seen a value
        // strictly between 10 and 100. This proves progress is reported during the transfer and
        // not only at the end.
        server.Set("/a.zip", { .body = body, .gate = gate, .holdAfter = body.size() / 2 });
        std::vector<int> seen;
        auto const outcome = DownloadFile(server.Address(path), file, kQuickArchive, [&](int percent) {
            seen.push_back(percent);
            if (percent > 10 && percent < 100)
                gate->open = true;
        });
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(TestSupport::read_file(file), body);
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        // Sorted order plus no two equal neighbours means the values rise strictly, and 100
        // appears exactly once, as the last value.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "reported only when changed";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 100), 1);
        // No .part file may remain beside the target after a successful download.
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".part")));
    }
}

TEST_F(Fetch, FailedDownloadsLeaveNoFileBehind)
{
    std::string const body = Bytes(200000);
    server.Set("/stall.zip", { .body = body, .stallAfter = 50000 });
    server.Set("/reset.zip", { .body = body, .resetAfter = 50000 });
    // contentLength 300000 announces 100000 bytes more than the 200000-byte body, so the
    // connection ends early.
    server.Set("/short.zip", { .body = body, .contentLength = 300000 });
    server.Set("/huge.zip", { .generatedBytes = 50u << 20 });
    server.Set("/loop.zip", { .status = 302, .location = "/loop.zip" });
    struct Case {
        char const* path;
        FetchStatus expected;
    };
    Case const cases[] = {
        { "/missing.zip", FetchStatus::HttpError },
        { "/stall.zip", FetchStatus::TimedOut },
        { "/reset.zip", FetchStatus::Interrupted },
        { "/short.zip", FetchStatus::Interrupted },
        { "/huge.zip", FetchStatus::TooLarge },
        { "/loop.zip", FetchStatus::TooManyRedirects },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        // An old file of the same name is written before each case. A failed download must remove
        // it too, which is why the folder must end up empty.
        temp.write("archive.zip", "an old download of the same name");
        std::vector<int> seen;
        auto const outcome = DownloadFile(server.Address(c.path), file, kQuickArchive, [&](int percent) { seen.push_back(percent); });
        EXPECT_EQ(outcome.status, c.expected);
        EXPECT_TRUE(fs::is_empty(temp.path())) << "neither the file, its part nor the old one";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 100), 0);
    }
}

TEST_F(Fetch, CancelStopsTheTransferAndRemovesThePartialFile)
{
    // pace 20ms waits after each 16 KiB piece, so 2000000 bytes take about 2.4 seconds and are
    // still arriving when the cancel comes at 300 ms. The stall route sends 1000 bytes and then
    // nothing.
    server.Set("/slow.zip", { .body = Bytes(2000000), .pace = 20ms });
    server.Set("/stall.zip", { .body = Bytes(200000), .stallAfter = 1000 });
    for (char const* path : { "/slow.zip", "/stall.zip" }) {
        SCOPED_TRACE(path);
        CancelFlag cancel { false };
        std::vector<int> seen;
        std::thread user([&] {
            std::this_thread::sleep_for(300ms);
            cancel = true;
        });
        auto const started = std::chrono::steady_clock::now();
        HttpLimits patient = kQuickArchive;
        // A 30-second stall bound makes the stall route end through the cancel and not through the
        // stall check, which the under-10-second check below confirms.
        patient.stallTime = 30s;
        auto const outcome = DownloadFile(server.Address(path), file, patient, [&](int percent) { seen.push_back(percent); }, &cancel);
        // The thread is joined before any check, since destroying a joinable std::thread
        // terminates the program.
        user.join();
        EXPECT_EQ(outcome.status, FetchStatus::Cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "a cancel does not wait for the stall bound";
        EXPECT_TRUE(fs::is_empty(temp.path()));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 100), 0);
    }
}
