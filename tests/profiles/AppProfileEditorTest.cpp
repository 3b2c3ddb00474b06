// The editor of a profile's applications over a real database: what Save
// stores, one default profile at a time, the switching setting, and the
// profile list and profile files of a database whose profiles carry rules.
#include "ProfileFileFixture.h"

#include "keys/ForbiddenNames.h"
#include "platform/MemorySettingsStore.h"
#include "profiles/AppProfiles.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileList.h"

#include <string>
#include <vector>

using namespace Tessera;

namespace {

// Fixture for the editor tests: each test starts from the base database with forbidden names
// filled and a profile list of three rows, and the tests below edit profiles 1, 2 and 3.
class AppProfileEditorTest : public ProfileDatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so m_db is ready before the names and the list use it; the
        // asserts stop any test whose starting database does not give the three rows.
        ProfileDatabaseTest::SetUp();
        FillForbiddenNames();
        ProfileList list(m_db, ProfileList::kLanguageEnglish, L"Profile");
        ASSERT_EQ(list.Fill(), 1);
        ASSERT_EQ(list.Rows().size(), 3u);
    }

    // Reads the rules back from the database through LoadAppRules, not from an editor, so it
    // returns only what a Save stored; a missing profile records a failure and returns empty
    // rules, which would otherwise compare equal to AppRules {}.
    AppRules RulesOf(int profile)
    {
        for (ProfileAppRules const& entry : LoadAppRules(m_db)) {
            if (entry.profile == profile)
                return entry.rules;
        }
        ADD_FAILURE() << "no profile " << profile;
        return {};
    }

    // In-memory settings that Save writes the switching setting to and AppSwitchingOn reads it
    // from.
    MemorySettingsStore m_settings;
};

TEST_F(AppProfileEditorTest, AddRemoveAndSaveStoreTheRulesAndTheSetting)
{
    AppProfileEditor editor(m_db, m_settings, 2);
    EXPECT_FALSE(editor.SwitchingOn());
    struct Add {
        std::wstring typed;
        AppProfileEditor::AddStatus status;
    };
    // Spaces around a name are trimmed (" Gimp " is stored as "Gimp"), the duplicate check ignores
    // case ("gimp" against "Gimp"), and empty text, a header-like line and a line break are
    // refused.
    std::vector<Add> const adds = {
        { L"  Gimp ", AppProfileEditor::AddStatus::Added },
        { L"gimp", AppProfileEditor::AddStatus::Duplicate },
        { L"", AppProfileEditor::AddStatus::Invalid },
        { L"#apps 1", AppProfileEditor::AddStatus::Invalid },
        { L"two\nlines", AppProfileEditor::AddStatus::Invalid },
        { L"navigator", AppProfileEditor::AddStatus::Added },
        { L"xedit", AppProfileEditor::AddStatus::Added },
    };
    for (Add const& add : adds)
        EXPECT_EQ(editor.Add(add.typed), add.status) << std::string(add.typed.begin(), add.typed.end());
    // Remove takes a position in the added list: after the adds it is Gimp, navigator, xedit, so
    // position 1 drops navigator; position 5 is past the end and returns false.
    EXPECT_TRUE(editor.Remove(1));
    EXPECT_FALSE(editor.Remove(5));
    editor.SetSwitching(true);
    EXPECT_EQ(RulesOf(2), AppRules {}) << "nothing is stored before Save";
    ASSERT_TRUE(editor.Save());
    // What Save stored: the trimmed Gimp and xedit in the order added, with the default flag off.
    EXPECT_EQ(RulesOf(2), (AppRules { { L"Gimp", L"xedit" }, false }));
    EXPECT_TRUE(AppSwitchingOn(m_settings));
    // A new editor on the same profile reads the switching setting back from m_settings.
    EXPECT_TRUE(AppProfileEditor(m_db, m_settings, 2).SwitchingOn());

    // Profile 3 is filled to kMaxApps names; the next Add reports Full rather than Added.
    AppProfileEditor full(m_db, m_settings, 3);
    for (std::size_t i = 0; i < AppRules::kMaxApps; ++i)
        ASSERT_EQ(full.Add(L"app" + std::to_wstring(i)), AppProfileEditor::AddStatus::Added);
    EXPECT_EQ(full.Add(L"one more"), AppProfileEditor::AddStatus::Full);
}

TEST_F(AppProfileEditorTest, OneDefaultProfileAtATimeAndItsRulesStay)
{
    AppProfileEditor first(m_db, m_settings, 1);
    ASSERT_EQ(first.Add(L"gimp"), AppProfileEditor::AddStatus::Added);
    first.SetDefault(true);
    ASSERT_TRUE(first.Save());
    AppProfileEditor second(m_db, m_settings, 3);
    second.SetDefault(true);
    // Saving profile 3 as default takes the default flag from profile 1 but leaves profile 1's
    // application list as it was.
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(RulesOf(1), (AppRules { { L"gimp" }, false }));
    EXPECT_EQ(RulesOf(3), (AppRules { {}, true }));
    // A window no rule names goes to the default profile 3; a gimp window matches profile 1's rule
    // instead.
    EXPECT_EQ(ProfileForWindow(LoadAppRules(m_db), { L"other", L"Other" }), 3);
    EXPECT_EQ(ProfileForWindow(LoadAppRules(m_db), { L"gimp", L"Gimp" }), 1);
}

TEST_F(AppProfileEditorTest, ProfilesWithRulesAreListedSelectedExportedAndImportedAsBefore)
{
    AppProfileEditor editor(m_db, m_settings, 2);
    ASSERT_EQ(editor.Add(L"gimp"), AppProfileEditor::AddStatus::Added);
    editor.SetDefault(true);
    ASSERT_TRUE(editor.Save());
    // A key on profile 2 so the exported file carries at least one key; SaveKeyMacroData returns a
    // positive value on success.
    KeyMacroData key;
    key.profile = 2;
    key.key_code = 0x29;
    key.macro_type = 2;
    key.macro_value = 58;
    key.macro_desc = L"F1";
    ASSERT_GT(m_db.SaveKeyMacroData(key), 0);

    // The list shows and selects it by its name.
    ProfileList list(m_db, ProfileList::kLanguageEnglish, L"Profile");
    list.Fill();
    // Profile 2 sits in row 1 and its text is the base name followed by its number.
    ASSERT_EQ(list.RowOf(2), 1);
    EXPECT_EQ(list.Rows()[1].text, L"Profile 2");
    // Select takes a row, returns that row's profile and makes it the database's active profile.
    EXPECT_EQ(list.Select(1), 2);
    EXPECT_EQ(m_db.GetActiveProfile(), 2);

    // A profile file carries the keys, not the rules: the imported profile
    // follows no application and is not a second default.
    std::wstring const file = Path("Copy.xml");
    ProfileFileResult exported = ExportProfile(m_db, 2, file);
    ASSERT_TRUE(exported.Succeeded()) << static_cast<int>(exported.problem);
    ProfileFileResult imported = ImportProfile(m_db, file);
    ASSERT_TRUE(imported.Succeeded()) << static_cast<int>(imported.problem);
    // The imported profile has no rules, while profile 2 keeps gimp and its default flag.
    EXPECT_EQ(RulesOf(imported.profileId), AppRules {});
    EXPECT_EQ(RulesOf(2), (AppRules { { L"gimp" }, true }));
    std::vector<KeyMacroData> keys;
    // The single key saved on profile 2 arrives with the imported profile.
    EXPECT_EQ(m_db.LoadProfileKeyMacroData(imported.profileId, keys), 1);
}

}
