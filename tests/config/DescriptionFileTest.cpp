/*
 * Checks how a keyboard description file (config.xml) is read. ReadDescriptionFile parses the
 * keyboards under device.info and their modes into models, connections and software details, and
 * reports each keyboard to a device-list sink and each mode to a supported-device sink.
 * ReadSoftwareName reads just the name the start uses. The fixture writes each text to a temporary
 * config.xml and records what the sinks receive, in call order. Further tests cover the attribute
 * number parsers, paths that are not readable files, and the description file shipped in the
 * source tree.
 */
#include "config/DescriptionFile.h"

#include <test_support/Paths.h>
#include <test_support/ScopedEnv.h>
#include <test_support/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace Tessera;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;

namespace {

// Records each keyboard reported, as name and type, in call order.
struct RecordingDevices : DeviceListSink {
    std::vector<std::pair<std::wstring, int>> rows;
    void AddDevice(std::wstring const& name, int deviceType) override { rows.emplace_back(name, deviceType); }
};

using SupportedRow = std::tuple<int, int, int, std::wstring, int, int, std::wstring>;

// Records each supported mode's attributes as one tuple, so whole lists compare with ==.
struct RecordingSupported : SupportedDeviceSink {
    std::vector<SupportedRow> rows;
    void AddSupportedDevice(int vid, int pid, int rev, std::wstring const& productName, int deviceType, int mode,
        std::wstring const& hidInterface) override
    {
        rows.emplace_back(vid, pid, rev, productName, deviceType, mode, hidInterface);
    }
};

class DescriptionFileRead : public testing::Test {
protected:
    // Overwrites the fixture's config.xml and reads it with both sinks; the sinks keep rows across
    // calls within a test.
    DescriptionFile Read(std::string const& text)
    {
        return ReadDescriptionFile(m_dir.write("config.xml", text).wstring(), &m_devices, &m_supported);
    }

    // Unset so the upgrade link comes from the file; a non-empty value would replace it.
    ScopedEnv m_noOverride { "TESSERA_UPGRADE_URL", std::nullopt };
    TempDir m_dir;
    RecordingDevices m_devices;
    RecordingSupported m_supported;
};

// Alpha has a cable mode and a receiver mode whose hex values are written in differing forms (no
// prefix, 0X prefix, leading zero); Bare has no modes. The first software element carries only the
// name; the second, after the models, carries the version and links.
constexpr char kTwoModels[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
<software name="Board"/>
<device.info>
<keyboard name="Alpha" device_type="301" device_info="alpha">
<mode value="0" desc="USB" vid="320F" pid="0x5055" rev="0102" product_name="Alpha Kbd" hid_interface="&amp;MI_02"/>
<mode value="2" desc="2.4G" vid="0X320F" pid="5056" rev="1" product_name="" hid_interface="PID_5056&amp;MI_02"/>
</keyboard>
<keyboard name="Bare" device_type="108" device_info="bare"/>
</device.info>
<software version="2.1.0">
<website url="https://web.example/"/>
<store url="https://shop.example/"/>
<upgrade url="https://up.example/base/"/>
<copyright info="(c) Example &amp; Co"/>
</software>
</config>
)";

}

