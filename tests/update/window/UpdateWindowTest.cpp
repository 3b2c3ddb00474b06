// The update tasks in the main window, the worker played by a thread of the
// test: the check marks the software button and queues the update; the
// update shows its progress dialog, asks, and on yes starts the updater and
// ends the program with the database closed. Screenshots of the progress
// dialog and the question go to <build>/screenshots/.
#include "LocalHttpServer.h"
#include "NoProxy.h"
#include "MainWindowFixture.h"
#include "ZipBuilder.h"

#include "app/UpdateTasks.h"
#include "app/pagekit/UpdateButtons.h"
#include "app/worker/TaskCodes.h"
#include "update/Sha256.h"

#include <test_support/ScopedEnv.h>

#include <lumoui/MText.h>

#include <chrono>
#include <thread>

using namespace MainWindowTest;
using namespace UpdateTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// These text ids are compared with the titles and messages that Answer records, through the
// fixture's Text lookup.
constexpr int kTextSoftwareQuestion = 193;
constexpr int kTextSoftwareTitle = 194;
constexpr int kTextHttpStatus = 3252;
constexpr int kTextUnverified = 3276;

// The folder is created on every call, so a capture can be saved without the caller checking that
// it exists.
fs::path ScreenshotFolder()
{
    auto folder = TestSupport::build_dir() / "screenshots";
    fs::create_directories(folder);
    return folder;
}

class UpdateWindow : public MainWindowFixture {
protected:
    UpdateWindow()
    {
        // Each modal box the window opens is handed to Answer, which records it and closes it
        // instead of waiting for a user.
        m_modalScript = [this](MDialog& box) { Answer(box); };
    }

    ~UpdateWindow() override
    {
        // A std::thread that is still joinable when destroyed ends the program, so a test that
        // stops early must join the worker here.
        if (m_worker.joinable())
            m_worker.join();
    }

    // The software archive of version 1.0.3 (the program is 1.0.0) with a
    // script updater that leaves a marker file. Its transfer waits half-way
    // until the test opens m_gate.
    void Publish(bool withDigest)
    {
        // The script writes "started" into the marker; the first test waits for exactly
        // "started\n".
        std::string const script = "#!/bin/sh\necho started > '" + m_marker.string() + "'\n";
        // The 400000 stored, undeflated bytes keep the archive large enough that its progress
        // passes through middle values.
        std::string zip = BuildZip({ { .name = "Keyboard-Software-1.0.3", .data = script },
            { .name = "padding.bin", .data = std::string(400000, 'p'), .deflate = false } });
        server.Set("/sw/version", { .body = "1.0.3\n" });
        // For an archive of about 400 KB the hold comes at about 200 KB, near 50%, which lets the
        // first test capture the dialog at 30-99%.
        server.Set("/sw/Keyboard-Software-1.0.3.zip", { .body = zip, .gate = m_gate, .holdAfter = zip.size() / 2 });
        if (withDigest) {
            // The expected digest comes from the program's own FileSha256 over a copy of the
            // archive on disk. The copy is removed again so that it does not stay in the data
            // folder.
            m_data.write("digest.zip", zip);
            server.Set("/sw/Keyboard-Software-1.0.3.zip.sha256", { .body = *FileSha256(m_data / "digest.zip") });
            fs::remove(m_data / "digest.zip");
        }
    }

    // Plays the worker: runs `code` on a thread of its own.
    void RunOnWorker(int code)
    {
        // Assigning a new thread to a joinable m_worker would end the program, so the previous
        // task is joined first.
        if (m_worker.joinable())
            m_worker.join();
        // The flag is cleared before the thread starts, so a predicate cannot see the previous
        // task's completion.
        m_workerDone = false;
        m_worker = std::thread([this, code] {
            m_window->RunTask(code);
            // m_workerDone is atomic because it is set here and read on the test thread inside
            // PumpUntil predicates.
            m_workerDone = true;
        });
    }

