// Music and screen-colour lighting of the real program on a private desktop
// with a private sound server and the emulated TK301 on its cable. The
// modes are chosen with the mouse on the light page; what the keyboard
// shows is read from the live frames the emulator received (its JSON). A
// quiet low tone lights keys on the left of the keyboard only, a high one
// keys on the right only, and silence leaves every key dark. The page, the
// screen and the emulator's drawing of the keys are kept under
// <build>/screenshots/e2e/ as music-*.png and screen-*.png.
#include "ChildProcess.h"
#include "DesktopSession.h"
#include "EmulatorJson.h"
#include "PageDriving.h"
#include "SoundServer.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

using namespace E2e;

namespace {

// The light page (window coordinates): the tab, the mode list below the
// keyboard picture and its scroll bar.
constexpr Point kLightingTab { 400, 96 };
constexpr int kListTop = 484;
constexpr int kListX = 120;
constexpr int kRowHeight = 32;
// A press low on the scroll bar's track pages the list down.
constexpr Point kScrollTrack { 236, kListTop + 5 * kRowHeight - 5 };
constexpr int kPagesToTheEnd = 8;
// The last rows of the list once it is scrolled to its end.
constexpr int kMusicRow = 3;
constexpr int kScreenRow = 4;
// The 300 family receives the mode less one.
constexpr int kMusicModeSent = 24;
constexpr int kScreenModeSent = 25;

// Tones: quiet enough that only their own part of the spectrum lights.
constexpr double kLowTone = 600;   // lights columns 0-5 of the key grid
constexpr double kHighTone = 4000; // lights columns 10-21
constexpr float kToneAmplitude = 0.001f;
constexpr int kToneSeconds = 20; // longer than any step waits; stopped when seen
// The grid column up to which a key counts as left, from which as right.
constexpr int kLastLeftColumn = 8;
constexpr int kFirstRightColumn = 10;
constexpr int kLastColumn = 31;
constexpr int kFewestLitKeys = 5;
// Frames keep coming: this many more live-frame reports (six a frame)
// within a step.
constexpr int kFramesOfAStep = 30;
constexpr int kStepTimeoutMs = 10000;

// The screen's halves: the 18 cells of the reduced screen split 9 and 9,
// so key-grid columns 0-8 take the left half and 9-21 the right.
constexpr int kFirstColumnOfTheRightHalf = 9;

// The light page's keyboard picture (window coordinates, the TK301 layout's
// place) and how many pixels of a quarter of it must show a half's colour.
constexpr Area kPicture { 104, 150, 1175, 474 };
constexpr int kFewestColouredPixels = 20;
constexpr int kColourTolerance = 40; // per channel: outlines are blended a little

bool NearColour(std::uint32_t pixel, unsigned long colour)
{
    for (int shift : { 0, 8, 16 }) {
        int const a = static_cast<int>((pixel >> shift) & 0xFF);
        int const b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > kColourTolerance)
            return false;
    }
    return true;
}

// The picture's left quarter shows `left` and its right quarter `right` on
// the key outlines: some pixels, but far from all (a quarter filled with the
// colour is the halves' window itself, not yet painted over by the page).
bool PictureShowsHalves(Picture const& window, unsigned long left, unsigned long right)
{
    if (window.width < kPicture.right || window.height < kPicture.bottom)
        return false;
    int const quarter = (kPicture.right - kPicture.left) / 4;
    int leftCount = 0;
    int rightCount = 0;
    for (int y = kPicture.top; y < kPicture.bottom; ++y) {
        for (int x = kPicture.left; x < kPicture.left + quarter; ++x)
            leftCount += NearColour(window.At(x, y), left);
        for (int x = kPicture.right - quarter; x < kPicture.right; ++x)
            rightCount += NearColour(window.At(x, y), right);
    }
    int const most = quarter * (kPicture.bottom - kPicture.top) / 2;
    auto const outlines = [&](int count) { return count >= kFewestColouredPixels && count < most; };
    return outlines(leftCount) && outlines(rightCount);
}
constexpr unsigned long kRed = 0xFF0000;
constexpr unsigned long kBlue = 0x0000FF;

// A key of the layout file: its light index and key-grid column.
struct GridKey {
    int lightIndex;
    int column;
};

std::vector<GridKey> ReadGridKeys(std::string const& layoutName)
{
    std::vector<GridKey> keys;
    std::istringstream lines(ReadFile(TestSupport::source_dir() / "data" / "layouts" / (layoutName + ".xml")));
    auto number = [](std::string const& line, std::string const& attribute) {
        auto const at = line.find(attribute + "=\"");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + attribute.size() + 2);
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<key ") == std::string::npos)
            continue;
        auto const rowCol = line.find("row_col=\"");
        auto const comma = rowCol == std::string::npos ? std::string::npos : line.find(',', rowCol);
        if (comma != std::string::npos)
            keys.push_back({ number(line, "light_index"), std::atoi(line.c_str() + comma + 1) });
    }
    return keys;
}

