// The update sequence against a local update server: what is offered, what
// the user sees, what is left on disk and what is started.
#include "LocalHttpServer.h"
#include "NoProxy.h"
#include "ZipBuilder.h"

#include "platform/ShellOpen.h"
#include "update/Sha256.h"
#include "update/UpdateFlow.h"

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <thread>

using namespace Tessera;
using namespace UpdateTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

UpdateFlowLimits QuickLimits()
{
    UpdateFlowLimits limits;
    // Both limit sets are given by position as three durations, a byte figure and a count. The
    // durations stay in seconds, so the stalling-server case ends quickly. The version file's
    // figure of 64 * 1024 = 65536 bytes is far below the 50u << 20 = 52428800 bytes that the
    // oversized version file cases serve.
    limits.versionFile = { 2s, 10s, 1s, 64 * 1024, 5 };
    // The archive set has 0ms as its second duration, where the version file has 10s. Its byte
    // figure is 8 << 20 = 8388608, which is above the 3,000,000-byte archive the cancel test
    // serves.
    limits.archive = { 2s, 0ms, 1s, 8 << 20, 5 };
    return limits;
}

// Records what the sequence shows; cancels at a chosen percent.
class RecordingUi final : public UpdateUi {
public:
    // The flag the sequence hands over is kept so that DownloadProgress can raise it later. A test
    // that sets cancelAt relies on DownloadStarted coming before any progress report, because
    // m_cancel stays nullptr until then.
    void DownloadStarted(UpdateKind, CancelFlag& cancel) override
    {
        ++started;
        m_cancel = &cancel;
    }
    // Every percent is kept in order, so tests can check the first and last values reported. With
    // cancelAt at 20, the first report of 20 or more sets the flag, and later reports are still
    // recorded.
    void DownloadProgress(int percent) override
    {
        progress.push_back(percent);
        if (cancelAt && percent >= *cancelAt)
            *m_cancel = true;
    }
    void DownloadEnded() override { ++ended; }
    // Failures and prepared updates are collected rather than counted, so a test can inspect the
    // problem, fetch status and unpack error of each one.
    void Failed(UpdateKind, UpdateFailure const& failure) override { failures.push_back(failure); }
    void Ready(PreparedUpdate const& update) override { ready.push_back(update); }

    // started and ended are compared by the tests to check that every progress shown is also
    // closed, failures included.
    int started { 0 };
    int ended { 0 };
    std::optional<int> cancelAt;
    std::vector<int> progress;
    std::vector<UpdateFailure> failures;
    std::vector<PreparedUpdate> ready;

private:
    CancelFlag* m_cancel { nullptr };
};

// The script writes "updated " plus $0, the path it was started under, into the marker file. A
// test can then tell both that the updater ran and which file was run. The marker path sits
// between single quotes in the shell text.
std::string UpdaterScript(fs::path const& marker)
{
    return "#!/bin/sh\necho \"updated $0\" > '" + marker.string() + "'\n";
}

class Updates : public ::testing::Test {
protected:
    // Only the data folder is made here. The temporary folder beneath it is left to the update
    // sequence, which is why TempFolderIsClean also accepts a folder that does not exist.
    Updates() { fs::create_directories(dataFolder); }

    std::string Base(std::string const& folder = "/sw/") { return server.Address(folder); }

    // The software archive of `version` holding the script updater, with or
    // without a published digest.
    std::string PublishSoftware(std::string const& version, bool withDigest)
    {
        // The archive has two entries. The first is the script updater, stored under the bare
        // versioned name the sequence takes as its program. The second is an ".exe" of two bytes
        // that must stay non-executable.
        std::string const zip = BuildZip({
            { .name = "Keyboard-Software-" + version, .data = UpdaterScript(marker) },
            { .name = "Keyboard-Software-" + version + ".exe", .data = "MZ" },
        });
        // The trailing newline checks that the line end of the version file is not read as part of
        // the version.
        server.Set("/sw/version", { .body = version + "\n" });
        // The 2 ms pause after each piece spreads the transfer out, so progress reports fall
        // between 0 and 100.
        server.Set("/sw/Keyboard-Software-" + version + ".zip", { .body = zip, .pace = 2ms });
        if (withDigest) {
            temp.write("digest-source.zip", zip);
            server.Set("/sw/Keyboard-Software-" + version + ".zip.sha256",
                { .body = *FileSha256(temp / "digest-source.zip") + "  Keyboard-Software-" + version + ".zip\n" });
            fs::remove(temp / "digest-source.zip");
        }
        return zip;
    }

    // Nothing of the update is left in the temporary folder.
    bool TempFolderIsClean() const { return !fs::exists(tempFolder) || fs::is_empty(tempFolder); }