TEST_F(DescriptionFileRead, TwoModesShareTheirKeyboardsTypeAndLayoutName)
{
    auto file = Read(kTwoModels);
    ASSERT_TRUE(file.loaded);
    ASSERT_EQ(file.connections.size(), 2u);
    auto const& cable = file.connections[0];
    EXPECT_EQ(cable.name, L"Alpha Kbd");
    EXPECT_EQ(cable.deviceType, 301);
    EXPECT_EQ(cable.deviceInfo, L"alpha");
    EXPECT_EQ(cable.mode, 0);
    // vid 320F has no prefix, yet reads as hexadecimal: 3*4096 + 2*256 + 15 = 12815.
    EXPECT_EQ(cable.vid, 12815);
    EXPECT_EQ(cable.pid, 0x5055);
    // rev 0102 reads as 0x102 = 258, not as decimal 102.
    EXPECT_EQ(cable.rev, 0x102);
    EXPECT_EQ(cable.desc, L"USB");
    EXPECT_EQ(cable.hidInterface, L"&MI_02");
    // present is false right after reading.
    EXPECT_FALSE(cable.present);
    auto const& receiver = file.connections[1];
    // An empty product_name stays empty; it is not filled from the keyboard's name.
    EXPECT_EQ(receiver.name, L"");
    // Each mode takes the type and layout name of its keyboard.
    EXPECT_EQ(receiver.deviceType, 301);
    EXPECT_EQ(receiver.deviceInfo, L"alpha");
    EXPECT_EQ(receiver.mode, 2);
    EXPECT_EQ(receiver.vid, 12815);
    EXPECT_EQ(receiver.pid, 0x5056);
    EXPECT_EQ(receiver.rev, 1);
}

TEST_F(DescriptionFileRead, AKeyboardWithoutModesIsListedButNeverSupported)
{
    auto file = Read(kTwoModels);
    // models has one entry per keyboard, while connections has one per mode.
    ASSERT_EQ(file.models.size(), 2u);
    EXPECT_EQ(file.models[1].name, L"Bare");
    EXPECT_EQ(file.models[1].deviceType, 108);
    EXPECT_EQ(file.models[1].deviceInfo, L"bare");
    // A keyboard without modes has no ids and no interface.
    EXPECT_EQ(file.models[1].vid, 0);
    EXPECT_EQ(file.models[1].hidInterface, L"");
    std::vector<std::pair<std::wstring, int>> expectedDevices { { L"Alpha", 301 }, { L"Bare", 108 } };
    EXPECT_EQ(m_devices.rows, expectedDevices);
    std::vector<SupportedRow> expectedSupported {
        { 0x320F, 0x5055, 0x102, L"Alpha Kbd", 301, 0, L"&MI_02" },
        { 0x320F, 0x5056, 1, L"", 301, 2, L"PID_5056&MI_02" },
    };
    // The supported sink receives modes only, so Bare appears in the device list but never among
    // supported devices.
    EXPECT_EQ(m_supported.rows, expectedSupported);
}

TEST_F(DescriptionFileRead, SoftwareAfterTheModelsGivesVersionAndLinks)
{
    auto file = Read(kTwoModels);
    EXPECT_EQ(file.version, L"2.1.0");
    EXPECT_EQ(file.website, L"https://web.example/");
    EXPECT_EQ(file.store, L"https://shop.example/");
    EXPECT_EQ(file.upgrade, L"https://up.example/base/");
    // Entities are decoded: &amp; reads as &.
    EXPECT_EQ(file.copyright, L"(c) Example & Co");
    EXPECT_EQ(VersionCaption(file.version), L"Ver: 2.1.0");
    // The prefix is added even to an empty version.
    EXPECT_EQ(VersionCaption(L""), L"Ver: ");
}

TEST_F(DescriptionFileRead, MissingAttributesReadAsZeroOrEmpty)
{
    // Elements without attributes still make one model and one connection.
    auto file = Read("<config><device.info><keyboard><mode/></keyboard></device.info></config>");
    ASSERT_EQ(file.models.size(), 1u);
    EXPECT_EQ(file.models[0].name, L"");
    EXPECT_EQ(file.models[0].deviceType, 0);
    ASSERT_EQ(file.connections.size(), 1u);
    auto const& mode = file.connections[0];
    EXPECT_EQ(mode.mode, 0);
    EXPECT_EQ(mode.vid, 0);
    EXPECT_EQ(mode.pid, 0);
    EXPECT_EQ(mode.rev, 0);
    EXPECT_EQ(mode.name, L"");
    EXPECT_EQ(mode.hidInterface, L"");
    EXPECT_EQ(file.version, L"");
}

