#pragma once

#include <set>
#include <string>

namespace Tessera {

class DeviceDatabase;

// Why a profile file could not be written or imported.
enum class ProfileFileProblem {
    None,
    CannotRead,       // missing, not a regular file, unreadable
    TooLarge,         // larger than an XML document may be, or too many entries
    NotXml,           // not a well-formed document (cut short, two roots, ...)
    UnsafeXml,        // a document type declaration (entities) or nesting too deep
    NotUtf8,          // profile files are UTF-8
    NotProfile,       // no "profile" root
    BadValue,         // a number that is not one, or out of what the keyboard takes
    BadName,          // a name or text with control characters or too long
    NoNameInFileName, // the profile is named after the file name up to its first '.'
    ProfileMissing,   // export of a profile that does not exist
    DatabaseFailed,   // the import could not be stored; nothing was
    CannotWrite,      // the file could not be written; nothing was left behind
};

// The outcome of an export or import. `detail` names the element, attribute
// or value that was refused (not translated: it quotes the file).
struct [[nodiscard]] ProfileFileResult {
    ProfileFileProblem problem { ProfileFileProblem::None };
    std::wstring detail;
    int profileId { 0 };     // the exported or the new profile
    int createdMacros { 0 }; // macros an import added
    int keyItems { 0 };      // key functions written or stored

    bool Succeeded() const { return problem == ProfileFileProblem::None; }
    // The language text (section "KB.DIALOG") that tells the user what
    // happened; 0 on success.
    int MessageText() const;
    // That text in the current language, followed by the detail.
    std::wstring Message() const;
};

// What an import accepts beyond the file format.
struct ProfileImportRules {
    // The key codes of the keyboard in use; empty: any key code 1-255.
    std::set<int> keyCodes;
};

// Writes profile `profileId` with its key functions on both layers and the
// macros its keys play to `path` (replaced atomically: a failed write leaves
// the old file or none). `name` is the profile's name as the list shows it;
// empty: the stored name. Any thread; the database serialises itself.
ProfileFileResult ExportProfile(DeviceDatabase& database, int profileId, std::wstring const& path, std::wstring const& name = {});

// Adds the profile of the file at `path` as a new profile named after the
// file (its name up to the first '.'), with the macros its keys play: a macro
// whose name and id match an existing one is reused, any other is created
// (once per macro id of the file) and the keys are pointed at the new id.
// The whole file is checked before anything is stored, and everything is
// stored in one transaction: on any problem the database is unchanged.
ProfileFileResult ImportProfile(DeviceDatabase& database, std::wstring const& path, ProfileImportRules const& rules = {});

// The name an imported profile gets: the file name without its folder, cut
// before its first '.'; empty when there is no '.'.
std::wstring ProfileNameFromPath(std::wstring const& path);

}