    // Pumps the window until `done` or 20 s passed; notes the progress dialog.
    bool PumpUntil(std::function<bool()> const& done)
    {
        auto const deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Each pass lets the driver process messages and then runs the calls the worker posted
            // to the window; the progress dialog and the boxes only appear through these.
            m_driver.RunUntilIdle();
            m_window->RunWindowCalls();
            if (auto* progress = m_window->Updater().ProgressDialog()) {
                // The percent is recorded on every pass, so the tests can check the values for
                // order and look for values part-way.
                m_progressSeen.push_back(progress->Percent());
                // This stays true once the window has been seen disabled in any single pass.
                m_windowDisabledDuringDownload = m_windowDisabledDuringDownload || !m_window->IsWindowEnabled();
                if (m_onProgress)
                    m_onProgress(*progress);
            }
            if (done())
                return true;
            // With a 5 ms pause, the 20 s deadline allows at most about 4000 passes.
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    void Answer(MDialog& box)
    {
        // A missing control, or one of another type, gives a null pointer and an empty text in the
        // record.
        auto* message = dynamic_cast<MControlFont*>(box.GetControl(CUIMessageBox::kIdMessage));
        auto* title = dynamic_cast<MControlFont*>(box.GetControl(CUIMessageBox::kIdTitle));
        m_boxes.push_back({ title ? title->GetTitle() : L"", message ? message->GetTitle() : L"" });
        // The box is brought to idle first so that it has been drawn when it is captured.
        m_driver.RunUntilIdle();
        if (!m_screenshot.empty())
            m_driver.SaveCapture(box.GetSafeHwnd(), (ScreenshotFolder() / m_screenshot).wstring());
        // A device arriving closes the program's pop-ups: never the update's boxes.
        if (m_devicesArriveDuringBoxes)
            m_window->ClosePopupWindows();
        // DoOK stands for the answer yes and DoCancel for no, under m_answerYes.
        if (m_answerYes)
            box.DoOK();
        else
            box.DoCancel();
    }

    // Each leftover item is reported as its own failure so the message names it. A temp folder
    // that does not exist counts as clean.
    bool TempFolderIsClean() const
    {
        fs::path const temp = m_data.path() / "temp";
        if (!fs::exists(temp))
            return true;
        for (auto const& item : fs::directory_iterator(temp))
            ADD_FAILURE() << "left behind: " << item.path();
        return fs::is_empty(temp);
    }

    struct Box {
        std::wstring title;
        std::wstring message;
    };

    NoProxyEnvironment m_noProxy;
    LocalHttpServer server;
    // Declared after server, so the server is built first and its address exists when the upgrade
    // URL is pointed at its /sw/ path for the fixture's lifetime.
    TestSupport::ScopedEnv m_upgradeUrl { "TESSERA_UPGRADE_URL", server.Address("/sw/") };
    fs::path const m_marker { m_data / "updater-ran" };
    std::thread m_worker;
    std::atomic<bool> m_workerDone { false };
    std::vector<int> m_progressSeen;
    bool m_windowDisabledDuringDownload { false };
    std::function<void(DownloadWaitDlg&)> m_onProgress;
    std::vector<Box> m_boxes;
    bool m_answerYes { true };
    bool m_devicesArriveDuringBoxes { true };
    // The same Gate is shared by the server's route and the test, so setting open here releases
    // the held transfer.
    std::shared_ptr<Gate> m_gate { std::make_shared<Gate>() };
    std::string m_screenshot;
};

}

TEST_F(UpdateWindow, CheckMarksTheButtonAndTheUpdateHandsOverAfterYes)
{
    Publish(true);
    auto& window = Open();
    LumoUI::UpgradeButton* none = nullptr;
    ShowUpdateMarks(window, none, none); // the page's hook takes null buttons
    EXPECT_FALSE(window.Updates()->IsMarked(UpdateKind::Software));

    RunOnWorker(kTaskCheckSoftware);
    ASSERT_TRUE(PumpUntil([&] { return window.Updates()->IsMarked(UpdateKind::Software); }));
    std::vector<int> queued;
    // Every queued task ahead of the software update is popped. With [other, update] the predicate
    // pops other and returns true, leaving the update at the front.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto task = window.Tasks().Front(); task && task->code != kTaskUpdateSoftware; task = window.Tasks().Front())
            window.Tasks().PopFront();
        return window.Tasks().Front().has_value();
    })) << "the check queues the software update";

    bool shot = false;
    // The transfer is held near half-way, so the percent stays in 30-99 while this runs. The shot
    // flag makes it act once. Opening the gate lets the download finish.
    m_onProgress = [&](DownloadWaitDlg& progress) {
        if (!shot && progress.Percent() >= 30 && progress.Percent() < 100) {
            shot = m_driver.SaveCapture(progress.GetSafeHwnd(), (ScreenshotFolder() / "update-progress.png").wstring());
            // Nor is the progress dialog closed with the pop-ups.
            window.ClosePopupWindows();
            m_driver.RunUntilIdle();
            EXPECT_TRUE(progress.GetSafeHwnd() && progress.IsWindowVisible());
            m_gate->open = true;
        }
    };
    m_screenshot = "update-question.png";
    RunOnWorker(kTaskUpdateSoftware);
    // Answer replies yes to the question, so the pumping ends once the fixture has recorded an
    // exit code.
    ASSERT_TRUE(PumpUntil([&] { return !m_exitCodes.empty(); }));

    EXPECT_TRUE(shot) << "the progress dialog was shown part-way";
    EXPECT_TRUE(std::any_of(m_progressSeen.begin(), m_progressSeen.end(), [](int p) { return p > 10 && p < 100; }));
    // Sorted values show that the progress never went backwards.
    EXPECT_TRUE(std::is_sorted(m_progressSeen.begin(), m_progressSeen.end()));
    EXPECT_TRUE(m_windowDisabledDuringDownload);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, Text(kTextSoftwareTitle));
    EXPECT_EQ(m_boxes[0].message, Text(kTextSoftwareQuestion)) << "verified: no warning";
    EXPECT_EQ(m_exitCodes, std::vector<int> { 0 });
    EXPECT_FALSE(m_database.IsOpened()) << "the database was closed before the end";
    EXPECT_EQ(window.Updater().ProgressDialog(), nullptr);
    // The marker is written by the started script, possibly after the exit was recorded, so it is
    // polled for.
    ASSERT_TRUE(PumpUntil([&] { return !TestSupport::read_file(m_marker).empty(); }));
    EXPECT_EQ(TestSupport::read_file(m_marker), "started\n");
}

