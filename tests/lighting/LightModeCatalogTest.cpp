/*
 * Checks layout light-mode entries with CheckLightModes, which returns the kept modes in order
 * together with one problem line for each mended or dropped entry. Unknown attribute bits are
 * masked off, an empty name is replaced by the mode number, and a repeated or out-of-range number
 * drops the entry. UsableSliderMax falls back to 5 for a maximum outside 1..255. DefaultsFor
 * combines the checked modes with the model's default mode, brightness, speed and device type.
 */
#include "lighting/LightModeCatalog.h"

#include <gtest/gtest.h>

using namespace Tessera;

namespace {

// Joins the problem lines one per line, so a failed expectation prints all of them.
std::string Joined(std::vector<std::string> const& lines)
{
    std::string all;
    for (auto const& line : lines)
        all += line + "\n";
    return all;
}

}

TEST(LightModeCatalog, GoodEntriesPassUnchanged)
{
    // Each entry holds a name, a mode number and an attribute word.
    std::vector<LayoutLightMode> const entries { { L"401", 1, 113 }, { L"424", 24, 305 }, { L"426", 26, 1025 } };
    auto const catalog = CheckLightModes(entries);
    ASSERT_EQ(catalog.modes.size(), 3u);
    EXPECT_EQ(catalog.modes[1].name, L"424");
    EXPECT_EQ(catalog.modes[1].attribute, 305);
    EXPECT_TRUE(catalog.problems.empty()) << Joined(catalog.problems);
}

TEST(LightModeCatalog, BadEntriesAreMendedOrLeftOutWithOneLineEach)
{
    // The known bits are 0x7FF: 0x1803 keeps 0x3 and reports 0x1800, while -1 keeps 0x7FF and
    // reports the rest as 0xFFFFF800.
    struct Case {
        char const* what;
        LayoutLightMode entry;
        bool kept;
        int attribute;
        std::wstring name;
        char const* line;
    } const cases[] = {
        { "unknown bits", { L"401", 2, 0x1803 }, true, 0x3, L"401", "light mode 2: attribute bits 0x1800 are unknown and ignored" },
        { "negative attribute", { L"401", 3, -1 }, true, 0x7FF, L"401", "light mode 3: attribute bits 0xFFFFF800 are unknown and ignored" },
        { "no name", { L"", 4, 1 }, true, 1, L"4", "light mode 4 has no name; the list shows its number" },
        { "duplicate number", { L"409", 1, 3 }, false, 0, L"", "light mode 1 appears again and the later entry is left out" },
        { "mode 0", { L"409", 0, 3 }, false, 0, L"", "light mode 0 is outside 1..256 and is left out" },
        { "mode 257", { L"409", 257, 3 }, false, 0, L"", "light mode 257 is outside 1..256 and is left out" },
    };
    for (auto const& c : cases) {
        // Every case follows a valid mode 1. A duplicate 1 therefore collides with it, and a kept
        // entry always lands at index 1.
        auto const catalog = CheckLightModes({ { L"401", 1, 1 }, c.entry });
        ASSERT_EQ(catalog.problems.size(), 1u) << c.what;
        EXPECT_EQ(catalog.problems[0], c.line) << c.what;
        ASSERT_EQ(catalog.modes.size(), c.kept ? 2u : 1u) << c.what;
        if (c.kept) {
            EXPECT_EQ(catalog.modes[1].attribute, c.attribute) << c.what;
            EXPECT_EQ(catalog.modes[1].name, c.name) << c.what;
        }
    }
}

// Modes 1 to 256 are kept, and each of modes 257 to 1000 adds one problem line, 744 in all.
TEST(LightModeCatalog, AThousandModesLeaveAtMostOnePerModeNumber)
{
    std::vector<LayoutLightMode> entries;
    for (int i = 1; i <= 1000; ++i)
        entries.push_back({ std::to_wstring(400 + i), i, 3 });
    auto const catalog = CheckLightModes(entries);
    EXPECT_EQ(catalog.modes.size(), 256u);
    EXPECT_EQ(catalog.modes.back().mode, 256);
    EXPECT_EQ(catalog.problems.size(), 744u);
}

// A layout maximum from 1 to 255 is used as it stands; any other value gives 5 and one problem
// line.
TEST(LightModeCatalog, SliderMaximaOutsideTheLevelsFallBack)
{
    struct Case {
        int layoutMax;
        int used;
        bool problem;
    } const cases[] = { { 5, 5, false }, { 1, 1, false }, { 255, 255, false }, { 0, 5, true }, { -3, 5, true }, { 256, 5, true } };
    for (auto const& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(UsableSliderMax(c.layoutMax, "brightness", problems), c.used) << c.layoutMax;
        EXPECT_EQ(problems.size(), c.problem ? 1u : 0u) << c.layoutMax;
    }
    std::vector<std::string> problems;
    (void)UsableSliderMax(-3, "brightness", problems);
    EXPECT_EQ(problems.at(0), "brightness maximum -3 is unusable; 5 is used");
}

TEST(LightModeCatalog, DefaultsTakeTheCheckedModesAndTheModelsDefaults)
{
    KeyboardModelState model;
    model.deviceType = 202;
    model.defaultMode = 4;
    model.defaultBrightness = 3;
    model.defaultSpeed = 2;
    // The second mode-4 entry is dropped, so the default mode keeps attribute 55 as its
    // config_func.
    auto const defaults = DefaultsFor(CheckLightModes({ { L"431", 4, 55 }, { L"432", 4, 1 } }), model);
    ASSERT_EQ(defaults.modes.size(), 1u);
    EXPECT_EQ(defaults.modes[0].mode, 4);
    EXPECT_EQ(defaults.modes[0].config_func, 55);
    EXPECT_EQ(defaults.defaultMode, 4);
    EXPECT_EQ(defaults.defaultBrightness, 3);
    EXPECT_EQ(defaults.defaultSpeed, 2);
    EXPECT_EQ(defaults.deviceType, 202);
}
