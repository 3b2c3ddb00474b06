// The main window with its worker against the keyboard emulator: the
// keyboard that is attached is the one the window shows, highlights in the
// device selector and sends its bytes to, however it came and went.
#include "AttachedWindowFixture.h"

#include "app/NoKeyboardPage.h"
#include "app/worker/TaskCodes.h"
#include "platform/DeviceMonitor.h"

#include <chrono>
#include <sstream>
#include <thread>

using namespace MainWindowTest;

namespace {

constexpr unsigned kKeyPagePicture = kIdPageKeys + kIdPagePictureOffset;

class AttachedKeyboard : public AttachedWindowFixture {
protected:
    bool Connected(int deviceType)
    {
        return m_window->Tasks().Empty() && m_window->ModelTables()->deviceType == deviceType
            && m_window->Frame().DeviceSelector()->GetCurDeviceType() == deviceType && TitleOf(kIdStatusTitle) == Text(60);
    }

    // The product ids of the interfaces the host wrote to since the last call.
    std::vector<std::string> WrittenProductIds()
    {
        auto const trace = emulator->ControlOutput({ "trace" });
        EXPECT_TRUE(emulator->Control({ "trace", "clear" }));
        std::vector<std::string> pids;
        std::istringstream lines(trace.value_or(""));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" write ") == std::string::npos && line.find(" set-feature ") == std::string::npos)
                continue;
            auto const at = line.find("PID_");
            std::string const pid = at == std::string::npos ? line : line.substr(at + 4, 4);
            if (std::find(pids.begin(), pids.end(), pid) == pids.end())
                pids.push_back(pid);
        }
        return pids;
    }

    // A key-map write, as the key page queues it.
    std::vector<std::string> KeyMapWriteGoesTo()
    {
        EXPECT_TRUE(PumpUntil([&] { return m_window->Tasks().Empty(); }));
        WrittenProductIds();
        m_window->QueueTask(kTaskWriteKeyMap);
        EXPECT_TRUE(PumpUntil([&] { return m_window->Tasks().Empty() && m_window->IsWindowEnabled(); }));
        return WrittenProductIds();
    }

    std::wstring SelectedName()
    {
        CDeviceCtrl* devices = m_window->Frame().DeviceSelector();
        for (int i = 0; i < devices->GetDeviceCount(); ++i) {
            if (devices->GetDevice(i)->type == devices->GetCurDeviceType())
                return devices->GetDevice(i)->name;
        }
        return L"";
    }

    // The picture file the key page shows.
    std::wstring Picture()
    {
        auto* picture = dynamic_cast<MControlFont*>(m_window->GetControl(kKeyPagePicture));
        if (!picture)
            return L"<none>";
        std::wstring const path = picture->GetImagePath();
        return path.substr(path.find_last_of(L"/\\") + 1);
    }
};

struct ModelCase {
    char const* name;
    std::vector<std::string> daemon;
    int deviceType;
    wchar_t const* modelName;
    wchar_t const* picture;
    std::string pid;
};

class AttachedModel : public AttachedKeyboard, public ::testing::WithParamInterface<ModelCase> { };

}

TEST_P(AttachedModel, WindowShowsAndConfiguresTheAttachedKeyboard)
{
    auto const& c = GetParam();
    ASSERT_TRUE(StartEmulator(c.daemon));
    OpenAttached();
    ASSERT_TRUE(PumpUntil([&] { return Connected(c.deviceType); })) << m_window->ModelTables()->deviceType;
    EXPECT_EQ(m_window->ModelTables()->modelName, c.modelName);
    EXPECT_EQ(SelectedName(), c.modelName);
    EXPECT_EQ(Picture(), c.picture);
    EXPECT_EQ(m_window->DeviceType(), c.deviceType);
    EXPECT_EQ(KeyMapWriteGoesTo(), std::vector<std::string> { c.pid });
}

