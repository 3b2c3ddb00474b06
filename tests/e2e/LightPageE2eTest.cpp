// The light page on a private desktop against the emulated TK301, TK202 and
// TK108: modes chosen in the list, the sliders, a preset and a free colour,
// and keys painted one by one and with a dragged rectangle. After each step
// the keyboard's state (the emulator's JSON) must hold what was chosen; the
// page and the emulator's drawing of the keys are kept under
// <build>/screenshots/e2e/ as light-<model>-<step>.png and
// light-<model>-<step>-render.png.
#include "ChildProcess.h"
#include "DesktopSession.h"
#include "DesktopTest.h"
#include "EmulatorJson.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

using namespace E2e;

namespace {

// The lighting tab of the tab bar.
constexpr int kLightingTabX = 400;
constexpr int kLightingTabY = 96;
// Below the keyboard picture (window coordinates): the mode list, the
// value column and the free-colour column.
constexpr int kListX = 120;
constexpr int kScrollBarX = 236;
constexpr int kRowHeight = 32;
constexpr int kListGap = 10;    // between the picture and the list
constexpr int kSliderRight = 552;
constexpr int kSliderLeft = 358;
constexpr int kFirstPresetX = 370;
constexpr int kPresetStep = 34;
constexpr int kFirstSwatchX = 830;
constexpr int kSwatchStep = 30;
constexpr int kSwatchGreen = 2;
constexpr int kSwatchRed = 1;
constexpr auto kSettle = std::chrono::milliseconds(400);
// A light write that changes nothing the keyboard shows has ended by then.
constexpr auto kWriteWithoutChange = std::chrono::milliseconds(1500);
// A step's light write reaches the keyboard well within this.
constexpr int kStepTimeoutMs = 8000;

struct Key {
    int x { 0 }; // centre, window coordinates
    int y { 0 };
    int lightIndex { 0 };
};

// The keys of a layout file with their centres on the light page.
struct Layout {
    int pictureLeft { 0 };
    int pictureTop { 0 };
    int pictureBottom { 0 };
    std::map<std::string, Key> keys; // by caption
};

Layout ReadLayout(std::string const& name)
{
    std::ifstream in(TestSupport::source_dir() / "data" / "layouts" / (name + ".xml"));
    std::stringstream text;
    text << in.rdbuf();
    std::string const xml = text.str();
    Layout layout;
    std::smatch picture;
    std::regex const keyboard(R"x(<Keyboard xpos="(\d+)" ypos="(\d+)" width="\d+" height="(\d+)")x");
    if (std::regex_search(xml, picture, keyboard)) {
        layout.pictureLeft = std::stoi(picture[1]);
        layout.pictureTop = std::stoi(picture[2]);
        layout.pictureBottom = layout.pictureTop + std::stoi(picture[3]);
    }
    std::regex const key(R"x(<key code="[0-9A-Fa-f]+" name="([^"]*)"[^>]*light_index="(\d+)"[^>]*rect="(\d+)#(\d+)#(\d+)#(\d+)")x");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), key); it != std::sregex_iterator(); ++it) {
        auto const& m = *it;
        layout.keys[m[1]] = { layout.pictureLeft + std::stoi(m[3]) + std::stoi(m[5]) / 2,
            layout.pictureTop + std::stoi(m[4]) + std::stoi(m[6]) / 2, std::stoi(m[2]) };
    }
    return layout;
}

// One number of the keyboard's light settings in the emulator's JSON.
int LightNumber(std::string const& json, std::string const& field)
{
    auto const light = json.find("\"light\":{");
    if (light == std::string::npos)
        return -1;
    auto const at = json.find("\"" + field + "\":", light);
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + field.size() + 3);
}

// The stored colour of light index `index` as "rrggbb".
std::string StoredColour(std::string const& json, int index)
{
    std::string const table = JsonText(json, "storedColors");
    auto const at = static_cast<std::size_t>(index) * 6;
    return at + 6 <= table.size() ? table.substr(at, 6) : std::string {};
}

class LightPageOnADesktop : public DesktopTest {
protected:
    // Starts the program with one emulated keyboard on its cable and opens
    // the light page.
    void Open(std::string const& model, std::string const& layoutName, std::string const& locale = "en_US.UTF-8")
    {
        m_model = layoutName;
        m_layout = ReadLayout(layoutName);
        ASSERT_FALSE(m_layout.keys.empty());
        DesktopSession::Options options;
        options.emulator = { "--model", model, "--cable" };
        options.locale = locale;
        m_session = std::make_unique<DesktopSession>(options);
        ASSERT_TRUE(m_session->Ready()) << m_session->Error();
        ASSERT_TRUE(m_session->StartTessera());
        m_window = m_session->FindWindow("Tessera");
        // The first connection's tasks have run once the keyboard was asked for its state.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        Click(kLightingTabX, kLightingTabY);
        std::this_thread::sleep_for(kSettle);
    }

