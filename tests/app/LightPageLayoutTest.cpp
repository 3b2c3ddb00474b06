// The light page over layouts whose light entries are damaged: the page
// stays usable and each finding is one line on standard error.
#include "MainWindowFixture.h"
#include "lighting/page/LightPage.h"

#include <lumoui/DListBox.h>
#include <lumoui/MSlider.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace MainWindowTest;
using namespace Tessera;
using namespace LumoUI;

namespace {

// The whole file as one string.
std::string ReadText(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a program folder per case whose layout carries a given light section.
class LightPageLayout : public MainWindowFixture {
protected:
    // A program folder whose TK301 layout has `lightSection` instead of its own.
    void UseLightSection(std::string const& lightSection)
    {
        // Each TempDir is owned through unique_ptr, so `folder` stays valid when the vector grows,
        // and every folder lives until the fixture ends.
        auto const& folder = *m_folders.emplace_back(std::make_unique<TestSupport::TempDir>());
        auto const dist = TestSupport::dist_dir();
        std::filesystem::copy_file(dist / "config.xml", folder.path() / "config.xml");
        std::filesystem::create_directories(folder.path() / "layouts");
        for (auto const& entry : std::filesystem::directory_iterator(dist / "layouts"))
            std::filesystem::copy_file(entry.path(), folder.path() / "layouts" / entry.path().filename());
        std::string layout = ReadText(dist / "layouts" / "tk301.xml");
        // The end is searched after the begin, and the replaced span runs from the first "<light "
        // through its "</light>".
        std::size_t const begin = layout.find("<light ");
        std::size_t const end = layout.find("</light>", begin);
        ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
        layout.replace(begin, end + std::strlen("</light>") - begin, lightSection);
        std::ofstream(folder.path() / "layouts" / "tk301.xml") << layout;
        // The folder path with a trailing slash.
        m_appFolder = folder.path().wstring() + L"/";
    }

    LightPage* Page() { return dynamic_cast<LightPage*>(m_window->Frame().PageForPicture(kPageLighting)); }
    int ListCount()
    {
        auto* list = dynamic_cast<DListBox*>(m_window->GetControl(kIdLightModeList));
        return list ? list->GetItemCount() : -1;
    }
    int BrightnessMax()
    {
        auto* slider = dynamic_cast<MSlider*>(m_window->GetControl(kIdBrightnessSlider));
        return slider ? slider->GetMaxValue() : -1;
    }

    std::vector<std::unique_ptr<TestSupport::TempDir>> m_folders; // one program folder per layout
};

// Modes numbered 1 to count, each named 400 + its number and sharing one attribute: Modes(2, 1)
// gives modes 1 and 2 named "401" and "402".
std::string Modes(int count, int attribute)
{
    std::string modes;
    for (int mode = 1; mode <= count; ++mode)
        modes += "<info name=\"" + std::to_string(400 + mode) + "\" mode=\"" + std::to_string(mode) + "\" attribute=\""
            + std::to_string(attribute) + "\"/>";
    return modes;
}

// Fixed defaults, with the limits given as raw attribute text.
std::string Light(std::string const& limits, std::string const& modes)
{
    return "<light rgb_keyboard=\"1\" default_mode=\"1\" default_brightness=\"4\" default_speed=\"3\" " + limits + ">"
        + modes + "</light>";
}

}

TEST_F(LightPageLayout, DamagedLightEntriesGiveAUsablePageAndOneLineEach)
{
    struct Case {
        char const* what;
        std::string light;
        int entries;
        int brightnessMax;
        char const* line; // empty: none expected
    } const cases[] = {
        { "unknown attribute bits", Light("brightness_max=\"5\" speed_max=\"5\"", "<info name=\"401\" mode=\"1\" attribute=\"6147\"/>"),
            1, 5, "tessera: light mode 1: attribute bits 0x1800 are unknown and ignored" },
        { "no name", Light("brightness_max=\"5\" speed_max=\"5\"", "<info mode=\"1\" attribute=\"3\"/>"), 1, 5,
            "tessera: light mode 1 has no name; the list shows its number" },
        { "duplicate mode numbers", Light("brightness_max=\"5\" speed_max=\"5\"", Modes(3, 3) + Modes(2, 1)), 3, 5,
            "tessera: light mode 2 appears again and the later entry is left out" },
        { "a thousand modes", Light("brightness_max=\"5\" speed_max=\"5\"", Modes(1000, 3)), 256, 5,
            "tessera: light mode 257 is outside 1..256 and is left out" },
        { "brightness maximum 0", Light("brightness_max=\"0\" speed_max=\"5\"", Modes(2, 3)), 2, 5,
            "tessera: brightness maximum 0 is unusable; 5 is used" },
        // The layout reader refuses the whole file: the page has no modes.
        { "negative brightness maximum", Light("brightness_max=\"-3\" speed_max=\"5\"", Modes(2, 3)), 0, 5,
            "brightness maximum -3 is outside 0..255" },
    };
    // Modes(3, 3) + Modes(2, 1) yields 1, 2, 3, 1, 2, so three entries remain; 1000 modes keep
    // 256.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh database: light rows are made once per database file.
        m_window.reset();
        m_database.CloseDatabase();
        for (auto const& entry : std::filesystem::directory_iterator(m_data.path()))
            std::filesystem::remove_all(entry.path());
        UseLightSection(c.light);
        // Standard error is captured across Open and the list build, where the findings are
        // written.
        testing::internal::CaptureStderr();
        Open();
        ASSERT_NE(Page(), nullptr);
        Page()->BuildLightModeList();
        m_driver.RunUntilIdle();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << log.substr(0, 2000);
        EXPECT_EQ(ListCount(), c.entries);
        EXPECT_EQ(BrightnessMax(), c.brightnessMax);
        // The mode and brightness checks are skipped when no entry was read, as in the negative
        // maximum.
        if (c.entries > 0) {
            EXPECT_EQ(Page()->CurrentMode(), 1);
            EXPECT_TRUE(Page()->Shown().brightness);
        }
    }
}