INSTANTIATE_TEST_SUITE_P(Models, AttachedModel,
    ::testing::Values(ModelCase { "tk108", { "--model", "108", "--cable" }, 108, L"TK108", L"tk108.png", "4030" },
        ModelCase { "tk202", { "--model", "202", "--cable" }, 202, L"TK202", L"tk202.png", "4020" },
        ModelCase { "all", { "--model", "108", "--cable", "--model", "202", "--cable", "--model", "301", "--cable" }, 301,
            L"TK301", L"tk301.png", "4015" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(AttachedKeyboard, UnpluggingTheKeyboardInUseMovesToTheNextFullyLoaded)
{
    ASSERT_TRUE(StartEmulator({ "--model", "108", "--cable", "--model", "202", "--cable", "--model", "301", "--cable" }));
    OpenAttached();
    ASSERT_TRUE(PumpUntil([&] { return Connected(301); }));

    ASSERT_TRUE(emulator->Control({ "unplug", "cable", "--keyboard", "2" }));
    ASSERT_TRUE(PumpUntil([&] { return Connected(202); })) << m_window->ModelTables()->deviceType;
    EXPECT_EQ(SelectedName(), L"TK202");
    EXPECT_EQ(Picture(), L"tk202.png");
    EXPECT_EQ(KeyMapWriteGoesTo(), std::vector<std::string> { "4020" });
}

TEST_F(AttachedKeyboard, ChoosingTheOtherAttachedModelSwitchesLinkAndModel)
{
    ASSERT_TRUE(StartEmulator({ "--model", "301", "--cable", "--model", "202", "--cable" }));
    KeyboardDlg& window = OpenAttached();
    ASSERT_TRUE(PumpUntil([&] { return Connected(301); }));
    ASSERT_EQ(KeyMapWriteGoesTo(), std::vector<std::string> { "4015" });

    CDeviceCtrl* devices = window.Frame().DeviceSelector();
    ASSERT_EQ(devices->GetDevice(1)->type, 202);
    window.OnMessage(kIdDeviceSelector, NOTIFY_LBUTTONDOWN, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return Connected(202); })) << window.ModelTables()->deviceType;
    EXPECT_EQ(manager->CurrentDeviceType(), 202);
    EXPECT_EQ(Picture(), L"tk202.png");
    EXPECT_EQ(KeyMapWriteGoesTo(), std::vector<std::string> { "4020" });
}

// The keyboard is there but never answers: the window says so in its own
// words, in English and Chinese (pictures under the build folder).
TEST_F(AttachedKeyboard, SilentKeyboardGetsItsOwnMessage)
{
    ASSERT_TRUE(StartEmulator({ "--model", "301", "--cable" }));
    ASSERT_TRUE(emulator->Control({ "fault", "drop-replies", "all" }));
    auto folder = TestSupport::build_dir() / "screenshots" / "app";
    std::filesystem::create_directories(folder);
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        SetCurrentLanguageId(language);
        Manager::SetLanguage(language);
        KeyboardDlg& window = OpenAttached();
        ASSERT_TRUE(PumpUntil([&] { return TitleOf(kIdStatusTitle) == Text(570); }));
        EXPECT_EQ(TitleOf(NoKeyboardPage::kIdMessage), Text(570));
        EXPECT_NE(Text(570), Text(61));
        EXPECT_FALSE(Visible(kIdTabControl));
        std::string suffix = language == kLanguageEnglish ? "en" : "zh";
        EXPECT_TRUE(m_driver.SaveCapture(window.GetSafeHwnd(), (folder / ("silent-keyboard-" + suffix + ".png")).wstring()));
        m_window.reset();
    }
    SetCurrentLanguageId(kLanguageEnglish);
    Manager::SetLanguage(kLanguageEnglish);
}

// A cable that bounces for a while: the window keeps taking clicks, and the
// page the user picked meanwhile is the one shown once the keyboard settles.
TEST_F(AttachedKeyboard, TabClickDuringAHotPlugStormTakesEffect)
{
    ASSERT_TRUE(StartEmulator({ "--model", "301", "--cable" }));
    KeyboardDlg& window = OpenAttached();
    ASSERT_TRUE(PumpUntil([&] { return Connected(301); }));
    ASSERT_EQ(window.Frame().SelectedTab(), 1);

    constexpr int kToggles = 60;
    bool clicked = false;
    for (int toggle = 0; toggle < kToggles; ++toggle) {
        ASSERT_TRUE(emulator->Control({ toggle % 2 == 0 ? "unplug" : "plug", "cable" }));
        auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until)
            m_driver.RunUntilIdle();
        // The click lands while the keyboard is plugged and its tabs show.
        if (!clicked && toggle >= 10 && Visible(kIdTabControl) && window.IsWindowEnabled()) {
            auto const* lighting = window.Frame().TabControl()->GetItemInfo(3);
            ASSERT_NE(lighting, nullptr);
            m_driver.Click(window.GetSafeHwnd(), lighting->rect.CenterPoint());
            m_driver.RunUntilIdle();
            // An unplug sent before the click may reach the window in the
            // same pass: then the page without a keyboard shows, and the
            // chosen tab must come back with the keyboard (checked below).
            EXPECT_TRUE(window.Frame().SelectedTab() == 3 || !Visible(kIdTabControl)) << window.Frame().SelectedTab();
            clicked = true;
        }
    }
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(PumpUntil([&] { return Connected(301) && window.Discovery().LinkState().connectionMode == 0; }));
    EXPECT_EQ(window.Frame().SelectedTab(), 3);
    EXPECT_EQ(window.CurrentPage(), 3);
}
