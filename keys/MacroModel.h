#pragma once

#include "store/Records.h"

#include <string>
#include <vector>

namespace Tessera {

class DeviceDatabase;

// Event types of a macro's records.
inline constexpr int kMacroEventPause = 1; // not a key event: not counted, not sent
inline constexpr int kMacroEventPress = 2;
inline constexpr int kMacroEventRelease = 3;

// Playback and recording settings of a macro.
inline constexpr int kMinPlayTimes = 1;
inline constexpr int kMaxPlayTimes = 99;
inline constexpr int kMaxEventDelayMs = 31000;
inline constexpr int kDefaultFixedDelayMs = 10;
enum class DelayMode : int { Measured = 1, None = 2, Fixed = 3 };

// One line of the event list: the key's name, press or release, the
// virtual-key code and the delay after it.
struct MacroEvent {
    std::wstring desc;
    int type { kMacroEventPress };
    int value { 0 };
    int delay { 0 };
    bool operator==(MacroEvent const&) const = default;
};

// A name built from `base` that no entry of `shown` carries: "base 1",
// "base 2", ...; after 1000 tries the candidate of 1000.
std::wstring UniqueMacroName(std::wstring const& base, std::vector<std::wstring> const& shown);

// The play count an edit's text stands for, clamped to 1-99 (text that is
// no number counts as 0 and becomes 1).
int PlayTimesFromText(std::wstring const& text);
// The leading decimal number of a text (0 when there is none), as the
// numeric fields read their value.
int NumberFromText(std::wstring const& text);

// Why a new macro name is refused.
enum class MacroNameCheck { Accepted, ForbiddenWord, Empty };
MacroNameCheck CheckMacroName(std::wstring const& name);

// The key events of a list (press and release lines).
int CountKeyEvents(std::vector<MacroEvent> const& events);

// Event list editing; each returns the line selected afterwards (-1: none),
// and leaves the list unchanged where there is nothing to do.
int MoveEventUp(std::vector<MacroEvent>& events, int line);
int MoveEventDown(std::vector<MacroEvent>& events, int line);
int DeleteEvent(std::vector<MacroEvent>& events, int line);

// The macros of the database as the macro page changes them. Window thread.
class MacroStore {
public:
    explicit MacroStore(DeviceDatabase& database)
        : m_database(database)
    {
    }

    // A new macro (play once, measured delays); its id, or <= 0 on failure.
    [[nodiscard]] int Create(std::wstring const& name);
    // A new macro with the playback settings and events of `sourceId`; its
    // id, or <= 0 when nothing was added.
    [[nodiscard]] int Copy(int sourceId, std::wstring const& name);
    // Renames the macro and the key functions that run it.
    [[nodiscard]] bool Rename(int macroId, std::wstring const& name);
    // Removes the macro and its events (key functions are task 7's work).
    [[nodiscard]] bool Delete(int macroId);
    [[nodiscard]] bool SavePlayback(int macroId, int playTimes, DelayMode mode, int fixedDelay);
    // Replaces the macro's events with `events` in list order.
    [[nodiscard]] bool StoreEvents(int macroId, std::vector<MacroEvent> const& events);
    std::vector<MacroEvent> LoadEvents(int macroId);
    // A macro with its events, added in one transaction; its id or <= 0.
    [[nodiscard]] int Add(MacroData const& data, std::vector<MacroEvent> const& events);

private:
    DeviceDatabase& m_database;
};

std::vector<MacroRecord> ToRecords(int macroId, std::vector<MacroEvent> const& events);

}
