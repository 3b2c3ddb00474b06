// Version texts of the update server and how they compare with the
// program's and the keyboard's versions.
#include "update/VersionCompare.h"

#include <gtest/gtest.h>

using namespace Tessera;

TEST(CompareVersions, ComparesPartByPartAsNumbers)
{
    struct Case {
        char const* local;
        char const* server;
        int expected;
    };
    Case const cases[] = {
        { "1.0.2", "1.0.10", 1 },  // 2 < 10 as numbers, though "2" > "1" as text
        { "1.0.10", "1.0.2", -1 },
        { "1.0", "1.0.0", 2 },     // different numbers of parts count as newer
        { "1.0.0", "1.0", 2 },
        { "1.2.3", "1.2.3", 0 },
        { "2.0.0", "10.0.0", 1 },
        { "01.2", "1.2", 0 },      // leading zeros do not matter
        { "1.9.9", "2.0.0", 1 },   // the first difference decides
        { "3.0.0", "2.9.9", -1 },
        { "9999999999", "1", -1 }, // ten digits fit
    };
    for (auto const& c : cases)
        EXPECT_EQ(CompareVersions(c.local, c.server), c.expected) << c.local << " vs " << c.server;
}

TEST(CompareVersions, NewerSoftwareIsOneOrTwo)
{
    EXPECT_TRUE(IsNewerSoftware("1.0.2", "1.0.10"));
    EXPECT_TRUE(IsNewerSoftware("1.0", "1.0.0"));
    EXPECT_FALSE(IsNewerSoftware("1.0.10", "1.0.2"));
    EXPECT_FALSE(IsNewerSoftware("1.0.2", "1.0.2"));
}

TEST(SoftwareVersionText, CountsOnlyOneToTenCharactersOfDottedNumbers)
{
    struct Case {
        std::string file;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "1.0.10", "1.0.10" },
        { "1.0.10\n", "1.0.10" }, // the line end of the file is not part of it
        { "  2.1\r\n", "2.1" },
        { "1234567890", "1234567890" },      // 10 characters
        { "1.2.3.4.56", "1.2.3.4.56" },
        { "12345678901", std::nullopt },     // 11 characters
        { "1.2.3.4.5.6", std::nullopt },
        { "", std::nullopt },
        { "\n", std::nullopt },
        { "<html><head><title>404 Not Found</title></head></html>", std::nullopt },
        { "<html>", std::nullopt },          // short, but no version
        { "Not Found", std::nullopt },
        { "1..2", std::nullopt },
        { ".1", std::nullopt },
        { "1.", std::nullopt },
        { "..", std::nullopt },              // would name a folder in file names
        { "1.0/../x", std::nullopt },
        { "v1.2", std::nullopt },
        { "1.2 3", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(SoftwareVersionText(c.file), c.expected) << '"' << c.file << '"';
}

TEST(FirmwareVersion, OfferedWhenTheDevicesNumberIsSmaller)
{
    struct Case {
        int device; // the release number's hexadecimal digits read as decimal
        char const* server;
        bool offered;
    };
    Case const cases[] = {
        { 105, "106", true },   // release 0x0105 against 106
        { 105, "105", false },
        { 105, "104", false },
        { 210, "211\n", true }, // release 0x0210
        { 105, "0106", true },
        { -1, "106", false },   // no keyboard attached
        { 105, "", false },
        { 105, "1.06", false },
        { 105, "12345678901", false },
        { 105, "<html>error</html>", false },
        { 0, "9999999999", true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(IsNewerFirmware(c.device, c.server), c.offered) << c.device << " vs " << c.server;
}