    // This member is declared first, so the proxy variables are cleared before the server and flow
    // exist. They are restored only after both are destroyed, because members are built in
    // declaration order and destroyed in reverse.
    NoProxyEnvironment m_noProxy;
    LocalHttpServer server;
    TestSupport::TempDir temp;
    // dataFolder and tempFolder are built from temp, which must be declared above them. flow comes
    // last because it takes ui and tempFolder.
    fs::path const dataFolder { temp / "data" };
    fs::path const tempFolder { dataFolder / "temp" };
    fs::path const marker { temp / "marker" };
    RecordingUi ui;
    UpdateFlow flow { ui, tempFolder, QuickLimits() };
};

}

TEST_F(Updates, SoftwareIsOfferedOnlyWhenTheServerHasANewerVersion)
{
    struct Case {
        char const* what;
        std::optional<std::string> file; // nullopt: no version file (404)
        bool offered;
    };
    std::vector<Case> const cases = {
        { "newer by number", "1.0.10\n", true },
        { "more parts", "1.0.2.1", true },
        { "same", "1.0.2", false },
        { "older", "1.0.1", false },
        { "an error page", "<html><body>Service Unavailable</body></html>", false },
        { "no version file", std::nullopt, false },
    };
    // The same path's route is replaced each round, so every case sees only its own version file.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file)
            server.Set("/sw/version", { .body = *c.file });
        else
            server.Set("/sw/version", { .status = 404 });
        EXPECT_EQ(flow.CheckSoftware(Base(), "1.0.2"), c.offered);
    }
    // An empty base address gives no offer.
    EXPECT_FALSE(flow.CheckSoftware("", "1.0.2"));
    EXPECT_EQ(ui.started, 0) << "a check downloads nothing";
    EXPECT_TRUE(TempFolderIsClean());
}

TEST_F(Updates, FirmwareIsOfferedWhenTheDevicesNumberIsSmaller)
{
    // The keyboard's number is compared with "version" and the receiver's with "dongle_version".
    // Keyboard 105 against 106 is offered. Receiver 105 against 105 is not offered, but receiver
    // 104 is.
    server.Set("/fw/version", { .body = "106" });
    server.Set("/fw/dongle_version", { .body = "105" });
    EXPECT_TRUE(flow.CheckFirmware(UpdateKind::Firmware, Base("/fw/"), 105));
    EXPECT_FALSE(flow.CheckFirmware(UpdateKind::Firmware, Base("/fw/"), 106));
    EXPECT_FALSE(flow.CheckFirmware(UpdateKind::Receiver, Base("/fw/"), 105));
    EXPECT_TRUE(flow.CheckFirmware(UpdateKind::Receiver, Base("/fw/"), 104));
    // Counting requests before and after shows that the -1 case, with no keyboard attached, is
    // decided without contacting the server.
    auto const before = server.Requests().size();
    EXPECT_FALSE(flow.CheckFirmware(UpdateKind::Firmware, Base("/fw/"), -1));
    EXPECT_EQ(server.Requests().size(), before) << "without a keyboard version nothing is asked";
    // 50u << 20 bytes of '0' would read as a number, so only the size bound can refuse this file.
    server.Set("/fw/version", { .generatedBytes = 50u << 20 });
    EXPECT_FALSE(flow.CheckFirmware(UpdateKind::Firmware, Base("/fw/"), 105)) << "a 50 MB version file";
}

TEST_F(Updates, VerifiedDownloadIsUnpackedAndHandedOverToItsUpdater)
{
    PublishSoftware("1.0.3", true);
    ASSERT_TRUE(flow.CheckSoftware(Base(), "1.0.2"));
    // Update reports only through ui, not through a return value, so its outcome is read from
    // failures and ready.
    flow.Update(UpdateKind::Software, Base());
    ASSERT_EQ(ui.failures.size(), 0u);
    ASSERT_EQ(ui.ready.size(), 1u);
    auto const& update = ui.ready[0];
    EXPECT_TRUE(update.verified);
    EXPECT_FALSE(update.unverifiable);
    EXPECT_EQ(update.program.filename(), "Keyboard-Software-1.0.3");
    // The unpacked folder is a fresh child of the temporary folder, not the temporary folder
    // itself.
    EXPECT_EQ(update.folder.parent_path(), tempFolder);
    EXPECT_FALSE(fs::exists(tempFolder / "Keyboard-Software-1.0.3.zip")) << "the archive goes once unpacked";
    EXPECT_EQ(ui.progress.front(), 0);
    EXPECT_EQ(ui.progress.back(), 100);
    EXPECT_EQ(ui.started, 1);
    EXPECT_EQ(ui.ended, 1);
    // The archive is asked for with two separators after the base.
    auto const requests = server.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "/sw///Keyboard-Software-1.0.3.zip"), requests.end());

    std::vector<std::string> started;
    // HandOver passes the program path to the given starter. The lambda records that path and then
    // really spawns it, so the script can write the marker.
    ASSERT_TRUE(HandOver(update, [&](std::string const& path) {
        started.push_back(path);
        return SpawnDetached({ path });
    }));
    EXPECT_EQ(started, std::vector<std::string> { update.program.string() });
    // After hand-over the updater has owner_all, which is 0700, while the other entry keeps 0600.
    EXPECT_EQ(fs::status(update.program).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(update.folder / "Keyboard-Software-1.0.3.exe").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write)
        << "only the updater becomes executable";
    // The detached script runs on its own, so the marker is polled every 10 ms for up to 500
    // rounds, about 5 seconds.
    for (int i = 0; i < 500 && TestSupport::read_file(marker).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(TestSupport::read_file(marker), "updated " + update.program.string() + "\n");
}

