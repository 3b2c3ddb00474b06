/*
 * Checks exporting a profile to an XML file and importing it back, against real database files
 * opened by the fixture. ExportProfile writes the profile's key items followed by one macroinfo
 * block per macro-playing key, and ImportProfile reads such a file into a new profile. A macro is
 * reused when its id and name both match one already stored, and created otherwise. KeyFunctions
 * turns a profile's keys, with the macros they play expanded, into sorted text, so two profiles
 * can be compared regardless of row ids. Failure cases cover an unwritable target, a missing
 * profile and a store aborted by a trigger, and a last test checks that the dialog texts exist in
 * both language files.
 */
#include "ProfileFileFixture.h"

#include "profiles/ProfileFile.h"

#include <test_support/TempDir.h>

#include <algorithm>
#include <filesystem>

using namespace Tessera;

namespace {

// Builds a key row whose layout value equals its code and whose layout text is "K" plus the code,
// so Key(0, 4, ...) gives layout_desc "K4"; the caller sets the profile.
KeyMacroData Key(int layer, int code, int type, int value, std::wstring desc)
{
    KeyMacroData key;
    key.fn_layer = layer;
    key.key_code = code;
    key.layout_value = code;
    key.layout_desc = L"K" + std::to_wstring(code);
    key.macro_type = type;
    key.macro_value = value;
    key.macro_desc = std::move(desc);
    return key;
}

MacroRecord Step(int type, int value, int delay, std::wstring desc)
{
    MacroRecord step;
    step.type = type;
    step.value = value;
    step.delay_time = delay;
    step.desc = std::move(desc);
    return step;
}

// The fields a key function keeps across files: everything but its row id and profile.
std::vector<std::wstring> KeyFunctions(DeviceDatabase& db, int profile, bool withMacroIds = true)
{
    std::vector<KeyMacroData> keys;
    db.LoadProfileKeyMacroData(profile, keys);
    std::vector<std::wstring> out;
    for (auto const& k : keys) {
        std::wstring macro;
        // Type 3 keys name a macro by id in macro_value, so the macro's settings and every step
        // are appended to the line to compare content, not only the id.
        if (k.macro_type == 3) {
            MacroData data;
            db.GetMacroData(k.macro_value, data);
            std::vector<MacroRecord> steps;
            db.LoadMacroRecords(k.macro_value, steps);
            macro = L" plays " + data.name + L"/" + std::to_wstring(data.play_times) + L"/" + std::to_wstring(data.delay_type)
                + L"/" + std::to_wstring(data.delay_time);
            for (auto const& s : steps)
                macro += L" [" + s.desc + L"," + std::to_wstring(s.type) + L"," + std::to_wstring(s.value) + L","
                    + std::to_wstring(s.delay_time) + L"]";
        }
        // With withMacroIds false a macro key's id shows as "-", so profiles in two databases
        // compare equal when only the newly given macro ids differ; other types keep their value.
        std::wstring value = withMacroIds || k.macro_type != 3 ? std::to_wstring(k.macro_value) : L"-";
        out.push_back(std::to_wstring(k.fn_layer) + L"," + std::to_wstring(k.key_code) + L"," + std::to_wstring(k.layout_value)
            + L"," + k.layout_desc + L"," + std::to_wstring(k.macro_type) + L"," + value + L","
            + std::to_wstring(k.macro_value2) + L"," + std::to_wstring(k.macro_value3) + L"," + k.macro_desc + macro);
    }
    // Sorting makes the comparison independent of the order in which the database returns the
    // rows.
    std::sort(out.begin(), out.end());
    return out;
}

// A profile "Game" whose keys A and C play macro "Burst" and whose Fn-layer B is disabled.
class ProfileFileTest : public ProfileDatabaseTest {
protected:
    void SetUp() override
    {
        ProfileDatabaseTest::SetUp();
        // Adding "Other" first means "Game" is not the first profile stored.
        m_db.AddProfile(ProfileData { 0, L"Other", L"", 0, 0 });
        m_profile = m_db.AddProfile(ProfileData { 0, L"Game", L"", 0, 0 });
        MacroData burst;
        burst.name = L"Burst";
        burst.play_times = 2;
        burst.delay_type = 3;
        burst.delay_time = 15;
        // The second step's text holds <, >, & and double quotes, so the export's XML escaping is
        // exercised.
        m_macro = m_db.InsertMacroWithSteps(burst, { Step(2, 0x41, 20, L"A down"), Step(3, 0x41, 30, L"A <up> & \"x\"") });
        ASSERT_GT(m_macro, 0);
        // Keys 4 and 6 on layer 0 both play the same macro; key 5 on layer 1 gets type 1, value 1
        // and the text "Disabled".
        for (auto const& key : { Key(0, 4, 3, m_macro, L"Burst"), Key(1, 5, 1, 1, L"Disabled"), Key(0, 6, 3, m_macro, L"Burst") }) {
            KeyMacroData row = key;
            row.profile = m_profile;
            ASSERT_GT(m_db.SaveKeyMacroData(row), 0);
        }
    }