// What the keyboard last received in its live frames.
struct Frame {
    std::vector<std::pair<GridKey, std::string>> keys; // with "rrggbb"
    std::vector<GridKey> lit;
    int frames { -1 };
    int mode { -1 };

    bool AllLitIn(int firstColumn, int lastColumn) const
    {
        return lit.size() >= kFewestLitKeys
            && std::all_of(lit.begin(), lit.end(), [&](GridKey key) { return key.column >= firstColumn && key.column <= lastColumn; });
    }
    bool Dark() const { return lit.empty(); }
    // Every key left of `firstRightColumn` shows `left`, every other `right`.
    bool Halves(int firstRightColumn, std::string const& left, std::string const& right) const
    {
        return std::all_of(keys.begin(), keys.end(),
            [&](auto const& key) { return key.second == (key.first.column < firstRightColumn ? left : right); });
    }
};

// A window over the whole screen, its left half one colour and its right
// half another, above every other window.
class ColourCover {
public:
    explicit ColourCover(std::string const& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display)
            return;
        int const width = DisplayWidth(m_display, DefaultScreen(m_display));
        int const height = DisplayHeight(m_display, DefaultScreen(m_display));
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        m_left = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        m_right = XCreateWindow(m_display, m_left, width / 2, 0, static_cast<unsigned>(width - width / 2), static_cast<unsigned>(height), 0,
            CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
        XMapWindow(m_display, m_right);
    }
    ~ColourCover()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ColourCover(ColourCover const&) = delete;
    ColourCover& operator=(ColourCover const&) = delete;

    bool Ready() const { return m_display != nullptr; }
    // Shows the halves in these colours (0xRRGGBB on the 24-bit screen).
    void Show(unsigned long left, unsigned long right)
    {
        XSetWindowBackground(m_display, m_left, left);
        XSetWindowBackground(m_display, m_right, right);
        XMapRaised(m_display, m_left);
        XClearWindow(m_display, m_left);
        XClearWindow(m_display, m_right);
        XSync(m_display, False);
    }
    // Puts the halves below every other window: they stay around the
    // windows, which show in front.
    void Lower()
    {
        XLowerWindow(m_display, m_left);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    Window m_left { 0 };
    Window m_right { 0 };
};

class MusicAndScreenOnADesktop : public testing::Test {
protected:
    void SetUp() override
    {
        for (std::string missing : { DesktopSession::MissingTool(), SoundServer::MissingTool() }) {
            if (!missing.empty())
                GTEST_SKIP() << missing << " is not installed";
        }
        m_keys = ReadGridKeys("tk301");
        ASSERT_FALSE(m_keys.empty());
    }

    void TearDown() override
    {
        if (HasFailure() && m_session)
            std::cerr << "--- tessera.log\n" << ReadFile(m_session->Folder() / "tessera.log") << "---\n";
    }

    // The desktop with the TK301 on its cable; Tessera is told where the
    // sound server is, which may not run yet.
    void Open()
    {
        DesktopSession::Options options;
        options.emulator = { "--model", "301", "--cable" };
        m_sound = std::make_unique<SoundServer>(m_folder.path() / "sound");
        options.environment = m_sound->ClientEnvironment();
        m_session = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
    }

    // Starts Tessera, waits until the reload after the first connection is
    // over (the keyboard was asked for its status twice: by the connection
    // and by the reload, which holds the window) and opens the light page.
    void StartTessera()
    {
        ASSERT_TRUE(m_session->StartTessera());
        m_window = m_session->FindWindow("Tessera");
        ASSERT_TRUE(DesktopSession::WaitFor([&] { return StatusReplies() >= 2; }, kStartTimeoutMs));
        // The worker gives the window back 100 ms after the reload's last
        // report; the window thread takes it soon after.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Click(kLightingTab.x, kLightingTab.y);
        for (int page = 0; page < kPagesToTheEnd; ++page)
            Click(kScrollTrack.x, kScrollTrack.y);
    }

    void ChooseRow(int row) { Click(kListX, kListTop + row * kRowHeight + kRowHeight / 2); }

    // Chooses a mode and waits until the keyboard has it.
    bool ChooseMode(int row, int modeSent)
    {
        ChooseRow(row);
        return Within([&](Frame const& frame) { return frame.mode == modeSent; });
    }

    void Click(int x, int y)
    {
        ASSERT_EQ(RunToEnd({ Which("xdotool"), "mousemove", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y),
                               "sleep", "0.1", "click", "1" },
                      m_session->Environment(), 10000)
                      .exitCode,
            0);
    }

