/*
 * Keeps the rows a profile list shows, each a display name and a profile id, in step with the
 * database. Fill reloads them, creating default profiles when none exist and making sure the
 * active profile is one of them. Add, Delete, Rename and Select change the database and the rows
 * together. Stored names that begin with the other language's profile word are shown with this
 * list's word instead.
 */
#include "profiles/ProfileList.h"

#include "keys/ForbiddenNames.h"
#include "store/DefaultData.h"
#include "store/DeviceDatabase.h"

#include <algorithm>

namespace Tessera {

namespace {

constexpr int kHighestNameNumber = 1000;

bool StartsWith(std::wstring const& text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && std::wstring_view(text).substr(0, prefix.size()) == prefix;
}

// Drops C0 and C1 controls, DEL, lone surrogate code units, U+FFFD, the byte order mark and the
// line and paragraph separators.
bool IsStorableCharacter(wchar_t c)
{
    auto const code = static_cast<std::uint32_t>(c);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return false;
    if (code >= 0xD800 && code <= 0xDFFF)
        return false;
    return code != 0xFFFD && code != 0xFEFF && code <= 0x10FFFF && code != 0x2028 && code != 0x2029;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\u3000' || c == L'\u00A0'; }

}

std::wstring CleanTypedName(std::wstring const& typed, std::size_t maxLength)
{
    std::wstring clean;
    // Unstorable characters go first, then plain, ideographic and no-break spaces are trimmed at
    // both ends: "  Game", a tab, "A  " becomes "GameA". An all-space text ends empty.
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(clean), IsStorableCharacter);
    auto first = std::find_if_not(clean.begin(), clean.end(), IsSpace);
    auto last = std::find_if_not(clean.rbegin(), clean.rend(), IsSpace).base();
    clean = first < last ? std::wstring(first, last) : std::wstring();
    // Trimmed again after the cut so no trailing space is left: "ab cdef" with maxLength 3 becomes
    // "ab".
    if (clean.size() > maxLength) {
        clean.resize(maxLength);
        clean.erase(std::find_if_not(clean.rbegin(), clean.rend(), IsSpace).base(), clean.end());
    }
    return clean;
}

ProfileList::ProfileList(DeviceDatabase& database, int language, std::wstring profileWord)
    : m_database(database)
    , m_language(language)
    , m_word(std::move(profileWord))
{
}

std::wstring ProfileList::DisplayName(std::wstring const& storedName) const
{
    // Names made under the other language begin with its word; the longer
    // Chinese word is looked for first.
    std::vector<std::wstring_view> foreign;
    if (m_language == kLanguageChinese)
        foreign = { kEnglishWord };
    else if (m_language == kLanguageEnglish)
        foreign = { kChineseWord, kChineseShortWord };
    for (std::wstring_view word : foreign) {
        if (StartsWith(storedName, word))
            return m_word + storedName.substr(word.size());
    }
    return storedName;
}

int ProfileList::Fill()
{
    m_rows.clear();
    std::vector<ProfileData> profiles;
    // When LoadProfiles returns 0, default profiles are created under this list's word and loaded
    // again.
    if (m_database.LoadProfiles(profiles) == 0) {
        CreateDefaultProfiles(m_database, m_word);
        m_database.LoadProfiles(profiles);
    }
    for (ProfileData const& profile : profiles)
        m_rows.push_back({ DisplayName(profile.name), profile.profile });
    if (m_rows.empty())
        return 0;
    int current = m_database.GetActiveProfile();
    // An active id of 0, or one not in the list, falls back to the first row, and that choice is
    // stored.
    if (current == 0 || RowOf(current) < 0) {
        current = m_rows.front().id;
        m_database.SetActiveProfile(current);
    }
    return current;
}

int ProfileList::RowOf(int profile) const
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [profile](ProfileRow const& row) { return row.id == profile; });
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

std::wstring ProfileList::NewProfileName() const
{
    // Picks the lowest free number against the shown names: with "W 1" and "W 3" shown, W being
    // the profile word, the result is "W 2".
    for (int number = 1; number <= kHighestNameNumber; ++number) {
        std::wstring name = m_word + L" " + std::to_wstring(number);
        if (std::none_of(m_rows.begin(), m_rows.end(), [&name](ProfileRow const& row) { return row.text == name; }))
            return name;
    }
    // Reached only when every number from 1 to 1000 is taken.
    return m_word + L" " + std::to_wstring(kHighestNameNumber + 1);
}

ProfileList::AddResult ProfileList::Add()
{
    if (m_rows.size() >= kMaxProfiles)
        return { AddStatus::Full, -1 };
    std::wstring name = NewProfileName();
    ProfileData profile;
    profile.name = name;
    int const id = m_database.AddProfile(profile);
    if (id <= 0)
        return { AddStatus::Failed, -1 };
    // The new row goes last and its index is returned.
    m_rows.push_back({ std::move(name), id });
    return { AddStatus::Added, static_cast<int>(m_rows.size()) - 1 };
}

ProfileList::DeleteResult ProfileList::Delete(int row)
{
    // The last remaining profile is never deleted, and an out-of-range row is refused.
    if (m_rows.size() <= 1 || row < 0 || row >= static_cast<int>(m_rows.size()))
        return { DeleteStatus::Refused, -1, 0 };
    if (!m_database.DeleteProfile(m_rows[static_cast<std::size_t>(row)].id))
        return { DeleteStatus::Failed, row, m_rows[static_cast<std::size_t>(row)].id };
    m_rows.erase(m_rows.begin() + row);
    // The next row takes the deleted one's place, or the new last row when the last was deleted:
    // deleting row 2 of 3 gives row 1, and deleting row 0 of 3 gives row 0.
    int const next = std::min(row, static_cast<int>(m_rows.size()) - 1);
    int const profile = m_rows[static_cast<std::size_t>(next)].id;
    return { DeleteStatus::Deleted, next, profile };
}

ProfileList::RenameResult ProfileList::Rename(int row, std::wstring const& typed)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return { RenameStatus::Failed, {} };
    ProfileRow& entry = m_rows[static_cast<std::size_t>(row)];
    std::wstring const name = CleanTypedName(typed, kMaxNameLength);
    // An empty or forbidden name is refused, and the row is reset to the stored name, which is
    // returned for display.
    if (name.empty() || ContainsForbiddenWord(name)) {
        std::wstring stored;
        if (m_database.GetProfileName(entry.id, stored))
            entry.text = DisplayName(stored);
        return { RenameStatus::Refused, entry.text };
    }
    // A failed write leaves the typed text shown until the next fill.
    entry.text = DisplayName(name);
    if (!m_database.RenameProfile(entry.id, name))
        return { RenameStatus::Failed, entry.text };
    return { RenameStatus::Renamed, entry.text };
}

int ProfileList::Select(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    int const id = m_rows[static_cast<std::size_t>(row)].id;
    // Stores the choice as the active profile; an out-of-range row returns 0 and changes nothing.
    m_database.SetActiveProfile(id);
    return id;
}

}
