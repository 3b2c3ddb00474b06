/*
 * Checks the program's start sequence. RunStartup takes injected services (program folder,
 * single-instance factory, system language) and returns the device name, language, settings file
 * and data folder it settled on, while also setting process-wide state such as the toolkit's
 * device name and the installed settings store. The Startup fixture points the XDG configuration
 * and data folders into a temporary folder, so every file the start makes can be checked.
 * FirstStart and DamagedProgramFolder then open the real main window on the result to check tab
 * texts and the no-keyboard message. Command-line parsing is checked on its own from a table of
 * argument lists.
 */
#include "MainWindowFixture.h"

#include "app/CommandLine.h"
#include "app/NoKeyboardPage.h"
#include "app/Startup.h"
#include "platform/FakeSingleInstance.h"
#include "platform/SettingsStore.h"
#include "platform/UiLanguage.h"

#include <lumoui/Manager.h>

#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace Tessera;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;
using namespace MainWindowTest;

namespace {

class Startup : public testing::Test {
protected:
    // The device name is process-wide; each test starts from the toolkit's default so a name read
    // from an earlier test's config.xml cannot leak in.
    void SetUp() override { LumoUI::Manager::SetDeviceName(L"Tessera"); }
    void TearDown() override
    {
        // RunStartup changes the device name (the first test expects the toolkit to report the
        // name from config.xml), so it is put back for whatever runs next.
        LumoUI::Manager::SetDeviceName(L"Tessera");
        // The installed store's folder goes away with the test.
        InstallSettingsStore(std::make_unique<MemorySettingsStore>(SettingsStore::State::Unreadable));
    }

    // The program folder is the temporary app folder. The instance factory records the name it is
    // asked to claim in m_claimedName and returns a fake in the given role. The system language is
    // the fixed number passed in, so the start never depends on the machine running the test.
    StartupServices Services(SingleInstance::Role role, int systemLanguage)
    {
        StartupServices services;
        services.appFolder = (m_dir / "app").wstring();
        services.makeInstance = [this, role](std::wstring const& name) {
            m_claimedName = name;
            return std::make_unique<FakeSingleInstance>(role);
        };
        services.systemLanguage = [systemLanguage] { return systemLanguage; };
        return services;
    }

    // The start reads this software name to name the instance, the settings folder and the data
    // folder.
    void WriteConfig(std::string const& name)
    {
        m_dir.write("app/config.xml", "<?xml version=\"1.0\"?>\r\n<config><software name=\"" + name + "\"/></config>\r\n");
    }

    TempDir m_dir;
    // Declared after m_dir, whose path it uses: members are built in declaration order, so moving
    // these above m_dir would read a TempDir not yet built. Both variables are restored when the
    // fixture is destroyed.
    ScopedEnv m_config { "XDG_CONFIG_HOME", (m_dir / "config").string() };
    ScopedEnv m_data { "XDG_DATA_HOME", (m_dir / "data").string() };
    std::wstring m_claimedName;
};

}

TEST_F(Startup, FirstRunNamesEverythingAfterTheDescriptionFile)
{
    WriteConfig("Tessera Test");
    // Role Primary lets the start go on to settings and data; 1031 is a system language without
    // shipped texts.
    auto result = RunStartup(Services(SingleInstance::Role::Primary, 1031));
    EXPECT_FALSE(result.anotherInstance);
    EXPECT_EQ(result.deviceName, L"Tessera Test");
    EXPECT_EQ(LumoUI::Manager::GetDeviceName(), L"Tessera Test");
    EXPECT_EQ(m_claimedName, L"Tessera Test");
    // Folders in the result end with a slash, so file names can be appended to them directly.
    EXPECT_EQ(result.appFolder, (m_dir / "app").wstring() + L"/");
    // No German texts ship: a German first run shows and records English.
    EXPECT_EQ(result.languageId, 1033);
    EXPECT_EQ(GetCurrentLanguageId(), 1033);
    EXPECT_EQ(result.settingsFile, (m_dir / "config" / "Tessera Test" / "settings.ini").wstring());
    EXPECT_EQ(TestSupport::read_file(m_dir / "config" / "Tessera Test" / "settings.ini"), "[Settings]\nLCID=1033\n");
    EXPECT_EQ(GetLanguageId(), 1033); // the process-wide store is installed
    // The data folder is the device name with " Files" appended, under XDG_DATA_HOME, and its db
    // subfolder is created during the start.
    EXPECT_EQ(result.dataFolder, (m_dir / "data" / "Tessera Test Files").wstring() + L"/");
    EXPECT_TRUE(result.databaseFolderReady);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "data" / "Tessera Test Files" / "db"));
    EXPECT_NE(LumoUI::Manager::GetInstance(), nullptr);
}