    int StatusReplies()
    {
        auto const trace = RunToEnd({ Emulator(), "trace" }, m_session->Environment(), 10000).output;
        int replies = 0;
        for (auto at = trace.find(" reply "); at != std::string::npos; at = trace.find(" reply ", at + 1))
            ++replies;
        return replies;
    }

    Frame Read()
    {
        std::string const json = RunToEnd({ Emulator(), "dump" }, m_session->Environment(), 10000).output;
        std::string const colours = JsonText(json, "streamedColors");
        Frame frame;
        frame.frames = JsonNumber(json, "streamedFrames");
        auto const light = json.find("\"light\":{");
        frame.mode = light == std::string::npos ? -1 : JsonNumber(json, "mode", light);
        for (GridKey key : m_keys) {
            auto const at = static_cast<std::size_t>(key.lightIndex) * 6;
            std::string const colour = at + 6 <= colours.size() ? colours.substr(at, 6) : "";
            frame.keys.push_back({ key, colour });
            if (colour != "000000")
                frame.lit.push_back(key);
        }
        return frame;
    }

    // Waits until the live frames satisfy `check`, at least kFramesOfAStep
    // of them after the wait began (so the keyboard still receives frames).
    bool Within(std::function<bool(Frame const&)> const& check)
    {
        int const start = Read().frames;
        Frame last;
        bool const held = DesktopSession::WaitFor([&] {
            last = Read();
            return last.frames >= start + kFramesOfAStep && check(last);
        }, kStepTimeoutMs);
        if (!held) {
            std::string shown;
            for (auto const& [key, colour] : last.keys)
                shown += " " + std::to_string(key.column) + ":" + colour;
            ADD_FAILURE() << "frames " << start << " -> " << last.frames << ", mode " << last.mode << ", keys:" << shown;
        }
        return held;
    }

    // Plays a tone on `sink` until the keys of [firstColumn, lastColumn]
    // alone light up, then stops it and waits until every key is dark.
    void ToneLights(double frequency, std::string const& sink, int firstColumn, int lastColumn, std::string const& step)
    {
        auto player = m_sound->Play(m_sound->Tone(frequency, kToneAmplitude, kToneSeconds), sink);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(Within([&](Frame const& frame) { return frame.AllLitIn(firstColumn, lastColumn); })) << step << ": the tone did not light its keys";
        Keep(step);
        player->Stop();
        EXPECT_TRUE(Within([](Frame const& frame) { return frame.Dark(); })) << step << ": the keys did not go dark after the tone";
    }

    // The page and the emulator's drawing of the keys.
    void Keep(std::string const& step)
    {
        EXPECT_FALSE(m_session->SaveScreenshot(m_window, step).empty());
        EXPECT_EQ(RunToEnd({ Emulator(), "render", Screenshot(step + "-render") }, m_session->Environment(), 10000).exitCode, 0);
    }

    static std::string Screenshot(std::string const& name)
    {
        auto const folder = TestSupport::build_dir() / "screenshots" / "e2e";
        std::filesystem::create_directories(folder);
        return (folder / (name + ".png")).string();
    }
    static std::string Emulator() { return (TestSupport::build_dir() / "bin" / "tessera-emulator").string(); }

    TestSupport::TempDir m_folder;
    std::unique_ptr<SoundServer> m_sound;
    std::unique_ptr<DesktopSession> m_session;
    unsigned long m_window { 0 };
    std::vector<GridKey> m_keys;
};

}

// A low tone on the default output lights the left keys; the user makes the
// second output the default and a high tone there lights the right keys,
// without a restart.
TEST_F(MusicAndScreenOnADesktop, MusicFollowsTheToneAndTheDefaultOutput)
{
    Open();
    ASSERT_TRUE(m_sound->Start());
    StartTessera();
    ASSERT_TRUE(ChooseMode(kMusicRow, kMusicModeSent));
    EXPECT_TRUE(Within([](Frame const& frame) { return frame.Dark(); })) << "silence lights nothing";
    ToneLights(kLowTone, "one", 0, kLastLeftColumn, "music-low-tone");
    ASSERT_TRUE(m_sound->Pactl({ "set-default-sink", "two" }));
    ToneLights(kHighTone, "two", kFirstRightColumn, kLastColumn, "music-high-tone-second-output");
}