TEST_F(DescriptionFileRead, LinksAreSearchedInOrderSoAnEarlierLinkAfterALaterOneIsMissed)
{
    auto file = Read("<config><software version=\"1\"><upgrade url=\"u\"/><website url=\"w\"/><copyright info=\"c\"/>"
                     "</software></config>");
    EXPECT_EQ(file.version, L"1");
    EXPECT_EQ(file.website, L"w");
    EXPECT_EQ(file.store, L"");
    EXPECT_EQ(file.upgrade, L"");
    EXPECT_EQ(file.copyright, L"c");
}

TEST_F(DescriptionFileRead, NameAndLinksOnOneSoftwareElementAfterTheModels)
{
    // One software element may carry both the name and the version.
    auto file = Read("<config><device.info/><software name=\"N\" version=\"3\"/></config>");
    EXPECT_EQ(file.version, L"3");
    EXPECT_EQ(ReadSoftwareName((m_dir / "config.xml").wstring()), L"N");
}

TEST_F(DescriptionFileRead, MissingOrMalformedFileGivesEmptyLists)
{
    auto missing = ReadDescriptionFile((m_dir / "none.xml").wstring(), &m_devices, &m_supported);
    EXPECT_FALSE(missing.loaded);
    // An unclosed element fails the whole file: no partial model is kept and no keyboard reaches
    // the sinks.
    auto malformed = Read("<config><device.info><keyboard name=\"A\" device_type=\"301\"></config>");
    EXPECT_FALSE(malformed.loaded);
    EXPECT_TRUE(malformed.models.empty());
    // A well-formed file with another root element is refused.
    auto otherRoot = Read("<other><device.info><keyboard name=\"A\"/></device.info></other>");
    EXPECT_FALSE(otherRoot.loaded);
    EXPECT_TRUE(otherRoot.models.empty());
    EXPECT_TRUE(m_devices.rows.empty());
    EXPECT_TRUE(m_supported.rows.empty());
}

TEST_F(DescriptionFileRead, ADescriptionFileThatIsNotAFileIsNotLoadedAndNeverBlocks)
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
                // must neither load nor block the reader.
                std::ofstream(path) << "<config><software name=\"Tessera\"/>";
                std::filesystem::resize_file(path, 1ull << 32);
            } },
        { "empty", [](auto const& path) { std::ofstream { path }; } },
    };
    auto const path = m_dir / "config.xml";
    for (auto const& c : cases) {
        // Removes the previous case's folder, FIFO or file, so each case starts with nothing at
        // the path.
        std::filesystem::remove_all(path);
        c.place(path);
        auto result = ReadDescriptionFile(path.wstring(), &m_devices, &m_supported);
        EXPECT_FALSE(result.loaded) << c.name;
        // ReadSoftwareName gives an empty optional for every one of these too.
        EXPECT_FALSE(ReadSoftwareName(path.wstring())) << c.name;
    }
    EXPECT_TRUE(m_devices.rows.empty());
    EXPECT_TRUE(m_supported.rows.empty());
}

TEST_F(DescriptionFileRead, UpgradeAddressCanBeOverriddenForTests)
{
    ScopedEnv overridden("TESSERA_UPGRADE_URL", "http://127.0.0.1:8080/");
    EXPECT_EQ(Read(kTwoModels).upgrade, L"http://127.0.0.1:8080/");
    // An empty value counts as unset, so the file's link is used. This ScopedEnv is destroyed
    // first, then the outer one restores the original.
    ScopedEnv empty("TESSERA_UPGRADE_URL", "");
    EXPECT_EQ(Read(kTwoModels).upgrade, L"https://up.example/base/");
}