TEST_F(Startup, LaterRunKeepsTheStoredLanguage)
{
    // A stored LCID outranks the system language: 2052 is kept although the services report 1033.
    m_dir.write("config/Tessera/settings.ini", "[Settings]\nLCID=2052\n");
    auto result = RunStartup(Services(SingleInstance::Role::Primary, 1033));
    EXPECT_EQ(result.deviceName, L"Tessera"); // no config.xml: the toolkit's default
    EXPECT_EQ(result.languageId, 2052);
}

TEST_F(Startup, SecondStartStopsBeforeTouchingSettingsOrData)
{
    WriteConfig("Tessera");
    // A Secondary instance hands off to the running one: exactly one message, the raise-window
    // request, is sent, and the start returns before creating the configuration or data folder.
    auto result = RunStartup(Services(SingleInstance::Role::Secondary, 2052));
    EXPECT_TRUE(result.anotherInstance);
    // The cast holds because Services always makes a FakeSingleInstance.
    auto* fake = static_cast<FakeSingleInstance*>(result.instance.get());
    ASSERT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(fake->sent[0].message, kRaiseWindowMessage);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "config"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data"));
}

TEST_F(Startup, UnguardedStartStillRuns)
{
    // With an Unguarded role the start carries on as a primary would, and on this first run
    // records the system language 2052.
    auto result = RunStartup(Services(SingleInstance::Role::Unguarded, 2052));
    EXPECT_FALSE(result.anotherInstance);
    EXPECT_EQ(result.languageId, 2052);
    EXPECT_EQ(TestSupport::read_file(m_dir / "config" / "Tessera" / "settings.ini"), "[Settings]\nLCID=2052\n");
}

TEST_F(Startup, UnusableNamesKeepTheDefault)
{
    // A name with a parent reference would place settings outside their folder; SettleDeviceName
    // keeps the default set in SetUp.
    WriteConfig("../escape");
    EXPECT_EQ(SettleDeviceName((m_dir / "app").wstring()), L"Tessera");
}