TEST_F(Updates, PlainHttpWithoutDigestIsMarkedUnverifiable)
{
    // Without a digest file, the plain-http download is handed over marked unverifiable rather
    // than failed. Discard then removes what it left in the temporary folder.
    PublishSoftware("1.0.3", false);
    flow.Update(UpdateKind::Software, Base());
    ASSERT_EQ(ui.ready.size(), 1u);
    EXPECT_FALSE(ui.ready[0].verified);
    EXPECT_TRUE(ui.ready[0].unverifiable);
    Discard(ui.ready[0]);
    EXPECT_TRUE(TempFolderIsClean());
}

TEST_F(Updates, EveryFailureIsReportedAndLeavesNothingBehindAndStartsNothing)
{
    // This one-entry archive carries the updater name the firmware sequence looks for, so the
    // cases that use it fail only for the reason each one sets up.
    std::string const good = BuildZip({ { .name = "FirmwareUpdateTool-106", .data = UpdaterScript(marker) } });
    // The text is 200000 bytes of a to z, large enough that the stall and the reset at 30000 bytes
    // happen mid-file.
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += static_cast<char>('a' + i % 26);
    struct Case {
        char const* what;
        std::function<void()> publish;
        UpdateProblem problem;
        FetchStatus fetch;
        UnpackError unpack;
    };
    // archive and digest replace the routes of the firmware archive and its digest. Routes persist
    // across cases until they are replaced.
    auto archive = [&](Route route) { server.Set("/fw/FirmwareUpdateTool-106.zip", std::move(route)); };
    auto digest = [&](Route route) { server.Set("/fw/FirmwareUpdateTool-106.zip.sha256", std::move(route)); };
    // The looping redirects point back at their own path. The wrong length announces 100 bytes
    // more than are sent. A digest of 64 'a' is well-formed but wrong, while an HTML page is no
    // digest at all.
    std::vector<Case> const cases = {
        { "no version file", [&] { server.Set("/fw/version", { .status = 404 }); }, UpdateProblem::NoServerVersion,
            FetchStatus::HttpError, UnpackError::None },
        { "a 50 MB version file", [&] { server.Set("/fw/version", { .generatedBytes = 50u << 20 }); },
            UpdateProblem::NoServerVersion, FetchStatus::TooLarge, UnpackError::None },
        { "version file redirects in a loop", [&] { server.Set("/fw/version", { .status = 302, .location = "/fw/version" }); },
            UpdateProblem::NoServerVersion, FetchStatus::TooManyRedirects, UnpackError::None },
        { "no archive", [&] { archive({ .status = 404 }); }, UpdateProblem::Download, FetchStatus::HttpError, UnpackError::None },
        { "a stalling server", [&] { archive({ .body = big, .stallAfter = 30000 }); }, UpdateProblem::Download,
            FetchStatus::TimedOut, UnpackError::None },
        { "a reset mid-file", [&] { archive({ .body = big, .resetAfter = 30000 }); }, UpdateProblem::Download,
            FetchStatus::Interrupted, UnpackError::None },
        { "a wrong length", [&] { archive({ .body = good, .contentLength = good.size() + 100 }); }, UpdateProblem::Download,
            FetchStatus::Interrupted, UnpackError::None },
        { "redirects in a loop", [&] { archive({ .status = 302, .location = "/fw/FirmwareUpdateTool-106.zip" }); },
            UpdateProblem::Download, FetchStatus::TooManyRedirects, UnpackError::None },
        { "a digest that does not match", [&] { archive({ .body = good }); digest({ .body = std::string(64, 'a') + "\n" }); },
            UpdateProblem::DigestMismatch, FetchStatus::Complete, UnpackError::None },
        { "a digest file that is no digest", [&] { archive({ .body = good }); digest({ .body = "<html>oops</html>" }); },
            UpdateProblem::DigestUnreadable, FetchStatus::Complete, UnpackError::None },
        { "a digest that cannot be read", [&] { archive({ .body = good }); digest({ .status = 500 }); },
            UpdateProblem::DigestUnreadable, FetchStatus::HttpError, UnpackError::None },
        { "not a ZIP", [&] { archive({ .body = "<html>Moved</html>" }); }, UpdateProblem::Unpack, FetchStatus::Complete,
            UnpackError::NotAnArchive },
        { "a hostile entry",
            [&] { archive({ .body = BuildZip({ { .name = "FirmwareUpdateTool-106", .data = "x" }, { .name = "..\\..\\x", .data = "x" } }) }); },
            UpdateProblem::Unpack, FetchStatus::Complete, UnpackError::UnsafeName },
        { "no updater inside", [&] { archive({ .body = BuildZip({ { .name = "FirmwareUpdateTool-106.exe", .data = "MZ" } }) }); },
            UpdateProblem::NoProgram, FetchStatus::Complete, UnpackError::None },
        { "the updater is a folder", [&] { archive({ .body = BuildZip({ { .name = "FirmwareUpdateTool-106/", .data = "" } }) }); },
            UpdateProblem::NoProgram, FetchStatus::Complete, UnpackError::None },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The version and digest routes are reset before each setup, so an earlier case's broken
        // version file or digest cannot leak into the next. A 404 digest does not stop the
        // sequence, as the unpack and no-program cases show by getting that far.
        server.Set("/fw/version", { .body = "106" });
        server.Set("/fw/FirmwareUpdateTool-106.zip.sha256", { .status = 404 });
        c.publish();
        // failures is emptied each round, but started and ended keep counting across all cases.
        ui.failures.clear();
        flow.Update(UpdateKind::Firmware, Base("/fw/"));
        EXPECT_TRUE(ui.ready.empty());
        ASSERT_EQ(ui.failures.size(), 1u);
        EXPECT_EQ(ui.failures[0].problem, c.problem);
        EXPECT_EQ(ui.failures[0].fetch.status, c.fetch);
        EXPECT_EQ(ui.failures[0].unpack.error, c.unpack);
        EXPECT_EQ(ui.started, ui.ended) << "a progress shown is also ended";
        EXPECT_TRUE(TempFolderIsClean());
        // The marker never appears, so no failed case started the updater.
        EXPECT_FALSE(fs::exists(marker));
    }
    // Of the 15 cases, the 3 with a broken version file fail before any download, which leaves 12
    // downloads started.
    EXPECT_EQ(ui.started, static_cast<int>(cases.size()) - 3) << "a failed version read starts no download";
}