// The screen shows red on its left half and blue on its right: the keys of
// the left columns turn red and the others blue; swapped, they follow.
TEST_F(MusicAndScreenOnADesktop, ScreenColoursReachTheKeys)
{
    Open();
    StartTessera();
    ASSERT_TRUE(ChooseMode(kScreenRow, kScreenModeSent));
    Keep("screen-mode-page");
    ColourCover cover(m_session->Display());
    ASSERT_TRUE(cover.Ready());
    struct Screen {
        unsigned long left, right;
        char const* leftKeys;
        char const* rightKeys;
        std::string step;
    };
    for (Screen const& screen : { Screen { kRed, kBlue, "ff0000", "0000ff", "screen-red-blue" }, Screen { kBlue, kRed, "0000ff", "ff0000", "screen-blue-red" } }) {
        cover.Show(screen.left, screen.right);
        EXPECT_TRUE(Within([&](Frame const& frame) { return frame.Halves(kFirstColumnOfTheRightHalf, screen.leftKeys, screen.rightKeys); }))
            << screen.step;
        EXPECT_TRUE(SavePng(CaptureScreen(m_session->Display()), Screenshot(screen.step)));
        EXPECT_EQ(RunToEnd({ Emulator(), "render", Screenshot(screen.step + "-render") }, m_session->Environment(), 10000).exitCode, 0);
        // The window in front of the halves: its keyboard picture shows the
        // keys' live colours, the halves' colours at its ends.
        cover.Lower();
        EXPECT_TRUE(DesktopSession::WaitFor([&] { return PictureShowsHalves(m_session->Capture(m_window), screen.left, screen.right); },
            kStepTimeoutMs))
            << screen.step << ": the light page's picture does not show the live colours";
        EXPECT_FALSE(m_session->SaveScreenshot(m_window, screen.step + "-page").empty());
    }
}

// Music chosen while no sound server runs: frames go on, dark; the server
// comes and a tone lights the keys without a restart. The server dies in
// the middle: the keys go dark, frames go on, and once the server is back a tone lights them again. The program then
// ends on request as usual: its window still answers and no engine thread
// hangs.
TEST_F(MusicAndScreenOnADesktop, MusicWaitsForTheSoundServerAndOutlivesIt)
{
    Open();
    StartTessera();
    ASSERT_TRUE(ChooseMode(kMusicRow, kMusicModeSent));
    EXPECT_TRUE(Within([](Frame const& frame) { return frame.Dark(); })) << "without a sound server";

    ASSERT_TRUE(m_sound->Start());
    ToneLights(kLowTone, "one", 0, kLastLeftColumn, "music-server-came");

    auto player = m_sound->Play(m_sound->Tone(kHighTone, kToneAmplitude, kToneSeconds), "one");
    ASSERT_TRUE(Within([](Frame const& frame) { return frame.AllLitIn(kFirstRightColumn, kLastColumn); }));
    m_sound->Kill();
    player.reset();
    EXPECT_TRUE(Within([](Frame const& frame) { return frame.Dark(); })) << "after the server died";
    ASSERT_TRUE(m_session->Tessera()->IsRunning());

    ASSERT_TRUE(m_sound->Start());
    ToneLights(kHighTone, "one", kFirstRightColumn, kLastColumn, "music-server-back");

    ASSERT_EQ(::kill(m_session->Tessera()->Pid(), SIGTERM), 0);
    EXPECT_EQ(m_session->Tessera()->WaitExit(kStateTimeoutMs), 0);
}

// The mode list under the pointer scrolls with the wheel: up from its end,
// then back down to it.
TEST_F(MusicAndScreenOnADesktop, TheWheelScrollsTheModeList)
{
    Open();
    StartTessera(); // the list is scrolled to its end
    auto const listArea = [&] {
        Picture const window = m_session->Capture(m_window);
        std::vector<std::uint32_t> area;
        for (int y = kListTop; y < kListTop + 5 * kRowHeight && y < window.height; ++y)
            for (int x = 40; x < 230 && x < window.width; ++x)
                area.push_back(window.At(x, y));
        return area;
    };
    auto const wheel = [&](char const* button) {
        ASSERT_EQ(RunToEnd({ Which("xdotool"), "mousemove", "--window", std::to_string(m_window), std::to_string(kListX),
                               std::to_string(kListTop + 2 * kRowHeight), "sleep", "0.1", "click", "--repeat", "5", "--delay", "50", button },
                      m_session->Environment(), 10000)
                      .exitCode,
            0);
    };
    std::vector<std::uint32_t> const atEnd = listArea();
    wheel("4");
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return listArea() != atEnd; }, kStepTimeoutMs)) << "the wheel up did not scroll the list";
    EXPECT_FALSE(m_session->SaveScreenshot(m_window, "mode-list-wheel-up").empty());
    wheel("5");
    EXPECT_TRUE(DesktopSession::WaitFor([&] { return listArea() == atEnd; }, kStepTimeoutMs)) << "the wheel down did not scroll back";
}
