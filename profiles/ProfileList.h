#pragma once

#include <string>
#include <vector>

namespace Tessera {

class DeviceDatabase;

// One row of the profile list: the text shown and the profile id.
struct ProfileRow {
    std::wstring text;
    int id { 0 };
    bool operator==(ProfileRow const&) const = default;
};

// The rules of the profile list, over the model's database: what the list
// shows, which profile is current, and what add, delete, rename and select
// store. The page keeps the rows this class hands out in its list control;
// nothing here touches a window or the keyboard. Window thread only.
class ProfileList {
public:
    static constexpr int kMaxProfiles = 200;
    // Names the user types are cut to this many characters.
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr int kLanguageEnglish = 1033;
    static constexpr int kLanguageChinese = 2052;
    // The stored names of profiles begin with one of these words; the list
    // shows the word of the interface language instead.
    static constexpr wchar_t kEnglishWord[] = L"Profile";
    static constexpr wchar_t kChineseWord[] = L"\u914D\u7F6E\u65B9\u6848";
    // The shorter word the Chinese texts use for profile today.
    static constexpr wchar_t kChineseShortWord[] = L"\u914D\u7F6E";

    // `profileWord` is the word for profile in the interface language
    // `language` (1033, 2052 or another).
    ProfileList(DeviceDatabase& database, int language, std::wstring profileWord);

    // The text shown for a stored name.
    std::wstring DisplayName(std::wstring const& storedName) const;

    // Reads the rows (a database without profiles gets the three defaults)
    // and decides the current profile: the active one, else row 0, which is
    // then made active. Returns the current profile id (0 without rows).
    int Fill();
    std::vector<ProfileRow> const& Rows() const { return m_rows; }
    int RowOf(int profile) const;

    // The first free "<word> N" among the shown texts (N up to 1000).
    std::wstring NewProfileName() const;

    enum class AddStatus { Added, Full, Failed };
    struct AddResult {
        AddStatus status;
        int row { -1 };
    };
    // Adds a profile under NewProfileName; it becomes the last row.
    [[nodiscard]] AddResult Add();

    enum class DeleteStatus { Deleted, Refused, Failed };
    struct DeleteResult {
        DeleteStatus status;
        // The row selected afterwards and its profile, which becomes current.
        int row { -1 };
        int profile { 0 };
    };
    // Deletes the profile of `row`. Refused with one row or fewer or no
    // valid row. Afterwards the row that moved into the deleted row's place
    // is selected, or the new last row when the last one was deleted.
    [[nodiscard]] DeleteResult Delete(int row);

    enum class RenameStatus { Renamed, Refused, Failed };
    struct RenameResult {
        RenameStatus status;
        // The text the row shows afterwards: the stored name on refusal.
        std::wstring text;
    };
    // Stores `typed` (cleaned: control characters and invalid code points
    // removed, surrounding spaces trimmed, cut to kMaxNameLength) as the
    // name of the profile of `row`. Empty text or a forbidden word is
    // refused and the row gets its stored name back.
    [[nodiscard]] RenameResult Rename(int row, std::wstring const& typed);

    // Makes the profile of `row` the active one; its id, 0 for no valid row.
    int Select(int row);

private:
    DeviceDatabase& m_database;
    int m_language;
    std::wstring m_word;
    std::vector<ProfileRow> m_rows;
};

// The text the user typed, made fit to store as a name: without control
// characters, lone surrogates and replacement characters, trimmed, at most
// `maxLength` characters.
std::wstring CleanTypedName(std::wstring const& typed, std::size_t maxLength);

}
