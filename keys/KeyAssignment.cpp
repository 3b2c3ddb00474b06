/*
 * Rules and records for assigning functions to keys. KeyAssignment checks a selected key against
 * the Fn lock, the keys that cannot be assigned and the per-layer limits, counting records read
 * from DeviceDatabase; Save stores a record at the selection. The free functions build the
 * default, disabled and panel records and turn refusals into pairs of text numbers. They also
 * produce the tip and display name shown for a record, using the interface language only to rename
 * macros.
 */
#include "keys/KeyAssignment.h"

#include "keys/KeyCodes.h"
#include "keys/KeyFunction.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include <vector>

namespace Tessera {

namespace {

constexpr int kLanguageEnglish = 1033;
constexpr int kLanguageChinese = 2052;
constexpr std::wstring_view kEnglishMacroWord = L"Macro";
constexpr std::wstring_view kChineseMacroWord = L"\u5B8F";

// Types whose tip shows the record's description.
bool HasTip(int type)
{
    switch (type) {
    case FuncDisabled:
    case FuncKey:
    case FuncMacro:
    case FuncMouse:
    case FuncMultimedia:
    case FuncShortcut:
    case FuncLaunchProgram:
    case FuncOpenWebsite:
    case FuncTypeText:
    case FuncKeyHigh:
        return true;
    default:
        return false;
    }
}

}

RefusalMessage RefusalMessageOf(KeyRefusal refusal)
{
    switch (refusal) {
    case KeyRefusal::FnLocked: return { 205, 260 };
    case KeyRefusal::Unassignable: return { 366, 365 };
    case KeyRefusal::KeyLimit: return { 368, 367 };
    case KeyRefusal::MacroLimit: return { 364, 363 };
    case KeyRefusal::None: break;
    }
    // None gives { 0, 0 }, no message.
    return { 0, 0 };
}

std::wstring MacroDisplayName(std::wstring const& storedName, int language, std::wstring const& macroWord)
{
    // Only stored names that begin with the other language's macro word are renamed: with language
    // 2052, "Macro7" and macroWord W give W followed by "7". Interface languages other than these
    // two keep every name.
    std::wstring_view foreign;
    if (language == kLanguageChinese)
        foreign = kEnglishMacroWord;
    else if (language == kLanguageEnglish)
        foreign = kChineseMacroWord;
    if (foreign.empty() || std::wstring_view(storedName).substr(0, foreign.size()) != foreign)
        return storedName;
    return macroWord + storedName.substr(foreign.size());
}

std::optional<KeyTip> TipOf(KeyMacroData const& record, int language, std::wstring const& macroWord)
{
    // Types not listed in HasTip, such as the profile switch, get no tip.
    if (!HasTip(record.macro_type))
        return std::nullopt;
    KeyTip tip { KeyFunctionCategoryText(record.macro_type), record.macro_desc };
    // A disabled key shows only its category.
    if (record.macro_type == FuncDisabled)
        tip.description.clear();
    else if (record.macro_type == FuncMacro)
        tip.description = MacroDisplayName(record.macro_desc, language, macroWord);
    return tip;
}

KeyMacroData RestoreRecord()
{
    KeyMacroData record;
    // Only the type is set; the values and description keep their defaults.
    record.macro_type = FuncDefault;
    return record;
}

KeyMacroData DisableRecord(std::wstring const& disabledText)
{
    KeyMacroData record;
    record.macro_type = FuncDisabled;
    record.macro_value = 1;
    record.macro_desc = disabledText;
    return record;
}

KeyMacroData PanelRecord(int code, int value2, int value3, std::wstring const& name)
{
    KeyMacroData record;
    // Codes from KeyCode::HighValueFirst up are stored as FuncKeyHigh, lower ones as FuncKey.
    record.macro_type = code < KeyCode::HighValueFirst ? FuncKey : FuncKeyHigh;
    record.macro_value = code;
    record.macro_value2 = value2;
    record.macro_value3 = value3;
    record.macro_desc = name;
    return record;
}

KeyAssignment::KeyAssignment(DeviceDatabase& database, std::set<int> fnLocked)
    : m_database(database)
    , m_fnLocked(std::move(fnLocked))
{
}

bool KeyAssignment::IsUnassignable(int key) { return key == KeyCode::Fn || key == kKeypadZero; }

bool KeyAssignment::IsFnLocked(KeySelection const& at) const
{
    // Only layer 1 has Fn-locked keys; a key of 0 or below is never locked.
    return at.layer == 1 && at.key > 0 && m_fnLocked.contains(at.key);
}

KeyRefusal KeyAssignment::CheckPanelClick(KeySelection const& at) const
{
    // The checks run in this order, so an Fn-locked key reports FnLocked even when its layer is
    // also full.
    if (IsFnLocked(at))
        return KeyRefusal::FnLocked;
    if (IsUnassignable(at.key))
        return KeyRefusal::Unassignable;
    // Key-to-key records of both types count together; once the layer holds kMaxKeyAssignments of
    // them, another is refused.
    if (CountLayerRecords(at, FuncKey, FuncKeyHigh) >= kMaxKeyAssignments)
        return KeyRefusal::KeyLimit;
    return KeyRefusal::None;
}

KeyRefusal KeyAssignment::CheckMenuCommand(KeySelection const& at, int command) const
{
    if (IsFnLocked(at))
        return KeyRefusal::FnLocked;
    if (IsUnassignable(at.key))
        return KeyRefusal::Unassignable;
    // Only the commands that open the macro or shortcut dialog are limited, and macros and
    // shortcuts count together.
    bool const opensDialog = command == kKeyMenuMacro || command == kKeyMenuShortcut;
    if (opensDialog && CountLayerRecords(at, FuncMacro, FuncShortcut) >= kMaxMacroAssignments)
        return KeyRefusal::MacroLimit;
    return KeyRefusal::None;
}

int KeyAssignment::CountLayerRecords(KeySelection const& at, int type, int otherType) const
{
    std::vector<KeyMacroData> records;
    // The layer is read from the database again on every check.
    m_database.LoadLayerKeyMacroData(at.profile, at.layer, records);
    return static_cast<int>(std::count_if(records.begin(), records.end(),
        [&](KeyMacroData const& record) { return record.macro_type == type || record.macro_type == otherType; }));
}

int KeyAssignment::Save(KeySelection const& at, KeyMacroData record)
{
    // The selection overrides whatever profile, layer and key the record carried.
    record.profile = at.profile;
    record.fn_layer = at.layer;
    record.key_code = at.key;
    // A negative database result is returned as 0.
    return std::max(0, m_database.SaveKeyMacroData(record));
}

}
