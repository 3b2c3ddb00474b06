// The udev rule built from config.xml: one hidraw line per USB id of the
// description file, granting access through the seat's "uaccess" tag and
// never through a file mode that would open the keyboard to every user.
#include "app/UsbIds.h"
#include "platform/PathText.h"

#include <test_support/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace Tessera;

namespace {

// Splits on '\n'. A last line without a newline is still returned, and a final newline adds no
// empty line.
std::vector<std::string> Lines(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A missing file gives an empty string, which the caller reports as not generated.
std::string ReadText(std::string const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every rule line as "vvvv:pppp", checking its shape on the way.
std::vector<std::string> RuleIds(std::string const& text)
{
    // Each line that is not empty or a comment must match this shape exactly, with four lowercase
    // hex digits per id. MODE and GROUP are refused even in comment lines, because they are
    // checked before comments are skipped.
    std::regex const rule(R"re(SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
                          R"re(ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
    std::vector<std::string> ids;
    for (auto const& line : Lines(text)) {
        EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
        EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, rule)) << "not a hidraw uaccess rule: " << line;
        // match holds three entries only after a full match, so a malformed line adds a failure
        // but no id.
        if (match.size() == 3)
            ids.push_back(match[1].str() + ":" + match[2].str());
    }
    return ids;
}

}

TEST(UdevRule, GeneratedFileHasOneUaccessLinePerUsbIdOfTheDescriptionFile)
{
    auto description = ReadDescriptionFile(FromNativePath((TestSupport::source_dir() / "data/config.xml").string()),
        nullptr, nullptr);
    ASSERT_TRUE(description.loaded);
    // The expected ids are the distinct vid:pid pairs of the description's connections, in
    // first-seen order, formatted by UsbIdHex.
    std::vector<std::string> expected;
    for (auto const& connection : description.connections) {
        std::string id = UsbIdHex(connection.vid) + ":" + UsbIdHex(connection.pid);
        if (std::find(expected.begin(), expected.end(), id) == expected.end())
            expected.push_back(id);
    }
    ASSERT_EQ(expected.size(), 5u) << "the shipped file names three keyboards with five connections";

    // The generated file must list the same ids in the same order and must equal, byte for byte,
    // the rule text built from the same description.
    std::string const generated = ReadText(TESSERA_UDEV_RULE_PATH);
    ASSERT_FALSE(generated.empty()) << TESSERA_UDEV_RULE_PATH << " was not generated";
    EXPECT_EQ(RuleIds(generated), expected);
    EXPECT_EQ(generated, UdevRuleText(UsbIdsOf(description)));
}

TEST(UdevRule, IdsAreWrittenAsFourHexDigitsOnceEachAndInvalidOnesDropped)
{
    struct Case {
        std::vector<UsbId> ids;
        std::vector<std::string> lines;
    };
    // Ids are padded to four lowercase hex digits (0x0a gives 000a). A repeated pair appears once,
    // in first-seen order. A zero vendor, a product above 0xFFFF, or a negative id drops that
    // line.
    std::vector<Case> const cases {
        { { { 0x3151, 0x4015 } }, { "3151:4015" } },
        { { { 0x0a, 0x0b } }, { "000a:000b" } },
        { { { 0x3151, 0x4015 }, { 0x3151, 0x4016 }, { 0x3151, 0x4015 } }, { "3151:4015", "3151:4016" } },
        { { { 0, 0x4015 }, { 0x3151, 0x10000 }, { -1, 2 } }, {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(RuleIds(UdevRuleText(c.ids)), c.lines);
}

TEST(UdevRule, ModaliasUsesUpperCaseHexAndMatchesEveryRelease)
{
    EXPECT_EQ(UsbModalias({ 0x3151, 0x4015 }), "usb:v3151p4015d*");
    EXPECT_EQ(UsbModalias({ 0xabcd, 0x00ef }), "usb:vABCDp00EFd*");
}
