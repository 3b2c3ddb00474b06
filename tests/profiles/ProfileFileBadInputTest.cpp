/*
 * Tests that ImportProfile refuses crafted profile files with a specific ProfileFileProblem and a
 * message while leaving every database row as it was. Small builders assemble the XML from a
 * shared head, key items and one macro, and BadFiles lists each case with the file name to write
 * and the problem expected. Each case runs as its own parameterised test. Separate tests cover
 * import rules that restrict key codes, and files that cannot be read or a closed database.
 */
#include "ProfileFileFixture.h"

#include "profiles/ProfileFile.h"

#include <test_support/TempDir.h>

#include <filesystem>

using namespace Tessera;

namespace {

// The XML declaration, the opening profile tag and its info element; every builder closes the
// profile itself.
std::string const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<profileinfo name=\"P\"/>\r\n";

// One key item whose layer, key code, function type and description are chosen by the case; the
// other attributes are fixed.
std::string KeyItem(std::string const& layer, std::string const& code, std::string const& type, std::string const& desc = "x")
{
    return "<item fn_layer=\"" + layer + "\" key_code=\"" + code + "\" layout_value=\"4\" layout_desc=\"A\" macro_type=\"" + type
        + "\" macro_value=\"9\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"" + desc + "\"/>\r\n";
}

std::string WithKeys(std::string const& items) { return kHead + "<keyitems>\r\n" + items + "</keyitems>\r\n</profile>\r\n"; }

// A file with one sound key item plus a macro of one step, where only the macro's name and the
// step's type vary.
std::string WithMacro(std::string const& name, std::string const& stepType)
{
    return kHead + "<keyitems>\r\n" + KeyItem("0", "4", "3") + "</keyitems>\r\n<macroinfo name=\"" + name
        + "\" macro_id=\"9\" times=\"1\" type=\"1\" delaytime=\"10\">\r\n<macroitems>\r\n<item desc=\"A\" type=\"" + stepType
        + "\" value=\"65\" delay_time=\"10\"/>\r\n</macroitems>\r\n</macroinfo>\r\n</profile>\r\n";
}

std::string Repeat(std::string const& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A little-endian byte order mark, then each character followed by a zero byte; this is correct
// UTF-16 only for ASCII input.
std::string Utf16(std::string const& ascii)
{
    std::string out = "\xff\xfe";
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

struct BadFile {
    char const* what;
    std::string fileName;
    std::string contents;
    ProfileFileProblem problem;
};

std::vector<BadFile> BadFiles()
{
    // A valid one-key file; the cut-short and two-root cases are built from it, and the file-name
    // cases use it so that only the name is wrong.
    std::string const good = WithKeys(KeyItem("0", "4", "1"));
    // Nested entities: c is ten b's, b is ten a's, and a is ten characters, so c expands to 1,000
    // characters; the case is still expected as UnsafeXml.
    std::string const laughs = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE profile [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\r\n"
                               "<profile><profileinfo name=\"&c;\"/></profile>\r\n";
    // An entity declared with SYSTEM names an outside file; the expected problem is UnsafeXml.
    std::string const external = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE profile [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\r\n"
                                 "<profile><profileinfo name=\"&x;\"/></profile>\r\n";
    // Number cases: key code 0 and 300 are out of range, layer 2 is refused while 0 is accepted,
    // function type 13 is unknown while 1 and 3 pass, "0x04" is not decimal, and 99999999999 does
    // not fit an int. Tab (&#9;) and line break (&#10;) character references, and a
    // 5,000-character name, give BadName.
    return {
        { "cut short", "Cut.xml", good.substr(0, good.size() / 2), ProfileFileProblem::NotXml },
        { "not XML", "Text.xml", "name=Game\nkeys=1,2,3\n", ProfileFileProblem::NotXml },
        { "empty", "Empty.xml", "", ProfileFileProblem::NotXml },
        { "UTF-16", "Wide.xml", Utf16("<?xml version=\"1.0\"?><profile/>"), ProfileFileProblem::NotUtf8 },
        { "two roots", "Two.xml", good + "<profile/>", ProfileFileProblem::NotXml },
        { "another root", "Macro.xml", "<macro><macroinfo name=\"m\"/></macro>", ProfileFileProblem::NotProfile },
        { "deeply nested", "Deep.xml", kHead + Repeat("<keyitems>", 5000) + Repeat("</keyitems>", 5000) + "</profile>",
            ProfileFileProblem::UnsafeXml },
        { "billion laughs", "Laughs.xml", laughs, ProfileFileProblem::UnsafeXml },
        { "external entity", "External.xml", external, ProfileFileProblem::UnsafeXml },
        { "100,000 key items", "Many.xml", WithKeys(Repeat(KeyItem("0", "4", "1"), 100000)), ProfileFileProblem::TooLarge },
        { "key code above 255", "Code.xml", WithKeys(KeyItem("0", "300", "1")), ProfileFileProblem::BadValue },
        { "key code 0", "Zero.xml", WithKeys(KeyItem("0", "0", "1")), ProfileFileProblem::BadValue },
        { "layer 2", "Layer.xml", WithKeys(KeyItem("2", "4", "1")), ProfileFileProblem::BadValue },
        { "unknown function type", "Type.xml", WithKeys(KeyItem("0", "4", "13")), ProfileFileProblem::BadValue },
        { "a number that is not one", "Hex.xml", WithKeys(KeyItem("0", "0x04", "1")), ProfileFileProblem::BadValue },
        { "a number past int", "Huge.xml", WithKeys(KeyItem("0", "4", "99999999999")), ProfileFileProblem::BadValue },
        { "macro step of unknown type", "Step.xml", WithMacro("m", "9"), ProfileFileProblem::BadValue },
        { "name with a control character", "Ctl.xml", WithMacro("a&#9;b", "2"), ProfileFileProblem::BadName },
        { "5,000-character name", "Long.xml", WithMacro(std::string(5000, 'n'), "2"), ProfileFileProblem::BadName },
        { "description with a line break", "Desc.xml", WithKeys(KeyItem("0", "4", "1", "a&#10;b")), ProfileFileProblem::BadName },
        { "file name without a dot", "NoDot", good, ProfileFileProblem::NoNameInFileName },
        { "file name that starts with its dot", ".xml", good, ProfileFileProblem::NoNameInFileName },
    };
}

// Combines the database fixture with a BadFile parameter; each entry of BadFiles becomes one test.
class ProfileFileBadInput : public ProfileDatabaseTest, public ::testing::WithParamInterface<BadFile> { };

TEST_P(ProfileFileBadInput, IsRefusedWithAMessageAndChangesNothing)
{
    BadFile const& bad = GetParam();
    // A macro and a profile named Mine already exist, so the row check shows that existing data is
    // kept, not just that an empty database stays empty.
    MacroData macro;
    macro.name = L"m";
    macro.macro_id = 9;
    ASSERT_GT(m_db.InsertMacroWithSteps(macro, {}), 0);
    m_db.AddProfile(ProfileData { 0, L"Mine", L"", 0, 0 });
    std::vector<std::string> before = Rows();
    m_dir.write(bad.fileName, bad.contents);

    ProfileFileResult result = ImportProfile(m_db, Path(bad.fileName));

    EXPECT_EQ(result.problem, bad.problem) << bad.what << ": " << std::string(result.detail.begin(), result.detail.end());
    // Each refusal also maps to a nonzero message.
    EXPECT_NE(result.MessageText(), 0);
    // No partly imported row may remain.
    EXPECT_EQ(Rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileFileBadInput, ::testing::ValuesIn(BadFiles()));

TEST_F(ProfileDatabaseTest, KeyCodesOutsideTheKeyboardAreRefused)
{
    m_dir.write("Game.xml", WithKeys(KeyItem("0", "4", "1") + KeyItem("0", "200", "1")));
    ProfileImportRules rules;
    // Only key codes 4, 5 and 6 are allowed, so the item with code 200 refuses the whole file and
    // no rows are added; once 200 is allowed, the same file imports.
    rules.keyCodes = { 4, 5, 6 };
    EXPECT_EQ(ImportProfile(m_db, Path("Game.xml"), rules).problem, ProfileFileProblem::BadValue);
    EXPECT_TRUE(Rows().empty());
    rules.keyCodes.insert(200);
    EXPECT_TRUE(ImportProfile(m_db, Path("Game.xml"), rules).Succeeded());
}

TEST_F(ProfileDatabaseTest, AMissingFileOrAClosedDatabaseIsReported)
{
    // A missing file and a folder with the file's name both give CannotRead; a valid file after
    // CloseDatabase gives DatabaseFailed.
    EXPECT_EQ(ImportProfile(m_db, Path("Missing.xml")).problem, ProfileFileProblem::CannotRead);
    std::filesystem::create_directories(m_dir / "Folder.xml");
    EXPECT_EQ(ImportProfile(m_db, Path("Folder.xml")).problem, ProfileFileProblem::CannotRead);
    m_dir.write("Game.xml", WithKeys(KeyItem("0", "4", "1")));
    m_db.CloseDatabase();
    EXPECT_EQ(ImportProfile(m_db, Path("Game.xml")).problem, ProfileFileProblem::DatabaseFailed);
}

}