    int m_profile { 0 };
    int m_macro { 0 };
};

TEST_F(ProfileFileTest, ExportWritesTheSharedLayoutByteForByte)
{
    ProfileFileResult result = ExportProfile(m_db, m_profile, Path("Game.xml"));
    ASSERT_TRUE(result.Succeeded()) << result.MessageText();
    // Each macro-playing key yields its own macroinfo block, so the shared macro is written twice,
    // after all key items; every line ends in CR LF.
    std::string const macro = "<macroinfo name=\"Burst\" macro_id=\"" + std::to_string(m_macro)
        + "\" times=\"2\" type=\"3\" delaytime=\"15\">\r\n"
          "<macroitems>\r\n"
          "<item desc=\"A down\" type=\"2\" value=\"65\" delay_time=\"20\"/>\r\n"
          "<item desc=\"A &lt;up&gt; &amp; &quot;x&quot;\" type=\"3\" value=\"65\" delay_time=\"30\"/>\r\n"
          "</macroitems>\r\n"
          "</macroinfo>\r\n";
    std::string const expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<profile>\r\n"
                                 "<profileinfo name=\"Game\"/>\r\n"
                                 "<keyitems>\r\n"
                                 "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"4\" layout_desc=\"K4\" macro_type=\"3\" macro_value=\""
        + std::to_string(m_macro)
        + "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Burst\"/>\r\n"
          "<item fn_layer=\"1\" key_code=\"5\" layout_value=\"5\" layout_desc=\"K5\" macro_type=\"1\" macro_value=\"1\" "
          "macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Disabled\"/>\r\n"
          "<item fn_layer=\"0\" key_code=\"6\" layout_value=\"6\" layout_desc=\"K6\" macro_type=\"3\" macro_value=\""
        + std::to_string(m_macro)
        + "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Burst\"/>\r\n"
          "</keyitems>\r\n"
        + macro + macro + "</profile>\r\n";
    EXPECT_EQ(TestSupport::read_file(m_dir / "Game.xml"), expected);
}

TEST_F(ProfileFileTest, ExportUsesTheShownNameAndWritesDeletedMacrosEmpty)
{
    // The keys still hold the deleted macro's id; the export then writes a block with an empty
    // name, zeros and an empty macroitems element for it.
    ASSERT_TRUE(m_db.DeleteMacro(m_macro));
    // The optional fourth argument replaces the stored profile name in profileinfo.
    ASSERT_TRUE(ExportProfile(m_db, m_profile, Path("g.xml"), L"Shown").Succeeded());
    std::string text = TestSupport::read_file(m_dir / "g.xml");
    EXPECT_NE(text.find("<profileinfo name=\"Shown\"/>"), std::string::npos);
    EXPECT_NE(text.find("<macroinfo name=\"\" macro_id=\"0\" times=\"0\" type=\"0\" delaytime=\"0\">\r\n<macroitems/>"),
        std::string::npos)
        << text;
}

TEST_F(ProfileFileTest, ReimportOnTheSameDatabaseReusesTheMacros)
{
    // The file name "Night.Game.xml" makes the imported profile be named "Night", the part before
    // the first dot.
    ASSERT_TRUE(ExportProfile(m_db, m_profile, Path("Night.Game.xml")).Succeeded());
    std::vector<MacroData> before;
    m_db.LoadMacroData(before);

    ProfileFileResult result = ImportProfile(m_db, Path("Night.Game.xml"));
    ASSERT_TRUE(result.Succeeded()) << result.MessageText();

    std::vector<MacroData> after;
    m_db.LoadMacroData(after);
    // Importing into the database the file came from finds Burst by id and name, so no macro is
    // added and the key rows, macro ids included, equal the original's.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(result.createdMacros, 0);
    std::wstring name;
    ASSERT_TRUE(m_db.GetProfileName(result.profileId, name));
    EXPECT_EQ(name, L"Night");
    EXPECT_EQ(KeyFunctions(m_db, result.profileId), KeyFunctions(m_db, m_profile));
}

TEST_F(ProfileFileTest, ImportIntoAnotherDatabaseCreatesEachMacroOnceWithNewIds)
{
    ASSERT_TRUE(ExportProfile(m_db, m_profile, Path("Game.xml")).Succeeded());
    TestSupport::TempDir other;
    DeviceDatabase empty;
    ASSERT_TRUE(empty.OpenDatabase(other.path().wstring(), L"KB301"));
    // Ids taken by other macros there, so the imported one cannot keep its id.
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(empty.AddMacro(L"Local " + std::to_wstring(i)), 0);

    // Three local macros hold ids there, so the imported macro gets a new id; both macro keys must
    // point at that one new macro, which shows a macro written twice in the file is created once.
    ProfileFileResult result = ImportProfile(empty, Path("Game.xml"));
    ASSERT_TRUE(result.Succeeded()) << result.MessageText();

    EXPECT_EQ(result.createdMacros, 1);
    std::vector<MacroData> macros;
    empty.LoadMacroData(macros);
    ASSERT_EQ(macros.size(), 4u);
    EXPECT_NE(macros.back().macro_id, m_macro);
    EXPECT_EQ(KeyFunctions(empty, result.profileId, false), KeyFunctions(m_db, m_profile, false));
    std::vector<KeyMacroData> keys;
    empty.LoadProfileKeyMacroData(result.profileId, keys);
    for (auto const& key : keys) {
        if (key.macro_type == 3) {
            EXPECT_EQ(key.macro_value, macros.back().macro_id);
        }
    }
}

TEST_F(ProfileFileTest, AMacroWhoseNameDiffersIsCreatedEvenWithAMatchingId)
{
    ASSERT_TRUE(ExportProfile(m_db, m_profile, Path("Game.xml")).Succeeded());
    // The stored macro keeps the file's id but no longer its name, so import creates a fresh Burst
    // with the file's settings and steps instead of binding the keys to the renamed one.
    ASSERT_TRUE(m_db.RenameMacro(m_macro, L"Renamed"));
    ProfileFileResult result = ImportProfile(m_db, Path("Game.xml"));
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.createdMacros, 1);
    std::vector<std::wstring> keys = KeyFunctions(m_db, result.profileId);
    // After sorting, the first line is layer 0 key 4, which plays the macro.
    EXPECT_NE(keys.front().find(L"plays Burst/2/3/15 [A down,2,65,20]"), std::wstring::npos) << keys.front();
}

