/*
 * Holds the plain helpers of the macro page (unique names, number parsing, name checks and
 * event-list editing) and MacroStore, which turns each change on the page into DeviceDatabase
 * calls. Events and stored records convert in both directions: ToRecords numbers the events in
 * list order, and LoadEvents rebuilds the list from the records in the order the database returns
 * them.
 */
#include "keys/MacroModel.h"

#include "keys/ForbiddenNames.h"
#include "store/DeviceDatabase.h"

#include <algorithm>
#include <cwctype>

namespace Tessera {

namespace {

constexpr int kMaxUniqueNameTries = 1000;

}

// Counting starts at 1, so the bare base is never returned. With "Macro 1" and "Macro 2" shown,
// the result is "Macro 3"; when all 1000 candidates are taken, "base 1000" is returned even though
// it is shown.
std::wstring UniqueMacroName(std::wstring const& base, std::vector<std::wstring> const& shown)
{
    std::wstring candidate;
    for (int n = 1; n <= kMaxUniqueNameTries; ++n) {
        candidate = base + L" " + std::to_wstring(n);
        if (std::find(shown.begin(), shown.end(), candidate) == shown.end())
            break;
    }
    return candidate;
}

// Leading whitespace and one sign are skipped, digits are read until the first other character,
// and the value saturates at 2147483647. For example, " 12ab" gives 12, "abc" gives 0, and
// "-99999999999" gives -2147483647.
int NumberFromText(std::wstring const& text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at]))
        ++at;
    bool negative = at < text.size() && text[at] == L'-';
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        ++at;
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > 0x7fffffffLL)
            value = 0x7fffffffLL;
    }
    return static_cast<int>(negative ? -value : value);
}

int PlayTimesFromText(std::wstring const& text)
{
    return std::clamp(NumberFromText(text), kMinPlayTimes, kMaxPlayTimes);
}

MacroNameCheck CheckMacroName(std::wstring const& name)
{
    // The forbidden-word check comes first, so a name that fails both checks reports
    // ForbiddenWord.
    if (ContainsForbiddenWord(name))
        return MacroNameCheck::ForbiddenWord;
    if (name.empty())
        return MacroNameCheck::Empty;
    return MacroNameCheck::Accepted;
}

int CountKeyEvents(std::vector<MacroEvent> const& events)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](MacroEvent const& event) {
        return event.type == kMacroEventPress || event.type == kMacroEventRelease;
    }));
}

int MoveEventUp(std::vector<MacroEvent>& events, int line)
{
    if (line <= 0 || line >= static_cast<int>(events.size()))
        return line;
    std::swap(events[line], events[line - 1]);
    return line - 1;
}

int MoveEventDown(std::vector<MacroEvent>& events, int line)
{
    if (line < 0 || line + 1 >= static_cast<int>(events.size()))
        return line;
    std::swap(events[line], events[line + 1]);
    return line + 1;
}

int DeleteEvent(std::vector<MacroEvent>& events, int line)
{
    if (line < 0 || line >= static_cast<int>(events.size()))
        return line;
    events.erase(events.begin() + line);
    return line < static_cast<int>(events.size()) ? line : static_cast<int>(events.size()) - 1;
}

std::vector<MacroRecord> ToRecords(int macroId, std::vector<MacroEvent> const& events)
{
    std::vector<MacroRecord> records;
    records.reserve(events.size());
    for (MacroEvent const& event : events) {
        MacroRecord& record = records.emplace_back();
        record.macro_id = macroId;
        // record_index is the event's 0-based position, read after emplace_back has grown the
        // vector.
        record.record_index = static_cast<int>(records.size()) - 1;
        record.type = event.type;
        record.value = event.value;
        record.delay_time = event.delay;
        record.desc = event.desc;
    }
    return records;
}

int MacroStore::Create(std::wstring const& name) { return m_database.AddMacro(name); }

int MacroStore::Copy(int sourceId, std::wstring const& name)
{
    MacroData data;
    // Nothing is added when the source macro cannot be read; the copy gets the new name and a
    // link_count of 0 rather than the source's.
    if (!m_database.GetMacroData(sourceId, data))
        return 0;
    data.name = name;
    data.link_count = 0;
    return Add(data, LoadEvents(sourceId));
}

bool MacroStore::Rename(int macroId, std::wstring const& name)
{
    // The key functions are renamed only after the macro's own rename succeeds.
    return m_database.RenameMacro(macroId, name) && m_database.RenameMacroInKeys(macroId, name);
}

// Ids of 0 or below are refused without a database call.
bool MacroStore::Delete(int macroId) { return macroId > 0 && m_database.DeleteMacro(macroId); }

bool MacroStore::SavePlayback(int macroId, int playTimes, DelayMode mode, int fixedDelay)
{
    MacroData data;
    data.macro_id = macroId;
    data.play_times = std::clamp(playTimes, kMinPlayTimes, kMaxPlayTimes);
    data.delay_type = static_cast<int>(mode);
    // Only Fixed mode keeps the caller's delay, clamped to 0-31000; every other mode stores 10 ms.
    // A play count of 150 is stored as 99.
    data.delay_time = mode == DelayMode::Fixed ? std::clamp(fixedDelay, 0, kMaxEventDelayMs) : kDefaultFixedDelayMs;
    return m_database.UpdateMacroPlayback(data);
}

bool MacroStore::StoreEvents(int macroId, std::vector<MacroEvent> const& events)
{
    return m_database.ReplaceMacroRecords(macroId, ToRecords(macroId, events));
}

std::vector<MacroEvent> MacroStore::LoadEvents(int macroId)
{
    std::vector<MacroRecord> records;
    m_database.LoadMacroRecords(macroId, records);
    std::vector<MacroEvent> events;
    events.reserve(records.size());
    for (MacroRecord const& record : records)
        events.push_back({ record.desc, record.type, record.value, record.delay_time });
    return events;
}

int MacroStore::Add(MacroData const& data, std::vector<MacroEvent> const& events)
{
    // The events are numbered with macro id 0 here.
    return m_database.AddMacroWithRecords(data, ToRecords(0, events));
}

}
