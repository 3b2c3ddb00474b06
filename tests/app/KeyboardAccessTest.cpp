// A keyboard is plugged in but its hidraw node refuses this user: the window
// says so in the user's language and offers to install the udev rule, once a
// run; the rule's installation runs off the window thread.
#include "MainWindowFixture.h"

#include "app/pagekit/CUIMessageBox.h"
#include "device/DeviceTaskQueue.h"
#include "platform/HidrawAccess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace MainWindowTest;

namespace {

class KeyboardAccess : public MainWindowFixture {
protected:
    KeyboardAccess()
    {
        // The TK301's cable interface, listed by the kernel, with a node of mode 000.
        m_sys.write("class/hidraw4/device/uevent", "HID_ID=0003:00003151:00004015\n");
        m_sys.write("dev/hidraw4", "");
        ::chmod((m_sys / "dev" / "hidraw4").c_str(), 0);
        m_adjustServices = [this](MainWindowServices& services) {
            services.deniedHidrawNodes = [this](std::vector<UsbId> const& ids) {
                ++m_checks;
                // The test runs as root, which opens any node: the check says what an ordinary user gets.
                return DeniedHidrawNodes(ids, { (m_sys / "class").string(), (m_sys / "dev").string() },
                    [](std::string const& path) { return ::access(path.c_str(), F_OK) == 0 ? EACCES : ENOENT; });
            };
            services.installUdevRule = [this](std::wstring const&) {
                m_installs++;
                return m_installResult.load();
            };
        };
    }

    // Discovery found no keyboard it could open; returns the message boxes shown.
    std::vector<std::wstring>& DiscoveryWithoutAccess(KeyboardDlg& window, int answerButton)
    {
        m_messages.clear();
        std::vector<std::wstring>& messages = m_messages;
        m_modalScript = [&messages, this, answerButton](MDialog& dialog) {
            auto* text = dynamic_cast<MControlFont*>(dialog.GetControl(CUIMessageBox::kIdMessage));
            messages.push_back(text ? std::wstring(text->GetTitle()) : L"<no text>");
            SaveShot(dialog);
            ClickControl(dialog, answerButton);
        };
        window.RunTask(kTaskFirstConnection);
        window.RunWindowCalls();
        m_driver.RunUntilIdle();
        return messages;
    }

    // The box as the user sees it, under <build>/screenshots/app/.
    void SaveShot(MDialog& dialog)
    {
        dialog.ShowWindow(SW_SHOW);
        m_driver.RunUntilIdle();
        auto folder = TestSupport::build_dir() / "screenshots" / "app";
        std::filesystem::create_directories(folder);
        auto path = folder / ("keyboard-access-" + std::to_string(GetCurrentLanguageId()) + "-" + std::to_string(m_shots++) + ".png");
        EXPECT_TRUE(m_driver.SaveCapture(dialog.GetSafeHwnd(), CString(path.wstring().c_str()))) << path;
    }

    bool WaitForInstalls(int count)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_installs < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_installs == count;
    }

    TestSupport::TempDir m_sys;
    std::vector<std::wstring> m_messages;
    int m_shots { 0 };
    std::atomic<int> m_checks { 0 };
    std::atomic<int> m_installs { 0 };
    std::atomic<int> m_installResult { 0 };
};

}

TEST_F(KeyboardAccess, TheWindowSaysSoAndYesInstallsTheRuleOnce)
{
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        SCOPED_TRACE(language);
        SetCurrentLanguageId(language);
        KeyboardDlg& window = Open();
        m_installs = 0;
        auto messages = DiscoveryWithoutAccess(window, CUIMessageBox::kIdFirstButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], Text(3160));
        EXPECT_FALSE(messages[0].empty());
        EXPECT_TRUE(WaitForInstalls(1));
        // The next pass while the rule takes effect does not ask again.
        EXPECT_TRUE(DiscoveryWithoutAccess(window, CUIMessageBox::kIdFirstButton).empty());
        m_window.reset();
    }
    SetCurrentLanguageId(kLanguageEnglish);
    EXPECT_NE(Text(3160).find(L"no permission"), std::wstring::npos) << "English says it in plain words";
}

TEST_F(KeyboardAccess, NoMeansNoInstallAndAFailedInstallSaysSoAndAsksAgainLater)
{
    KeyboardDlg& window = Open();
    EXPECT_EQ(DiscoveryWithoutAccess(window, CUIMessageBox::kIdSecondButton).size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_installs, 0);

    m_window.reset();
    m_installResult = 1;
    KeyboardDlg& second = Open();
    auto& messages = DiscoveryWithoutAccess(second, CUIMessageBox::kIdFirstButton);
    ASSERT_TRUE(WaitForInstalls(1));
    // The failure comes back to the window thread as a message of its own.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (messages.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        second.RunWindowCalls();
        m_driver.RunUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(messages, (std::vector<std::wstring> { Text(3160), Text(3163) }));
    // Asked again at the next pass, since nothing changed.
    m_installResult = 0;
    EXPECT_EQ(DiscoveryWithoutAccess(second, CUIMessageBox::kIdFirstButton), std::vector<std::wstring> { Text(3160) });
    EXPECT_TRUE(WaitForInstalls(2));
}

TEST_F(KeyboardAccess, NothingIsShownWhenEveryNodeOpensOrNoKeyboardIsPlugged)
{
    ::chmod((m_sys / "dev" / "hidraw4").c_str(), 0600);
    std::filesystem::remove(m_sys / "dev" / "hidraw4");
    KeyboardDlg& window = Open();
    EXPECT_TRUE(DiscoveryWithoutAccess(window, CUIMessageBox::kIdFirstButton).empty());
    EXPECT_EQ(m_checks, 1);
    EXPECT_EQ(m_installs, 0);
}