TEST_F(ProfileFileTest, AHandWrittenWindowsFileImports)
{
    std::string const file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<profile>\r\n"
                             "<profileinfo name=\"\xe9\x85\x8d\xe7\xbd\xae\xe6\x96\xb9\xe6\xa1\x88 2\"/>\r\n"
                             "<keyitems>\r\n"
                             "<item fn_layer=\"0\" key_code=\"41\" layout_value=\"41\" layout_desc=\"Esc\" macro_type=\"3\" "
                             "macro_value=\"77\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Hello\"/>\r\n"
                             "<item fn_layer=\"1\" key_code=\"58\" layout_value=\"58\" layout_desc=\"F1\" macro_type=\"4\" "
                             "macro_value=\"238\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"Play\"/>\r\n"
                             "<item fn_layer=\"0\" key_code=\"59\" layout_value=\"59\" layout_desc=\"F2\" macro_type=\"0\" "
                             "macro_value=\"0\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"\"/>\r\n"
                             "</keyitems>\r\n"
                             "<macroinfo name=\"Hello\" macro_id=\"77\" times=\"1\" type=\"1\" delaytime=\"10\">\r\n"
                             "<macroitems>\r\n"
                             "<item desc=\"H\" type=\"2\" value=\"72\" delay_time=\"40\"/>\r\n"
                             "<item desc=\"H\" type=\"3\" value=\"72\" delay_time=\"40\"/>\r\n"
                             "</macroitems>\r\n"
                             "</macroinfo>\r\n"
                             "</profile>\r\n";
    // The file carries a UTF-8 profile name, a type 4 key with no macroinfo, and a key of type 0
    // with empty text.
    m_dir.write("Windows.xml", file);
    ProfileFileResult result = ImportProfile(m_db, Path("Windows.xml"));
    ASSERT_TRUE(result.Succeeded()) << result.MessageText();
    EXPECT_EQ(result.keyItems, 2); // the default function of F2 is not stored
    std::vector<std::wstring> keys = KeyFunctions(m_db, result.profileId, false);
    ASSERT_EQ(keys.size(), 2u);
    // The "-" hides the new id given to macro 77; its settings and steps come from the file.
    EXPECT_EQ(keys[0], L"0,41,41,Esc,3,-,0,0,Hello plays Hello/1/1/10 [H,2,72,40] [H,3,72,40]");
    EXPECT_EQ(keys[1], L"1,58,58,F1,4,238,0,0,Play");
}

