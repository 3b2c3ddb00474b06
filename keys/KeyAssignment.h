#pragma once

#include "store/Records.h"

#include <optional>
#include <set>
#include <string>

namespace Tessera {

class DeviceDatabase;

// The key whose function the user changes: profile, layer (0 base, 1 Fn)
// and key code (0 when no key is selected).
struct KeySelection {
    int profile { 0 };
    int layer { 0 };
    int key { 0 };
};

// Entries of the key menu (its notification carries them in lParam).
enum KeyMenuCommand : int {
    kKeyMenuRestore = 606,
    kKeyMenuDisable = 607,
    kKeyMenuMacro = 608,
    kKeyMenuShortcut = 609,
};

// Why an assignment is refused, each with the message box it shows.
enum class KeyRefusal {
    None,
    FnLocked,     // the layout locks the key on the Fn layer
    Unassignable, // Fn and the keypad 0 keep their function
    KeyLimit,     // the layer has its 200 key-to-key assignments
    MacroLimit,   // the layer has its 200 macro and shortcut assignments
};
struct RefusalMessage {
    int titleText;
    int messageText;
};
RefusalMessage RefusalMessageOf(KeyRefusal refusal);

// A key's tip on the keyboard picture: the category (a language text) and
// the description shown below it.
struct KeyTip {
    int categoryText { 0 };
    std::wstring description;
};

// The language text of the word for macro.
constexpr int kTextMacroWord = 331;

// The name shown for a stored macro name: the word for macro of the
// interface language replaces the other language's word at the start.
// `macroWord` is that word in the interface language.
std::wstring MacroDisplayName(std::wstring const& storedName, int language, std::wstring const& macroWord);

// The tip of a key with `record`; none for types without a category
// (type 11, the profile switch, among them).
std::optional<KeyTip> TipOf(KeyMacroData const& record, int language, std::wstring const& macroWord);

// Records of the key page's three kinds of change.
KeyMacroData RestoreRecord();
KeyMacroData DisableRecord(std::wstring const& disabledText);
// The record of a panel item: a key (below 500) or a high key value.
KeyMacroData PanelRecord(int code, int value2, int value3, std::wstring const& name);

// The rules of assigning functions to keys, over the model's database. The
// key page asks it before every change and stores through it; it touches
// neither window nor keyboard. Window thread only.
class KeyAssignment {
public:
    static constexpr int kMaxKeyAssignments = 200;
    static constexpr int kMaxMacroAssignments = 200;
    static constexpr int kKeypadZero = 98;

    // `fnLocked`: the keys the layout locks on the Fn layer.
    KeyAssignment(DeviceDatabase& database, std::set<int> fnLocked);

    static bool IsUnassignable(int key);
    bool IsFnLocked(KeySelection const& at) const;

    // Checks, in this order: Fn lock, Fn or keypad 0, the 200 key assignments.
    KeyRefusal CheckPanelClick(KeySelection const& at) const;
    // Checks the Fn lock, and for macro and shortcut the 200 assignments.
    KeyRefusal CheckMenuCommand(KeySelection const& at, int command) const;

    // Records of the layer with one of the two types.
    int CountLayerRecords(KeySelection const& at, int type, int otherType) const;

    // Stores `record` for the selected key; returns the row id, or 0 when
    // the key is back to its own function (or nothing could be stored).
    [[nodiscard]] int Save(KeySelection const& at, KeyMacroData record);

private:
    DeviceDatabase& m_database;
    std::set<int> m_fnLocked;
};

}
