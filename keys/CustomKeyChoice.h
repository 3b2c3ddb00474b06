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
    int value { 0 }; // macro_id, the shortcut number 1-15, or a profile id
    bool operator==(CustomKeyEntry const&) const = default;
};

// What the key-assignment dialog offers and stores, without its window. The
// dialog's mode fixes its first function type: 3 macros, 5 mouse buttons, any
// other shortcuts; the four functions the program carries out on the
// computer (launch a program, open a web address, type a text, switch
// profile) follow it. Window thread only.
class CustomKeyChoice {
public:
    static constexpr int kModeMacro = 3;
    static constexpr int kModeMouse = 5;
    static constexpr int kModeShortcut = 7;

    using TextSource = std::function<std::wstring(int number)>;

    // `texts` gives language texts; `language` is the interface language
    // (for the macro display names).
    CustomKeyChoice(DeviceDatabase& database, KeySelection at, int mode, int language, TextSource texts);

    // The type chosen now (the mode's type at first).
    int FunctionType() const { return m_type; }
    // The types of the type list, in order; the mode's type first.
    std::vector<int> FunctionTypes() const;
    // Chooses one of FunctionTypes(); false (nothing changes) for another.
    bool SetFunctionType(int type);
    // The text naming the chosen function type in its list.
    int TypeText() const { return TypeTextOf(m_type); }
    static int TypeTextOf(int type);
    // The dialog's title: the chosen type's name once another type than the
    // mode's is chosen; for the mode's type macro in mode 3, else shortcut.
    int TitleText() const;
    KeySelection const& Selection() const { return m_at; }

    // The value list of the chosen type: every stored macro by its display
    // name, the fifteen shortcuts, or the user's profiles; empty for the
    // types that take a typed value. Read again on every call.
    std::vector<CustomKeyEntry> Entries() const;
    // Whether the chosen type takes a program path, or a typed text.
    bool TakesProgram() const;
    bool TakesText() const;

    enum class ConfirmStatus {
        Saved,
        NoKeyEvents,
        NothingChosen,
        Failed,
        NoProgram,   // launch a program: none chosen
        NoAddress,   // open a web address: empty
        NoText,      // type a text: empty
        NoFreeKey,   // every F13-F24 code is in use in the profile
    };
    // Stores the record of `entry` for the key. A macro without any key
    // event is refused (nothing stored). For the profile switch, `entry` is
    // the chosen profile.
    [[nodiscard]] ConfirmStatus Confirm(CustomKeyEntry const& entry);
    // Stores a launch-a-program (`value` the program's path), open-address
    // or type-text function: a KeyOtherData row and the key's record with
    // the F13-F24 code the keyboard sends for it. Empty values are refused.
    [[nodiscard]] ConfirmStatus ConfirmTyped(std::wstring const& value);
    // The message text of a refusal; 0 for Saved and the silent ones.
    static int MessageTextOf(ConfirmStatus status);

private:
    ConfirmStatus SaveHostFunction(std::wstring const& desc, std::wstring const& param);
    // Stores the key's record of the chosen type.
    ConfirmStatus SaveRecord(int value, int value2, std::wstring const& desc);

    DeviceDatabase& m_database;
    KeySelection m_at;
    int m_modeType;
    int m_type;
    int m_language;
    TextSource m_texts;
};

}
