#pragma once

#include "keys/KeyAssignment.h"

#include <functional>
#include <string>
#include <vector>

namespace Tessera {

class DeviceDatabase;

// One entry of the key-assignment dialog's value list.
struct CustomKeyEntry {
    std::wstring text;
    int value { 0 }; // macro_id, or the shortcut number 1-15
    bool operator==(CustomKeyEntry const&) const = default;
};

// What the key-assignment dialog offers and stores, without its window. The
// dialog's mode fixes its one function type: 3 macros, 5 mouse buttons, any
// other shortcuts. Window thread only.
class CustomKeyChoice {
public:
    static constexpr int kModeMacro = 3;
    static constexpr int kModeMouse = 5;
    static constexpr int kModeShortcut = 7;

    using TextSource = std::function<std::wstring(int number)>;

    // `texts` gives language texts; `language` is the interface language
    // (for the macro display names).
    CustomKeyChoice(DeviceDatabase& database, KeySelection at, int mode, int language, TextSource texts);

    int FunctionType() const { return m_type; }
    // The text naming the function type in its list.
    int TypeText() const;
    // The dialog's title: macro in mode 3, else shortcut.
    int TitleText() const;
    KeySelection const& Selection() const { return m_at; }

    // The value list: every stored macro by its display name, or the fifteen
    // shortcuts. Read again on every call.
    std::vector<CustomKeyEntry> Entries() const;

    enum class ConfirmStatus { Saved, NoKeyEvents, NothingChosen, Failed };
    // Stores the record of `entry` for the key. A macro without any key
    // event is refused (nothing stored).
    [[nodiscard]] ConfirmStatus Confirm(CustomKeyEntry const& entry);

private:
    DeviceDatabase& m_database;
    KeySelection m_at;
    int m_type;
    int m_language;
    TextSource m_texts;
};

}
