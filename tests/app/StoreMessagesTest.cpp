// What the configuration database reports reaches the user once, in the
// program's message box and the current language, naming the file.
#include "MainWindowFixture.h"

#include "app/pagekit/PopupWindows.h"
#include "app/StoreMessages.h"
#include "platform/base/PathText.h"

#include <test_support/ScopedEnv.h>

#include <sqlite3.h>

#include <thread>

using namespace MainWindowTest;

namespace {

class StoreMessages : public MainWindowFixture {
protected:
    // Records the text of every message box and closes it with its button.
    void AnswerMessageBoxes()
    {
        m_modalScript = [this](MDialog& box) {
            auto* message = dynamic_cast<MControlFont*>(box.GetControl(CUIMessageBox::kIdMessage));
            auto* title = dynamic_cast<MControlFont*>(box.GetControl(CUIMessageBox::kIdTitle));
            m_shown.push_back((title ? title->GetTitle() : L"?") + L" | " + (message ? message->GetTitle() : L"?"));
            // The discovery of the first start closes the program's pop-ups;
            // this box is left for the user to read.
            CString name;
            box.GetWindowTextW(name);
            EXPECT_EQ(PopupWindows::CloseParameterFor(name), -2);
            ClickControl(box, CUIMessageBox::kIdFirstButton);
        };
    }
    std::string DatabasePath() const { return DeviceDatabase::DatabaseFilePath(m_data.path().wstring(), L"TK301"); }

    std::vector<std::wstring> m_shown;
};

}

TEST_F(StoreMessages, DamagedFileFoundAtStartIsToldOnceNamingTheKeptFile)
{
    TestSupport::ScopedEnv home("HOME", m_data.path().string());
    m_data.write("db/TK301_data_v1.db", "a damaged configuration file");
    AnswerMessageBoxes();
    Open();
    m_driver.RunUntilIdle();
    EXPECT_EQ(m_shown, std::vector<std::wstring> { L"Configuration file | The configuration file was damaged, so a new one "
                                                   L"was made. The damaged file, with your earlier settings, was kept as "
                                                   L"~/db/TK301_data_v1.db.damaged" });
    EXPECT_EQ(TestSupport::read_file(m_data.path() / "db" / "TK301_data_v1.db.damaged"), "a damaged configuration file");
    EXPECT_GT(m_database.AddProfile(ProfileData { 0, L"New", L"", 0, 0 }), 0);
}

// Writes from the worker and the window fail while another program holds
// the file's lock: one message, and only after the failing writes are done.
TEST_F(StoreMessages, UnwritableFileIsToldOnceHoweverManyWritesFail)
{
    AnswerMessageBoxes();
    Open();
    m_driver.RunUntilIdle();
    ASSERT_TRUE(m_shown.empty());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread worker([this] { EXPECT_EQ(m_database.AddProfile(ProfileData { 0, L"Lost", L"", 0, 0 }), 0); });
    EXPECT_FALSE(m_database.RenameProfile(1, L"Lost too"));
    worker.join();
    EXPECT_TRUE(m_shown.empty()); // never inside a data operation
    m_driver.RunUntilIdle();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], L"Configuration file | The configuration file " + FromNativePath(DatabasePath())
                              + L" cannot be written: it is read-only, locked by another program, or the disk is full. "
                                L"Changes are not saved.");
}

// Pictures of every message of the database, in English and in Chinese,
// under the build folder, for people to judge.
TEST_F(StoreMessages, SavesSnapshotsOfEveryMessageInBothLanguages)
{
    TestSupport::ScopedEnv home("HOME", "/home/user");
    std::string const file = "/home/user/.local/share/Tessera Files/db/TK301_data_v1.db";
    struct Case {
        char const* name;
        StoreNotice notice;
    } const cases[] = {
        { "damaged-kept", { StoreNoticeKind::DamagedFileKept, file, file + ".damaged" } },
        { "damaged-not-kept", { StoreNoticeKind::DamagedFileNotKept, file, "" } },
        { "cannot-open", { StoreNoticeKind::CannotOpen, file, "" } },
        { "cannot-write", { StoreNoticeKind::CannotWrite, file, "" } },
    };
    auto folder = TestSupport::build_dir() / "screenshots" / "app";
    std::filesystem::create_directories(folder);
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        SetCurrentLanguageId(language);
        Manager::SetLanguage(language);
        std::string suffix = language == kLanguageEnglish ? "en" : "zh";
        for (Case const& c : cases) {
            SCOPED_TRACE(c.name);
            std::wstring message = StoreNoticeMessage(c.notice);
            EXPECT_NE(message.find(L"~/.local/share/Tessera Files/db/TK301_data_v1.db"), std::wstring::npos);
            EXPECT_EQ(message.find(L"%s"), std::wstring::npos);
            ModalRunner runner = [&](MDialog& box) {
                m_driver.RunUntilIdle();
                auto png = folder / ("store-" + std::string(c.name) + "-" + suffix + ".png");
                EXPECT_TRUE(m_driver.SaveCapture(box.GetSafeHwnd(), png.wstring()));
                m_driver.KeyPress(box.GetSafeHwnd(), VK_RETURN);
                return box.ShowModal(SW_SHOWNORMAL);
            };
            EXPECT_EQ(ShowMessageBox(message, nullptr, Text(kTextStoreTitle), kMessageBoxOk, runner), 1);
        }
    }
    SetCurrentLanguageId(kLanguageEnglish);
    Manager::SetLanguage(kLanguageEnglish);
}