TEST_F(Updates, CancelEndsTheDownloadWithoutAFile)
{
    std::string big;
    for (unsigned i = 0; i < 3000000; ++i)
        big += static_cast<char>(i * 7919u % 251);
    server.Set("/sw/version", { .body = "1.0.3" });
    // The transfer waits half-way: only the cancel can end it.
    server.Set("/sw/Keyboard-Software-1.0.3.zip", { .body = big, .gate = std::make_shared<Gate>(), .holdAfter = big.size() / 2 });
    // The cancel is raised at 20 percent, before the transfer is held at half the body, and the
    // gate is never opened. So the cancel is the only thing that ends this download.
    ui.cancelAt = 20;
    flow.Update(UpdateKind::Software, Base());
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(ui.failures[0].problem, UpdateProblem::Cancelled);
    EXPECT_TRUE(ui.ready.empty());
    EXPECT_EQ(ui.ended, 1);
    // The last reported progress stays below 100, and no partial file remains.
    EXPECT_LT(ui.progress.back(), 100);
    EXPECT_TRUE(TempFolderIsClean());
}

TEST_F(Updates, WithoutAnAddressNothingIsAsked)
{
    // An empty address fails with NoAddress before any request reaches the server.
    flow.Update(UpdateKind::Receiver, "");
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(ui.failures[0].problem, UpdateProblem::NoAddress);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Updates, HandOverStartsNothingWhenTheUpdaterIsGone)
{
    PublishSoftware("1.0.3", true);
    flow.Update(UpdateKind::Software, Base());
    ASSERT_EQ(ui.ready.size(), 1u);
    // Here the program is deleted after it was prepared, so HandOver must return false without
    // calling the starter. The starter counts its calls and would report success, so starts
    // staying at 0 shows the check comes first.
    fs::remove(ui.ready[0].program);
    int starts = 0;
    EXPECT_FALSE(HandOver(ui.ready[0], [&](std::string const&) { return ++starts, true; }));
    EXPECT_EQ(starts, 0);
}