TEST(CommandLineParse, OptionsAndTheirArguments)
{
    struct Case {
        std::vector<char const*> args;
        CommandLine::Action action;
        int64_t id;
    };
    using A = CommandLine::Action;
    // Ids are accepted only as plain decimal digits from 1 to 2147483647. Zero, a sign, a leading
    // space, an empty argument and anything past the signed 32-bit range are Invalid, including
    // 4294967297, which would be 1 if cut to 32 bits. An unknown option, or an extra argument
    // after --quit, is Invalid too.
    Case const cases[] = {
        { { "tessera" }, A::Run, 0 },
        { { "tessera", "--quit" }, A::Quit, 0 },
        { { "tessera", "--run-key-function", "17" }, A::RunKeyFunction, 17 },
        { { "tessera", "--list-devices" }, A::ListDevices, 0 },
        { { "tessera", "--help" }, A::Help, 0 },
        { { "tessera", "--run-key-function" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "x1" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "-3" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "2147483647" }, A::RunKeyFunction, 2147483647 },
        { { "tessera", "--run-key-function", "0" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "2147483648" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "4294967297" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "99999999999999999999" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "+5" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", " 5" }, A::Invalid, 0 },
        { { "tessera", "--run-key-function", "" }, A::Invalid, 0 },
        { { "tessera", "--quit", "now" }, A::Invalid, 0 },
        { { "tessera", "--bogus" }, A::Invalid, 0 },
    };
    for (auto const& c : cases) {
        auto line = ParseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(line.action, c.action) << c.args.size();
        EXPECT_EQ(line.keyFunctionId, c.id);
        // An error text comes with exactly the Invalid results, and the id stays 0 for every
        // action other than RunKeyFunction.
        EXPECT_EQ(line.error.empty(), c.action != A::Invalid);
    }
}

namespace {

// Tab items 0 (the page without keyboard, not in the bar) to 4.
std::wstring const kEnglishTabs[] = { L"No keyboard", L"Keyboard", L"Macros", L"Lighting", L"Settings" };
// The same five items in the Chinese texts, in the same order; whole lists are compared, so the
// order matters.
std::wstring const kChineseTabs[] = { L"\u672a\u8fde\u63a5\u952e\u76d8", L"\u952e\u76d8", L"\u5b8f\u8bbe\u7f6e",
    L"\u706f\u5149\u8bbe\u7f6e", L"\u8bbe\u7f6e" };

// A start of the program under a locale and a settings folder prepared by
// the test, then the main window on the program folder of the build.
class FirstStart : public MainWindowTest::MainWindowFixture {
protected:
    // StartUnder sets the toolkit's language from each start; resetting it keeps later tests in
    // English.
    ~FirstStart() override
    {
        LumoUI::Manager::SetLanguage(kLanguageEnglish);
        // The installed store's folder goes away with the test.
        InstallSettingsStore(std::make_unique<MemorySettingsStore>(SettingsStore::State::Unreadable));
    }

    StartupResult StartUnder(char const* locale)
    {
        // LANG holds only for this call; the fixture's members clear LC_ALL and LC_MESSAGES, since
        // either would take precedence over LANG.
        ScopedEnv lang("LANG", locale);
        StartupServices services;
        services.appFolder = MainWindowTest::ProgramFolder();
        services.makeInstance = [](std::wstring const&) {
            return std::make_unique<FakeSingleInstance>(SingleInstance::Role::Primary);
        };
        // The real system query, so the locale set above decides the language rather than a fixed
        // number.
        services.systemLanguage = [] { return GetUserDefaultUILanguage(); };
        StartupResult result = RunStartup(services);
        // RunStartup only reports the language; the window takes its texts from the toolkit, so
        // the toolkit is set here before the window opens.
        LumoUI::Manager::SetLanguage(result.languageId);
        return result;
    }

    std::vector<std::wstring> TabTexts()
    {
        std::vector<std::wstring> texts;
        MTabCtrl* tabs = m_window->Frame().TabControl();
        // With no tab control the loop never runs and the list is empty, which fails the
        // comparison instead of dereferencing null.
        for (int item = 0; tabs && item < tabs->GetItemCount(); ++item)
            texts.push_back(tabs->GetItemInfo(item)->text);
        return texts;
    }

    // Fixed to the Tessera folder, the name these starts on the build's program folder are
    // expected to settle on.
    std::filesystem::path SettingsFile() const { return m_home / "config" / "Tessera" / "settings.ini"; }

    TempDir m_home;
    ScopedEnv m_config { "XDG_CONFIG_HOME", (m_home / "config").string() };
    ScopedEnv m_dataHome { "XDG_DATA_HOME", (m_home / "data").string() };
    // Unset for the whole test, so only LANG, set for each start, picks the locale.
    ScopedEnv m_all { "LC_ALL", std::nullopt };
    ScopedEnv m_messages { "LC_MESSAGES", std::nullopt };
};

}

TEST_F(FirstStart, ShowsTheTabTextsOfAShippedLanguageAndStoresIt)
{
    struct Case {
        char const* locale;
        std::function<void(TempDir&)> prepare; // the settings before the start
        int shown;
        char const* stored; // the settings file afterwards; nullptr: not a file
    };
    // Returns a preparation that writes a settings file with the given LCID text, so a case can
    // start from any stored value.
    auto storedLanguage = [](char const* value) {
        return [value](TempDir& home) {
            home.write("config/Tessera/settings.ini", std::string("[Settings]\nLCID=") + value + "\n");
        };
    };
    auto nothing = [](TempDir&) {};
    // Every Chinese locale shows the simplified texts. A stored value decides over the locale:
    // 1031 under zh_CN shows English, and 1028 under de_DE shows Chinese simplified, each
    // rewritten as the shipped id. Out-of-range or damaged stored values fall back to English
    // under the C locale.
    Case const cases[] = {
        { "de_DE.UTF-8", nothing, kLanguageEnglish, "[Settings]\nLCID=1033\n" },
        { "en_GB.UTF-8", nothing, kLanguageEnglish, "[Settings]\nLCID=1033\n" },
        { "zh_TW.UTF-8", nothing, kLanguageChineseSimplified, "[Settings]\nLCID=2052\n" },
        { "zh_HK.UTF-8", nothing, kLanguageChineseSimplified, "[Settings]\nLCID=2052\n" },
        { "zh_SG.UTF-8", nothing, kLanguageChineseSimplified, "[Settings]\nLCID=2052\n" },
        { "zh_CN.UTF-8", nothing, kLanguageChineseSimplified, "[Settings]\nLCID=2052\n" },
        // Settings that cannot be read take the system's language, never Chinese on an English system.
        { "C.UTF-8",
            [](TempDir& home) { std::filesystem::create_directories(home / "config" / "Tessera" / "settings.ini"); },
            kLanguageEnglish, nullptr },
        { "C.UTF-8", [](TempDir& home) { ASSERT_EQ(::mkfifo((home / "config").c_str(), 0600), 0); }, kLanguageEnglish,
            nullptr },
        { "C.UTF-8", [](TempDir& home) { home.write("config", "XDG_CONFIG_HOME names a file"); }, kLanguageEnglish,
            nullptr },
        { "C.UTF-8", storedLanguage("-1"), kLanguageEnglish, "[Settings]\nLCID=1033\n" },
        { "C.UTF-8", storedLanguage("99999999"), kLanguageEnglish, "[Settings]\nLCID=1033\n" },
        { "zh_CN.UTF-8", storedLanguage("1031"), kLanguageEnglish, "[Settings]\nLCID=1033\n" },
        { "de_DE.UTF-8", storedLanguage("1028"), kLanguageChineseSimplified, "[Settings]\nLCID=2052\n" },
        { "C.UTF-8", [](TempDir& home) { home.write("config/Tessera/settings.ini", "\xFF\xFE damaged"); },
            kLanguageEnglish, "[Settings]\nLCID=1033\n" },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Case const& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << ", " << c.locale);
        // Each case starts without a configuration folder; otherwise the settings file written by
        // the previous case would be read as stored.
        std::filesystem::remove_all(m_home / "config");
        c.prepare(m_home);
        StartupResult result = StartUnder(c.locale);
        EXPECT_EQ(result.languageId, c.shown);
        EXPECT_EQ(GetCurrentLanguageId(), c.shown);
        if (c.stored) {
            EXPECT_EQ(TestSupport::read_file(SettingsFile()), c.stored);
        } else {
            // For the unreadable cases the start must not replace the folder, FIFO or file in the
            // way with a regular settings file.
            EXPECT_FALSE(std::filesystem::is_regular_file(SettingsFile()));
        }
        // Open builds the main window in the language just installed; resetting it at the end of
        // the loop lets the next case open a fresh window.
        Open();
        // Any shown language other than English is expected to show the Chinese tab texts.
        auto const& expected = c.shown == kLanguageEnglish ? kEnglishTabs : kChineseTabs;
        EXPECT_EQ(TabTexts(), std::vector<std::wstring>(std::begin(expected), std::end(expected)));
        m_window.reset();
    }
}

namespace {

class DamagedProgramFolder : public FirstStart {
protected:
    // A program folder with the build's texts and skins whose description
    // file `place` puts in place.
    void MakeProgramFolder(std::function<void(std::filesystem::path const&)> const& place)
    {
        // Rebuilt from scratch for each case. The language, layouts and skins folders are linked
        // from the build when present, so only the description file differs from a working program
        // folder.
        std::filesystem::remove_all(m_home / "program");
        std::filesystem::create_directories(m_home / "program");
        std::filesystem::path const build(MainWindowTest::ProgramFolder());
        for (char const* folder : { "language", "layouts", "skins" }) {
            if (std::filesystem::exists(build / folder))
                std::filesystem::create_directory_symlink(build / folder, m_home / "program" / folder);
        }
        place(m_home / "program" / "config.xml");
        // Kept in the fixture's m_appFolder with the trailing slash the start also gives to
        // folders.
        m_appFolder = (m_home / "program").wstring() + L"/";
    }

    // The no-keyboard page's message is read through its control's title.
    std::wstring Message() { return TitleOf(NoKeyboardPage::kIdMessage); }
};

}

TEST_F(DamagedProgramFolder, AMissingOrUnreadableDescriptionFileSaysTheProgramFilesAreDamaged)
{
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const&)> place;
    };
    Case const cases[] = {
        { "missing", [](auto const&) {} },
        { "a folder", [](auto const& path) { std::filesystem::create_directory(path); } },
        { "a FIFO", [](auto const& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "a huge file",
            [](auto const& path) {
                // A valid opening is then extended to 4 GiB (1 << 32 bytes); like the FIFO, it
                // must still end in the damage message.
                std::ofstream(path) << "<config>";
                std::filesystem::resize_file(path, 1ull << 32);
            } },
        { "not XML", [](auto const& path) { std::ofstream(path) << "\x89PNG damaged"; } },
    };
    // The English text is compared word for word; the Chinese one only through its text id and the
    // file name it contains.
    std::wstring const english = L"The program's files are damaged or incomplete: its list of keyboards (config.xml) "
                                 L"cannot be read. Please reinstall the program.";
    for (auto const& c : cases) {
        MakeProgramFolder(c.place);
        SetCurrentLanguageId(kLanguageEnglish);
        KeyboardDlg& window = Open();
        EXPECT_EQ(Message(), english) << c.name;
        // With no readable description, no device is offered.
        EXPECT_EQ(window.Frame().DeviceSelector()->GetDeviceCount(), 0) << c.name;
        // The message stays through a change of language.
        SetCurrentLanguageId(kLanguageChineseSimplified);
        // The reload request a language change sends, so the message is rebuilt from the new
        // language.
        window.SendMessageW(kMsgReloadTexts, 0, 0);
        EXPECT_EQ(Message(), Text(NoKeyboardPage::kTextProgramFilesDamaged)) << c.name;
        EXPECT_NE(Message().find(L"config.xml"), std::wstring::npos) << c.name;
        EXPECT_NE(Message(), english) << c.name;
        m_window.reset();
    }
    // With the description file in place the page says how to connect the keyboard.
    MakeProgramFolder([](auto const& path) {
        // A copy of the build's own description file gives a working folder to compare against.
        std::filesystem::copy_file(std::filesystem::path(MainWindowTest::ProgramFolder()) / "config.xml", path);
    });
    SetCurrentLanguageId(kLanguageEnglish);
    Open();
    // The page then shows its usual text 61 in place of the damage message.
    EXPECT_EQ(Message(), Text(61));
}