    std::string Dump()
    {
        auto const result = RunToEnd({ Tool(), "dump" }, m_session->Environment(), 10000);
        return result.exitCode == 0 ? result.output : std::string {};
    }

    // Waits until `check` holds for the emulator's state.
    bool Holds(std::function<bool(std::string const&)> const& check)
    {
        bool const held = DesktopSession::WaitFor([&] { return check(Dump()); }, kStepTimeoutMs);
        std::this_thread::sleep_for(kSettle); // the wait dialog closes 100 ms after its task
        return held;
    }

    bool LightIs(std::string const& field, int value)
    {
        return Holds([&](std::string const& json) { return LightNumber(json, field) == value; });
    }

    // A screenshot of the page and the emulator's drawing of the keys.
    void Keep(std::string const& step)
    {
        std::string const name = "light-" + m_model + "-" + step;
        EXPECT_FALSE(m_session->SaveScreenshot(m_window, name).empty());
        auto const render = (TestSupport::build_dir() / "screenshots" / "e2e" / (name + "-render.png")).string();
        EXPECT_EQ(RunToEnd({ Tool(), "render", render }, m_session->Environment(), 10000).exitCode, 0);
    }

    int ListTop() const { return m_layout.pictureBottom + kListGap; }
    int RowY(int row) const { return ListTop() + row * kRowHeight + kRowHeight / 2; }
    // The value column's rows: brightness 0, speed 1, direction 2, colours 3.
    int ValueRowY(int row) const { return ListTop() + row * kRowHeight + 16 + (row >= 3 ? 2 : 0); }
    int SwatchY() const { return ListTop() + 3 * kRowHeight + 6 + 14; }

