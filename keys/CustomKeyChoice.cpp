/*
 * Model behind the key-assignment dialog: the mode picks the first function type, and
 * SetFunctionType may switch between it and the four host-function types. Entries lists the values
 * for the chosen type, and Confirm or ConfirmTyped stores a KeyMacroData record for the selected
 * key through DeviceDatabase. Host functions also get a KeyOtherData row and an F13-F24 code from
 * ChooseHostKeyCode. Refusals come back as ConfirmStatus values, which MessageTextOf maps to text
 * numbers.
 */
#include "keys/CustomKeyChoice.h"

#include "keys/HostKeyCodes.h"
#include "keys/KeyFunction.h"
#include "keys/ShortcutTable.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include <cwctype>

namespace Tessera {

namespace {

// Text numbers looked up through the TextSource: type names first, then the refusal messages
// returned by MessageTextOf.
constexpr int kTextMacro = 206;
constexpr int kTextMouse = 207;
constexpr int kTextShortcut = 209;
constexpr int kTextLaunchProgram = 210;
constexpr int kTextOpenWebsite = 211;
constexpr int kTextTypeText = 212;
constexpr int kTextNoKeyEvents = 293;
constexpr int kTextSwitchProfile = 3400;
constexpr int kTextNoProgram = 3401;
constexpr int kTextNoAddress = 3402;
constexpr int kTextNoText = 3403;
constexpr int kTextNoFreeKey = 3404;

// The host-function types, offered after the mode's type in this order.
constexpr int kHostTypes[] = { FuncLaunchProgram, FuncOpenWebsite, FuncTypeText, FuncSwitchProfile };

// Mode 3 gives macros and mode 5 mouse buttons; every other mode, kModeShortcut included, gives
// shortcuts.
int TypeOfMode(int mode)
{
    switch (mode) {
    case CustomKeyChoice::kModeMacro: return FuncMacro;
    case CustomKeyChoice::kModeMouse: return FuncMouse;
    default: return FuncShortcut;
    }
}

std::wstring Trimmed(std::wstring const& text)
{
    // The reverse search stops at the first non-space character, so an all-space text gives begin
    // == end and an empty result; "  a b " gives "a b".
    auto const space = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    auto const begin = std::find_if_not(text.begin(), text.end(), space);
    auto const end = std::find_if_not(text.rbegin(), std::wstring::const_reverse_iterator(begin), space).base();
    return std::wstring(begin, end);
}

// The file name of a path: what follows its last '/'.
std::wstring FileNameOf(std::wstring const& path)
{
    // A path ending in '/' yields an empty name, which ConfirmTyped refuses.
    size_t const slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}

// m_type is initialised from m_modeType; this works because m_modeType is declared before it.
CustomKeyChoice::CustomKeyChoice(DeviceDatabase& database, KeySelection at, int mode, int language, TextSource texts)
    : m_database(database)
    , m_at(at)
    , m_modeType(TypeOfMode(mode))
    , m_type(m_modeType)
    , m_language(language)
    , m_texts(std::move(texts))
{
}

int CustomKeyChoice::TypeTextOf(int type)
{
    switch (type) {
    case FuncMacro: return kTextMacro;
    case FuncMouse: return kTextMouse;
    case FuncLaunchProgram: return kTextLaunchProgram;
    case FuncOpenWebsite: return kTextOpenWebsite;
    case FuncTypeText: return kTextTypeText;
    case FuncSwitchProfile: return kTextSwitchProfile;
    default: return kTextShortcut;
    }
}

int CustomKeyChoice::TitleText() const
{
    // Once another type is chosen, its own name becomes the title. For the mode's type only the
    // macro and shortcut texts are used, so mouse mode starts with the shortcut title.
    if (m_type != m_modeType)
        return TypeTextOf(m_type);
    return m_modeType == FuncMacro ? kTextMacro : kTextShortcut;
}

std::vector<int> CustomKeyChoice::FunctionTypes() const
{
    // Macro mode can therefore never switch to shortcuts or mouse, and the other modes cannot
    // switch to each other; only the host types are shared.
    std::vector<int> types { m_modeType };
    types.insert(types.end(), std::begin(kHostTypes), std::end(kHostTypes));
    return types;
}

bool CustomKeyChoice::SetFunctionType(int type)
{
    auto const types = FunctionTypes();
    // Refusing types outside the list keeps m_type among those that Confirm and ConfirmTyped
    // handle.
    if (std::find(types.begin(), types.end(), type) == types.end())
        return false;
    m_type = type;
    return true;
}

bool CustomKeyChoice::TakesProgram() const { return m_type == FuncLaunchProgram; }

bool CustomKeyChoice::TakesText() const { return m_type == FuncOpenWebsite || m_type == FuncTypeText; }

int CustomKeyChoice::MessageTextOf(ConfirmStatus status)
{
    switch (status) {
    case ConfirmStatus::NoKeyEvents: return kTextNoKeyEvents;
    case ConfirmStatus::NoProgram: return kTextNoProgram;
    case ConfirmStatus::NoAddress: return kTextNoAddress;
    case ConfirmStatus::NoText: return kTextNoText;
    case ConfirmStatus::NoFreeKey: return kTextNoFreeKey;
    // Saved, NothingChosen and Failed map to 0 and show no message.
    default: return 0;
    }
}

std::vector<CustomKeyEntry> CustomKeyChoice::Entries() const
{
    // Mouse and the three typed host types add nothing, leaving the list empty.
    std::vector<CustomKeyEntry> entries;
    if (m_type == FuncMacro) {
        std::vector<MacroData> macros;
        m_database.LoadMacroData(macros);
        // The translated macro word replaces a foreign prefix in stored names; see
        // MacroDisplayName.
        std::wstring const word = m_texts(kTextMacroWord);
        for (MacroData const& macro : macros)
            entries.push_back({ MacroDisplayName(macro.name, m_language, word), macro.macro_id });
    } else if (m_type == FuncShortcut) {
        for (Shortcut const& shortcut : ShortcutTable())
            entries.push_back({ m_texts(shortcut.nameText), shortcut.value });
    } else if (m_type == FuncSwitchProfile) {
        std::vector<ProfileData> profiles;
        m_database.LoadProfiles(profiles);
        for (ProfileData const& profile : profiles)
            entries.push_back({ profile.name, profile.profile });
    }
    return entries;
}

CustomKeyChoice::ConfirmStatus CustomKeyChoice::Confirm(CustomKeyEntry const& entry)
{
    // A value or key of 0 or below means nothing is chosen, either in the list or on the keyboard.
    if (entry.value <= 0 || m_at.key <= 0)
        return ConfirmStatus::NothingChosen;
    if (m_type == FuncSwitchProfile)
        return SaveHostFunction(entry.text, std::to_wstring(entry.value));
    // The other host types take typed values and must come through ConfirmTyped.
    if (IsHostFunctionType(m_type))
        return ConfirmStatus::NothingChosen;
    // A macro with no recorded key events is refused before anything is written.
    if (m_type == FuncMacro && m_database.CountMacroKeyRecords(entry.value) == 0)
        return ConfirmStatus::NoKeyEvents;
    // Macro, shortcut and mouse records carry the entry's value and no second value.
    return SaveRecord(entry.value, 0, entry.text);
}

CustomKeyChoice::ConfirmStatus CustomKeyChoice::ConfirmTyped(std::wstring const& value)
{
    switch (m_type) {
    case FuncLaunchProgram: {
        // " /opt/app/run " is stored with description "run" and parameter "/opt/app/run".
        std::wstring const path = Trimmed(value);
        if (path.empty() || FileNameOf(path).empty())
            return ConfirmStatus::NoProgram;
        return SaveHostFunction(FileNameOf(path), path);
    }
    case FuncOpenWebsite: {
        std::wstring const address = Trimmed(value);
        if (address.empty())
            return ConfirmStatus::NoAddress;
        return SaveHostFunction(address, {});
    }
    // Typed text is not trimmed, so leading and trailing spaces are kept; only a fully empty text
    // is refused.
    case FuncTypeText:
        if (value.empty())
            return ConfirmStatus::NoText;
        return SaveHostFunction(value, {});
    default:
        return ConfirmStatus::NothingChosen;
    }
}

CustomKeyChoice::ConfirmStatus CustomKeyChoice::SaveHostFunction(std::wstring const& desc, std::wstring const& param)
{
    // Checked here as well because ConfirmTyped reaches this without Confirm's key check.
    if (m_at.key <= 0)
        return ConfirmStatus::NothingChosen;
    std::vector<KeyMacroData> records;
    m_database.LoadProfileKeyMacroData(m_at.profile, records);
    // The code is chosen before the KeyOtherData row is added, so a profile whose F13-F24 codes
    // are all taken gets no new row. Records of both layers are read.
    auto const keyCode = ChooseHostKeyCode(records, m_at.layer, m_at.key);
    if (!keyCode)
        return ConfirmStatus::NoFreeKey;
    // The key's record gets this row in macro_value and the chosen code in macro_value2.
    int const otherId = m_database.AddKeyOtherData(desc, param, m_type);
    if (otherId <= 0)
        return ConfirmStatus::Failed;
    return SaveRecord(otherId, *keyCode, desc);
}

CustomKeyChoice::ConfirmStatus CustomKeyChoice::SaveRecord(int value, int value2, std::wstring const& desc)
{
    KeyMacroData record;
    record.profile = m_at.profile;
    record.fn_layer = m_at.layer;
    record.key_code = m_at.key;
    record.macro_type = m_type;
    record.macro_value = value;
    record.macro_value2 = value2;
    record.macro_desc = desc;
    // Only a positive result from SaveKeyMacroData counts as saved.
    return m_database.SaveKeyMacroData(record) > 0 ? ConfirmStatus::Saved : ConfirmStatus::Failed;
}

}