TEST_F(UpdateWindow, NoRemovesTheUpdateAndUnverifiedFilesSaySo)
{
    Publish(false);
    // The gate is opened before the transfer, so this download is never held.
    m_gate->open = true;
    auto& window = Open();
    m_answerYes = false;
    m_screenshot = "update-question-unverified.png";
    RunOnWorker(kTaskUpdateSoftware);
    // Both conditions are needed: the worker has ended and the question has been recorded.
    ASSERT_TRUE(PumpUntil([&] { return m_workerDone && !m_boxes.empty(); }));
    m_driver.RunUntilIdle();
    ASSERT_EQ(m_boxes.size(), 1u);
    // With no digest published, the unverified line comes before the usual question.
    EXPECT_EQ(m_boxes[0].message, Text(kTextUnverified) + L"\n" + Text(kTextSoftwareQuestion));
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_TRUE(TempFolderIsClean());
    EXPECT_TRUE(window.IsWindowEnabled());
    EXPECT_FALSE(fs::exists(m_marker));
}

TEST_F(UpdateWindow, CancelInTheProgressDialogStopsTheDownloadQuietly)
{
    Publish(true);
    auto& window = Open();
    m_onProgress = [&](DownloadWaitDlg& progress) {
        // CancelRequested keeps the click from repeating on every later pass once it has been
        // made.
        if (progress.Percent() >= 10 && !progress.CancelRequested())
            m_driver.Click(progress.GetSafeHwnd(), Centre(progress.GetControl(DownloadWaitDlg::kIdCancel)));
    };
    RunOnWorker(kTaskUpdateSoftware);
    ASSERT_TRUE(PumpUntil([&] { return m_workerDone && window.Updater().ProgressDialog() == nullptr; }));
    m_driver.RunUntilIdle();
    EXPECT_TRUE(m_boxes.empty()) << "a cancel needs no message";
    // A last recorded percent below 100 shows the download stopped before it was complete.
    EXPECT_LT(m_progressSeen.back(), 100);
    EXPECT_TRUE(TempFolderIsClean());
    EXPECT_TRUE(window.IsWindowEnabled());
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(UpdateWindow, AFailedDownloadIsToldInAMessage)
{
    // Only the version is published, so the archive request fails; the test expects the 404 status
    // in the message.
    server.Set("/sw/version", { .body = "1.0.3" });
    auto& window = Open();
    RunOnWorker(kTaskUpdateSoftware);
    ASSERT_TRUE(PumpUntil([&] { return m_workerDone && !m_boxes.empty(); }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, Text(kTextSoftwareTitle));
    std::wstring expected = Text(kTextHttpStatus);
    // The expected message is the status text with its first %d replaced by 404.
    expected.replace(expected.find(L"%d"), 2, L"404");
    EXPECT_EQ(m_boxes[0].message, expected);
    EXPECT_TRUE(TempFolderIsClean());
    EXPECT_TRUE(window.IsWindowEnabled());
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(UpdateWindow, UpdateButtonsFollowTheMarks)
{
    auto& window = Open();
    m_devicesArriveDuringBoxes = false; // these are ordinary message boxes
    m_answerYes = false;
    // With no mark, the software button shows a message, answered no here.
    OnSoftwareUpdateButton(window);
    ASSERT_EQ(m_boxes.size(), 1u) << "unmarked: the software is the newest";
    EXPECT_EQ(m_boxes[0].message, Text(175));
    EXPECT_FALSE(window.Tasks().Front() && window.Tasks().Front()->code == kTaskUpdateSoftware);

    OnFirmwareUpdateButton(window);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].message, Text(177));
    m_answerYes = true;
    // Marking firmware changes the firmware button's message to another text.
    window.Updates()->Mark(UpdateKind::Firmware);
    OnFirmwareUpdateButton(window);
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[2].message, Text(176));
    window.Updates()->Mark(UpdateKind::Software);
    OnSoftwareUpdateButton(window);
    EXPECT_EQ(m_boxes.size(), 3u) << "marked: no message, the update starts";
    std::vector<int> codes;
    // The queue is drained while its codes are collected, so both updates can be looked for
    // wherever they were queued.
    for (auto task = window.Tasks().Front(); task; task = window.Tasks().Front()) {
        codes.push_back(task->code);
        window.Tasks().PopFront();
    }
    EXPECT_NE(std::find(codes.begin(), codes.end(), kTaskUpdateFirmware), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), kTaskUpdateSoftware), codes.end());
}