// Pictures of the new message for people to judge, under the build folder.
TEST_F(DamagedProgramFolder, SavesSnapshotsOfTheMessageInBothLanguages)
{
    // Written under the build folder's screenshots/app, so the pictures remain after the run.
    auto folder = TestSupport::build_dir() / "screenshots" / "app";
    std::filesystem::create_directories(folder);
    // No description file is placed, so the damage message shows.
    MakeProgramFolder([](auto const&) {});
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        SetCurrentLanguageId(language);
        // Both the stored language id and the toolkit's language are set, since the window takes
        // its texts from the toolkit.
        Manager::SetLanguage(language);
        KeyboardDlg& window = Open();
        std::string suffix = language == kLanguageEnglish ? "en" : "zh";
        auto path = folder / ("program-files-damaged-" + suffix + ".png");
        ASSERT_TRUE(m_driver.SaveCapture(window.GetSafeHwnd(), path.wstring()));
        // The message is drawn: the middle of the page holds text pixels of the message colour's brightness.
        MImage picture = m_driver.Capture(window.GetSafeHwnd());
        int bright = 0;
        // Counts pixels whose low byte exceeds 0xA0 in a 760 by 160 region, 121,600 pixels in the
        // middle of the page; more than 200 is taken as drawn text.
        for (int y = 300; y < 460; ++y) {
            for (int x = 260; x < 1020; ++x)
                bright += (picture.GetPixel(x, y) & 0xFF) > 0xA0;
        }
        EXPECT_GT(bright, 200) << suffix;
        m_window.reset();
    }
}
