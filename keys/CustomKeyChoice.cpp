#include "keys/CustomKeyChoice.h"

#include "keys/KeyFunction.h"
#include "keys/ShortcutTable.h"
#include "store/DeviceDatabase.h"

namespace Tessera {

namespace {

constexpr int kTextMacro = 206;
constexpr int kTextMouse = 207;
constexpr int kTextShortcut = 209;

int TypeOfMode(int mode)
{
    switch (mode) {
    case CustomKeyChoice::kModeMacro: return FuncMacro;
    case CustomKeyChoice::kModeMouse: return FuncMouse;
    default: return FuncShortcut;
    }
}

}

CustomKeyChoice::CustomKeyChoice(DeviceDatabase& database, KeySelection at, int mode, int language, TextSource texts)
    : m_database(database)
    , m_at(at)
    , m_type(TypeOfMode(mode))
    , m_language(language)
    , m_texts(std::move(texts))
{
}

int CustomKeyChoice::TypeText() const
{
    switch (m_type) {
    case FuncMacro: return kTextMacro;
    case FuncMouse: return kTextMouse;
    default: return kTextShortcut;
    }
}

int CustomKeyChoice::TitleText() const { return m_type == FuncMacro ? kTextMacro : kTextShortcut; }

std::vector<CustomKeyEntry> CustomKeyChoice::Entries() const
{
    std::vector<CustomKeyEntry> entries;
    if (m_type == FuncMacro) {
        std::vector<MacroData> macros;
        m_database.LoadMacroData(macros);
        std::wstring const word = m_texts(kTextMacroWord);
        for (MacroData const& macro : macros)
            entries.push_back({ MacroDisplayName(macro.name, m_language, word), macro.macro_id });
    } else if (m_type == FuncShortcut) {
        for (Shortcut const& shortcut : ShortcutTable())
            entries.push_back({ m_texts(shortcut.nameText), shortcut.value });
    }
    return entries;
}

CustomKeyChoice::ConfirmStatus CustomKeyChoice::Confirm(CustomKeyEntry const& entry)
{
    if (entry.value <= 0 || m_at.key <= 0)
        return ConfirmStatus::NothingChosen;
    if (m_type == FuncMacro && m_database.CountMacroKeyRecords(entry.value) == 0)
        return ConfirmStatus::NoKeyEvents;
    KeyMacroData record;
    record.profile = m_at.profile;
    record.fn_layer = m_at.layer;
    record.key_code = m_at.key;
    record.macro_type = m_type;
    record.macro_value = entry.value;
    record.macro_value2 = 0;
    record.macro_desc = entry.text;
    return m_database.SaveKeyMacroData(record) > 0 ? ConfirmStatus::Saved : ConfirmStatus::Failed;
}

}