TEST(DescriptionNumbers, HexadecimalWithAndWithoutPrefixAndDecimal)
{
    struct Case {
        wchar_t const* text;
        int hex;
        int dec;
    };
    // Worked values: "320F" is 12815 as hex but 320 as decimal, which stops at F. A 0x or 0X
    // prefix is accepted by hex only, where decimal stops at x and gives 0. A leading space is
    // skipped. "12abc" gives 0x12ABC and 12. A leading minus gives -1. Overflow clamps to
    // 2147483647, while decimal of all-F text is 0.
    Case const cases[] = {
        { L"320F", 12815, 320 },
        { L"0x320F", 12815, 0 },
        { L"0X320f", 12815, 0 },
        { L" 12", 0x12, 12 },
        { L"", 0, 0 },
        { L"zz", 0, 0 },
        { L"-1", -1, -1 },
        { L"12abc", 0x12ABC, 12 },
        { L"FFFFFFFFFFFF", 2147483647, 0 },
        { L"99999999999", 2147483647, 2147483647 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(ParseHexadecimal(c.text), c.hex) << c.text;
        EXPECT_EQ(ParseDecimal(c.text), c.dec) << c.text;
    }
}

TEST(DescriptionStartupName, NameOfTheFirstSoftwareElementOrNothing)
{
    TempDir dir;
    struct Case {
        char const* text;
        std::optional<std::wstring> name;
    };
    // Only the first software element counts. A missing name, ".." or a name containing "../", a
    // wrong root, or an unfinished file all give no name.
    Case const cases[] = {
        { "<config><software name=\"Tessera Pro\"/><software name=\"later\"/></config>", L"Tessera Pro" },
        { "<config><device.info/></config>", std::nullopt },
        { "<config><software/></config>", std::nullopt },
        { "<config><software name=\"../x\"/></config>", std::nullopt },
        { "<config><software name=\"..\"/></config>", std::nullopt },
        { "<other><software name=\"x\"/></other>", std::nullopt },
        { "<config><software name=\"x\">", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(ReadSoftwareName(dir.write("config.xml", c.text).wstring()), c.name) << c.text;
    EXPECT_EQ(ReadSoftwareName((dir / "none.xml").wstring()), std::nullopt);
}

TEST(ShippedDescriptionFile, OffersTheThreeProtocolFamiliesWithTheirModes)
{
    ScopedEnv noOverride("TESSERA_UPGRADE_URL", std::nullopt);
    // The description file under data in the source tree, not a temporary one.
    auto path = (TestSupport::source_dir() / "data" / "config.xml").wstring();
    EXPECT_EQ(ReadSoftwareName(path), L"Tessera");
    RecordingSupported supported;
    // nullptr for the device-list sink: reading works without it.
    auto file = ReadDescriptionFile(path, nullptr, &supported);
    ASSERT_TRUE(file.loaded);
    bool has301Cable = false, has301Receiver = false, hasType2 = false, hasType1 = false;
    for (auto const& mode : file.connections) {
        // Type 301 must appear with mode 0 and mode 2, and some type must fall between 201 and 299
        // and some at or below 200.
        has301Cable |= mode.deviceType == 301 && mode.mode == 0;
        has301Receiver |= mode.deviceType == 301 && mode.mode == 2;
        hasType2 |= mode.deviceType > 200 && mode.deviceType < 300;
        hasType1 |= mode.deviceType <= 200;
        // Every mode has nonzero ids, a layout name and an &MI_ interface.
        EXPECT_NE(mode.vid, 0);
        EXPECT_NE(mode.pid, 0);
        EXPECT_FALSE(mode.deviceInfo.empty());
        EXPECT_NE(mode.hidInterface.find(L"&MI_"), std::wstring::npos);
        EXPECT_EQ(mode.hidInterface.find(L"&MI_03"), std::wstring::npos); // interface 3 is never a command interface
    }
    EXPECT_TRUE(has301Cable && has301Receiver && hasType2 && hasType1);
    // Every connection reached the supported sink, one row each.
    EXPECT_EQ(supported.rows.size(), file.connections.size());
    EXPECT_FALSE(file.version.empty());
    EXPECT_FALSE(file.website.empty());
    EXPECT_FALSE(file.store.empty());
    EXPECT_FALSE(file.upgrade.empty());
}