TEST_F(ProfileFileTest, AFailedStoreLeavesTheDatabaseUnchanged)
{
    ASSERT_TRUE(ExportProfile(m_db, m_profile, Path("Game.xml")).Succeeded());
    TestSupport::TempDir other;
    DeviceDatabase empty;
    ASSERT_TRUE(empty.OpenDatabase(other.path().wstring(), L"KB301"));
    std::string file = (other.path() / "db" / "KB301_data_v1.db").string();
    // The key rows are written last: by then the macro and the profile are in.
    ASSERT_TRUE(ExecOn(file, "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'full'); END;"));
    // The snapshot is taken after the trigger exists, to compare all four tables after the failed
    // import.
    std::vector<std::string> before = DumpTables(file);

    ProfileFileResult result = ImportProfile(empty, Path("Game.xml"));
    // The import must report DatabaseFailed and leave neither the macro nor the profile behind, so
    // its earlier writes are rolled back with the refused key rows.
    EXPECT_EQ(result.problem, ProfileFileProblem::DatabaseFailed);
    EXPECT_EQ(DumpTables(file), before);
    // The connection is usable afterwards: the failed transaction is gone.
    EXPECT_GT(empty.AddMacro(L"After"), 0);
    // One row more than before shows the later add was stored.
    EXPECT_EQ(DumpTables(file).size(), before.size() + 1);
}

TEST_F(ProfileFileTest, ExportToAPlaceThatCannotBeWrittenLeavesNoFile)
{
    m_dir.write("plain-file", "x");
    // A path below a plain file cannot be created, which gives CannotWrite and leaves the plain
    // file's content as it was.
    ProfileFileResult result = ExportProfile(m_db, m_profile, Path("plain-file/Game.xml"));
    EXPECT_EQ(result.problem, ProfileFileProblem::CannotWrite);
    EXPECT_EQ(TestSupport::read_file(m_dir / "plain-file"), "x");
    int entries = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2); // the database folder and the plain file
    // Profile id 999 is not stored, so export reports ProfileMissing and no file is created.
    EXPECT_EQ(ExportProfile(m_db, 999, Path("none.xml")).problem, ProfileFileProblem::ProfileMissing);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "none.xml"));
}

TEST(ProfileNameFromPath, IsTheFileNameUpToItsFirstDot)
{
    // Only the last path component counts, so the dot in "u.x" is ignored; a file name without a
    // dot, or one starting with a dot, gives an empty name.
    EXPECT_EQ(ProfileNameFromPath(L"/home/u/Night.Game.xml"), L"Night");
    EXPECT_EQ(ProfileNameFromPath(L"/home/u.x/Game"), L"");
    EXPECT_EQ(ProfileNameFromPath(L"Game.xml"), L"Game");
    EXPECT_EQ(ProfileNameFromPath(L"/tmp/.xml"), L"");
}

}

#include "config/LanguageFile.h"
#include "config/LanguageIni.h"
#include "profiles/ProfileFileTexts.h"

#include <test_support/Paths.h>

namespace {

TEST(ProfileFileTexts, EveryMessageAndTitleExistsInEnglishAndChinese)
{
    std::vector<int> numbers { kTextExportProfileTitle, kTextImportProfileTitle, kTextProfileFilter, kTextCustomKeyFilter,
        kTextExportFailedCaption, kTextImportFailedCaption };
    // Walks every problem value from CannotRead to CannotWrite as consecutive enum values and
    // collects each one's text number; zero would mean the problem has no message.
    for (int problem = static_cast<int>(ProfileFileProblem::CannotRead); problem <= static_cast<int>(ProfileFileProblem::CannotWrite);
         ++problem) {
        ProfileFileResult result;
        result.problem = static_cast<ProfileFileProblem>(problem);
        ASSERT_NE(result.MessageText(), 0) << problem;
        numbers.push_back(result.MessageText());
    }
    std::wstring folder = (TestSupport::source_dir() / "data").wstring() + L"/";
    // Each number must be a key of the dialog section in both language files, with text that is
    // non-empty and no longer than kMaxLanguageTextLength.
    for (int language : { kLanguageEnglish, kLanguageChineseSimplified }) {
        LanguageIni ini = LanguageIni::Parse(TestSupport::read_file(LanguageFilePath(folder, language)));
        for (int number : numbers) {
            auto text = ini.Find(kDialogSection, std::to_wstring(number));
            EXPECT_TRUE(text && !text->empty() && text->size() <= kMaxLanguageTextLength) << number << " in " << language;
        }
    }
}

}