    void ClickMode(int row) { Click(kListX, RowY(row)); }
    // Drags the list's scroll bar to its end.
    void ScrollListToEnd()
    {
        Drag(Key { kScrollBarX, ListTop() + 12 }, Key { kScrollBarX, ListTop() + 400 });
        // Presses on the track below the thumb page down the rest.
        for (int page = 0; page < 6; ++page) {
            Click(kScrollBarX, ListTop() + 150);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(kSettle);
    }
    // Without --sync: a pointer already at the spot would never "move" and
    // the synchronous move would wait for nothing.
    void Click(int x, int y)
    {
        ASSERT_EQ(RunToEnd({ XdoTool(), "mousemove", "--window", std::to_string(m_window), std::to_string(x), std::to_string(y),
                               "sleep", "0.1", "click", "1" },
                      m_session->Environment(), 10000)
                      .exitCode,
            0);
    }
    // Press, moves of more than 20 pixels (so the picture takes each one), release.
    void Drag(Key const& from, Key const& to)
    {
        auto const xdo = [&](std::vector<std::string> words) {
            words.insert(words.begin(), XdoTool());
            ASSERT_EQ(RunToEnd(words, m_session->Environment(), 10000).exitCode, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        };
        auto const window = std::to_string(m_window);
        xdo({ "mousemove", "--window", window, std::to_string(from.x), std::to_string(from.y) });
        xdo({ "mousedown", "1" });
        for (int step = 1; step <= 8; ++step)
            xdo({ "mousemove", "--window", window, std::to_string(from.x + (to.x - from.x) * step / 8),
                std::to_string(from.y + (to.y - from.y) * step / 8) });
        xdo({ "mouseup", "1" });
    }

    Key const& KeyOf(std::string const& caption)
    {
        static Key const none;
        auto const found = m_layout.keys.find(caption);
        EXPECT_NE(found, m_layout.keys.end()) << caption;
        return found == m_layout.keys.end() ? none : found->second;
    }

    static std::string XdoTool() { return "/usr/bin/xdotool"; }
    static std::string Tool() { return (TestSupport::build_dir() / "bin" / "tessera-emulator").string(); }

    unsigned long m_window { 0 };
    std::string m_model;
    Layout m_layout;
};

}

TEST_F(LightPageOnADesktop, Tk301ModesValuesColoursAndPaintedKeys)
{
    Open("301", "tk301");
    // The last five rows of the list: modes 17, 18, 24 (painted keys),
    // 25 (music) and 26 (screen colour). The 300 family receives the mode,
    // brightness and speed less one.
    ScrollListToEnd();
    ClickMode(2); // mode 24: ApplyCustomLight and the stored colour set go up after the mode
    EXPECT_TRUE(Holds([&](std::string const& json) {
        return LightNumber(json, "mode") == 23 && json.find("\"customApplied\":true") != std::string::npos;
    }));
    Keep("mode24");
    Click(kFirstSwatchX + kSwatchRed * kSwatchStep, SwatchY());
    std::this_thread::sleep_for(kSettle); // a paint colour: nothing is sent
    for (char const* caption : { "Q", "E", "R", "T", "Y" }) {
        Key const& key = KeyOf(caption);
        Click(key.x, key.y);
        EXPECT_TRUE(Holds([&](std::string const& json) { return StoredColour(json, key.lightIndex) == "ff0000"; })) << caption;
    }
    Keep("five-keys");
    // Keys outside the strokes keep their colours.
    EXPECT_EQ(StoredColour(Dump(), KeyOf("P").lightIndex), "000000");

    ClickMode(1); // mode 18: brightness, speed, free colour, current colour, preset row
    EXPECT_TRUE(LightIs("mode", 17));
    Keep("mode18");
    Click(kSliderRight, ValueRowY(0));
    EXPECT_TRUE(LightIs("brightness", 4)); // brightness 5
    Click(kSliderLeft, ValueRowY(1));
    EXPECT_TRUE(LightIs("speed", 255)); // speed 0 is sent as 0 - 1
    Click(kFirstPresetX + 2 * kPresetStep, ValueRowY(3));
    EXPECT_TRUE(LightIs("colorIndex", 2));
    Keep("sliders-preset");
    // The free colour is stored; this family's light command does not carry it.
    Click(kFirstSwatchX + kSwatchGreen * kSwatchStep, SwatchY());
    std::this_thread::sleep_for(kWriteWithoutChange);
    EXPECT_TRUE(LightIs("mode", 17));
    Keep("free-colour");

    ClickMode(3); // mode 25: music, live frames streamed while the page shows it
    EXPECT_TRUE(Holds([](std::string const& json) {
        auto const at = json.find("\"streamedFrames\":");
        return LightNumber(json, "mode") == 24 && at != std::string::npos && std::atoi(json.c_str() + at + 17) >= 60;
    }));
    Keep("mode25-music");
}

TEST_F(LightPageOnADesktop, Tk202ModesValuesAndTheFreeColourOfModeFour)
{
    Open("202", "tk202");
    // Active mode 4 at the top; the 200 family gets mode − 1 and the values
    // as they are, brightness and speed less one unless 0.
    ClickMode(4); // mode 8: brightness, speed, horizontal direction, gradient row
    EXPECT_TRUE(LightIs("mode", 7));
    Keep("mode8");
    ClickMode(3); // mode 7: brightness, speed, preset row
    EXPECT_TRUE(LightIs("mode", 6));
    Click(kFirstPresetX + 2 * kPresetStep, ValueRowY(3));
    EXPECT_TRUE(LightIs("colorIndex", 2));
    Keep("mode7-preset");
    ClickMode(0); // mode 4: brightness, speed, direction, free colour, current colour
    EXPECT_TRUE(LightIs("mode", 3));
    Click(kSliderRight, ValueRowY(0));
    EXPECT_TRUE(LightIs("brightness", 4));
    Keep("mode4-brightness");
    // Mode 4 carries its free colour: red in the direction byte, green in
    // the speed byte. Green 255 shows in the speed byte.
    Click(kFirstSwatchX + kSwatchGreen * kSwatchStep, SwatchY());
    EXPECT_TRUE(Holds([](std::string const& json) { return LightNumber(json, "speed") == 255 && LightNumber(json, "direction") == 0; }));
    Keep("mode4-green");
}

TEST_F(LightPageOnADesktop, Tk108ModesAndValuesInItsTwoLightReports)
{
    Open("108", "tk108");
    // The first write after a mode choice sends the mode, later ones the parameters.
    ClickMode(1);
    EXPECT_TRUE(LightIs("mode", 2));
    Keep("mode2");
    ClickMode(2); // mode 3: brightness, speed, horizontal direction
    EXPECT_TRUE(LightIs("mode", 3));
    Click(kSliderRight, ValueRowY(0));
    EXPECT_TRUE(LightIs("brightness", 5));
    Click(kSliderLeft, ValueRowY(1));
    // Speed 0 in the low nibble; the direction stays right (0).
    EXPECT_TRUE(Holds([](std::string const& json) { return LightNumber(json, "brightness") == 5 && (LightNumber(json, "extra") & 0x3F) == 0; }));
    Keep("mode3-values");
    ScrollListToEnd();
    ClickMode(5); // mode 7: the per-key mode
    EXPECT_TRUE(LightIs("mode", 7));
    Keep("mode7");
}

TEST_F(LightPageOnADesktop, Tk202PageInChinese)
{
    Open("202", "tk202", "zh_CN.UTF-8");
    ClickMode(1); // mode 5: brightness, speed, free colour, current colour, preset row
    EXPECT_TRUE(LightIs("mode", 4));
    Keep("zh-mode5");
}

// The dragged rectangle: a press above the middle of Z, moves to below the
// middle of M, release. The rectangle must be at least 6 pixels high: a drag
// along one pixel row spans an empty rectangle and paints nothing.
TEST_F(LightPageOnADesktop, Tk301DraggedRectanglePaintsItsKeys)
{
    Open("301", "tk301");
    ScrollListToEnd();
    ClickMode(2);
    ASSERT_TRUE(LightIs("mode", 23));
    Click(kFirstSwatchX + kSwatchRed * kSwatchStep, SwatchY());
    std::this_thread::sleep_for(kSettle);
    constexpr int kHalfHeight = 10; // inside the 42-pixel keys of the row
    Key const& z = KeyOf("Z");
    Key const& m = KeyOf("M");
    std::string const before = Dump();
    Drag(Key { z.x, z.y - kHalfHeight }, Key { m.x, m.y + kHalfHeight });
    for (char const* caption : { "Z", "X", "C", "V", "B", "N", "M" }) {
        Key const& key = KeyOf(caption);
        EXPECT_TRUE(Holds([&](std::string const& json) { return StoredColour(json, key.lightIndex) == "ff0000"; })) << caption;
    }
    // The rows above keep their colours.
    std::string const after = Dump();
    for (char const* caption : { "P", "A" })
        EXPECT_EQ(StoredColour(after, KeyOf(caption).lightIndex), StoredColour(before, KeyOf(caption).lightIndex)) << caption;
    Keep("rectangle");
}
