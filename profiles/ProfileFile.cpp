/*
 * Exports a stored profile to a profile file, imports a file as a new profile, and turns a
 * ProfileFileResult into the user's message. Export loads the profile's name and key functions,
 * collects the macros its macro keys play, builds the XML and saves it. Import names the profile
 * after the file and checks the whole file through ReadProfileFile. It then stores the profile,
 * its new macros and its keys in one database transaction, where StoreImport remaps file macro ids
 * to the ids the database hands out.
 */
#include "profiles/ProfileFile.h"

#include "config/LanguageFile.h"
#include "config/XmlDocument.h"
#include "profiles/ProfileFileReader.h"
#include "profiles/ProfileFileTexts.h"
#include "profiles/ProfileFileWriter.h"
#include "store/DeviceDatabase.h"

#include <map>

namespace Tessera {

namespace {

// The macro of every key that plays one, once per such key, as the Windows
// program writes them. A macro that no longer exists is written as an empty
// record (empty name, id 0, no steps).
std::vector<FileMacro> MacrosOfKeys(DeviceDatabase& database, std::vector<KeyMacroData> const& keys)
{
    std::vector<FileMacro> macros;
    for (KeyMacroData const& key : keys) {
        // Only macro keys contribute, and each adds its own record even when keys share a macro
        // id, giving one macroinfo per macro key.
        if (key.macro_type != kMacroKeyType)
            continue;
        FileMacro macro;
        // Steps are loaded only when the macro row was found; otherwise the cleared record still
        // keeps the count equal to the macro keys.
        if (database.GetMacroData(key.macro_value, macro.data))
            database.LoadMacroRecords(key.macro_value, macro.steps);
        else
            macro.data = {};
        macros.push_back(std::move(macro));
    }
    return macros;
}

bool IsExistingMacro(std::vector<MacroData> const& existing, MacroData const& macro)
{
    for (MacroData const& row : existing) {
        if (row.macro_id == macro.macro_id && row.name == macro.name)
            return true;
    }
    return false;
}

// Stores the file's contents as profile `name` (database lock and
// transaction held by the caller). Macros that match an existing macro by
// name and id are reused; the rest are created once per file id, and the
// keys that play them are pointed at the new ids.
bool StoreImport(DeviceDatabase& database, ProfileFileContents const& contents, std::wstring const& name, ProfileFileResult& result)
{
    std::vector<MacroData> existing;
    database.LoadMacroData(existing);
    std::map<int, int> newIds;
    for (FileMacro const& macro : contents.macros) {
        // Skips a macro whose id and name both match a stored row, and any later record of a file
        // id already created here.
        if (IsExistingMacro(existing, macro.data) || newIds.contains(macro.data.macro_id))
            continue;
        MacroData row = macro.data;
        row.link_count = 0;
        int id = database.InsertMacroWithSteps(row, macro.steps);
        if (id <= 0)
            return false;
        // For example, file id 7 inserted as 42 makes every macro key with macro_value 7 point at
        // 42.
        newIds[macro.data.macro_id] = id;
        ++result.createdMacros;
    }
    ProfileData profile;
    profile.name = name;
    result.profileId = database.AddProfile(profile);
    if (result.profileId <= 0)
        return false;
    for (KeyMacroData key : contents.keys) {
        // A function with both values 0 is the key's default: nothing is stored.
        if (key.macro_value == 0 && key.macro_value2 == 0)
            continue;
        key.profile = result.profileId;
        // A macro key whose id is not in newIds matched a stored macro by id and name, so its
        // value already names that macro.
        if (key.macro_type == kMacroKeyType) {
            if (auto mapped = newIds.find(key.macro_value); mapped != newIds.end())
                key.macro_value = mapped->second;
        }
        if (database.SaveKeyMacroData(key) <= 0)
            return false;
        ++result.keyItems;
    }
    return true;
}

}

int ProfileFileResult::MessageText() const
{
    switch (problem) {
    case ProfileFileProblem::None:
        return 0;
    case ProfileFileProblem::CannotRead:
        return kTextFileCannotRead;
    case ProfileFileProblem::TooLarge:
        return kTextFileTooLarge;
    case ProfileFileProblem::NotXml:
        return kTextFileNotXml;
    case ProfileFileProblem::UnsafeXml:
        return kTextFileUnsafeXml;
    case ProfileFileProblem::NotUtf8:
        return kTextFileNotUtf8;
    case ProfileFileProblem::NotProfile:
        return kTextFileNotProfile;
    case ProfileFileProblem::BadValue:
        return kTextFileBadValue;
    case ProfileFileProblem::BadName:
        return kTextFileBadName;
    case ProfileFileProblem::NoNameInFileName:
        return kTextFileNoName;
    case ProfileFileProblem::ProfileMissing:
        return kTextProfileMissing;
    case ProfileFileProblem::DatabaseFailed:
        return kTextImportNotStored;
    case ProfileFileProblem::CannotWrite:
        return kTextFileCannotWrite;
    }
    return 0;
}

std::wstring ProfileFileResult::Message() const
{
    int text = MessageText();
    if (text == 0)
        return {};
    std::wstring message = GetLangText(kDialogSection, text);
    // The untranslated detail goes on its own line after the translated text.
    if (!detail.empty())
        message += L"\n" + detail;
    return message;
}

std::wstring ProfileNameFromPath(std::wstring const& path)
{
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole string is used:
    // "/tmp/Work.v2.xml" and "Work.xml" give "Work", "README" gives empty.
    std::wstring file = path.substr(path.find_last_of(L'/') + 1);
    std::size_t dot = file.find(L'.');
    return dot == std::wstring::npos ? std::wstring() : file.substr(0, dot);
}

ProfileFileResult ExportProfile(DeviceDatabase& database, int profileId, std::wstring const& path, std::wstring const& name)
{
    ProfileFileContents contents;
    if (!database.GetProfileName(profileId, contents.name))
        return ProfileProblem(ProfileFileProblem::ProfileMissing, std::to_wstring(profileId));
    // The given name replaces the stored one only in the file; the database keeps its name.
    if (!name.empty())
        contents.name = name;
    database.LoadProfileKeyMacroData(profileId, contents.keys);
    contents.macros = MacrosOfKeys(database, contents.keys);
    XmlDocument xml;
    BuildProfileDocument(contents, xml);
    if (!xml.SaveFile(path))
        return ProfileProblem(ProfileFileProblem::CannotWrite, path);
    ProfileFileResult result;
    result.profileId = profileId;
    result.keyItems = static_cast<int>(contents.keys.size());
    return result;
}

ProfileFileResult ImportProfile(DeviceDatabase& database, std::wstring const& path, ProfileImportRules const& rules)
{
    std::wstring name = ProfileNameFromPath(path);
    if (name.empty())
        return ProfileProblem(ProfileFileProblem::NoNameInFileName, path.substr(path.find_last_of(L'/') + 1));
    // Checked before the file is read; the quoted name is cut to 40 characters.
    if (!IsAcceptableText(name, kMaxImportedNameLength))
        return ProfileProblem(ProfileFileProblem::BadName, name.substr(0, 40));
    ProfileFileContents contents;
    ProfileFileResult read = ReadProfileFile(path, rules, contents);
    if (!read.Succeeded())
        return read;
    ProfileFileResult result;
    bool stored = database.RunInTransaction([&] {
        // Cleared at the start so the counts and profile id come only from this run of
        // StoreImport.
        result = {};
        return StoreImport(database, contents, name, result);
    });
    // Any failure inside reports DatabaseFailed with no detail and drops the partial counts.
    if (!stored)
        return ProfileProblem(ProfileFileProblem::DatabaseFailed);
    return result;
}

}
