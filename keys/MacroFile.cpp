/*
 * Reads and writes the XML form of one macro. ReadMacroFile checks the file step by step (a
 * one-byte read probe, XML parsing, the UTF-8 encoding, the macro root, the settings, then each
 * event) and stops at the first problem, so `content` is filled only when every check passes.
 * MacroFileText builds the same layout from a macro's settings and event list, and WriteMacroFile
 * parses that text again before saving it.
 */
#include "keys/MacroFile.h"

#include "config/XmlDocument.h"
#include "platform/PathText.h"

#include <algorithm>
#include <fstream>

namespace Tessera {

namespace {

constexpr wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Opening and reading one byte tells a readable file apart from a missing or unreadable one; an
// empty file counts as readable, because hitting end of file is not a failure here.
bool CanRead(std::wstring const& path)
{
    std::ifstream file(ToNativePath(path), std::ios::binary);
    if (!file)
        return false;
    char byte;
    file.read(&byte, 1);
    // A folder opens but cannot be read.
    return !file.bad() && (file.gcount() == 1 || file.eof());
}

// Accepts only pause, press and release, with a key value from 0 to 1023 and a delay from 0 to
// 31000 ms. For example, a press with delay 31001 is refused.
bool EventIsValid(MacroEvent const& event)
{
    bool knownType = event.type == kMacroEventPause || event.type == kMacroEventPress || event.type == kMacroEventRelease;
    return knownType && event.value >= 0 && event.value <= kMaxMacroEventValue && event.delay >= 0
        && event.delay <= kMaxEventDelayMs;
}

// The name length is checked before the event's fields, so an event with an overlong key name
// reports TextTooLong even when its type is also wrong.
MacroFileError ReadEvents(XmlDocument& xml, int maxKeyEvents, std::vector<MacroEvent>& events)
{
    while (xml.FindElement(L"item")) {
        MacroEvent event { xml.GetAttribute(L"desc"), NumberFromText(xml.GetAttribute(L"type")),
            NumberFromText(xml.GetAttribute(L"value")), NumberFromText(xml.GetAttribute(L"delay_time")) };
        if (event.desc.size() > kMaxMacroFileText)
            return MacroFileError::TextTooLong;
        if (!EventIsValid(event))
            return MacroFileError::BadEvent;
        events.push_back(std::move(event));
        // The count is taken after the push, so it includes the new event, and pauses are not
        // counted. With maxKeyEvents 2, the third press or release pushed gives 3 > 2 and the read
        // stops with TooManyEvents.
        if (CountKeyEvents(events) > maxKeyEvents)
            return MacroFileError::TooManyEvents;
    }
    return MacroFileError::None;
}

// Values out of range are pulled into range instead of refusing the file. Text that is no number
// reads as 0, so times becomes 1; a type of 7 becomes Measured; a delaytime of 40000 becomes
// 31000.
void ReadSettings(XmlDocument& xml, MacroData& data)
{
    data.name = xml.GetAttribute(L"name");
    data.play_times = std::clamp(NumberFromText(xml.GetAttribute(L"times")), kMinPlayTimes, kMaxPlayTimes);
    int type = NumberFromText(xml.GetAttribute(L"type"));
    bool knownType = type >= static_cast<int>(DelayMode::Measured) && type <= static_cast<int>(DelayMode::Fixed);
    data.delay_type = knownType ? type : static_cast<int>(DelayMode::Measured);
    data.delay_time = std::clamp(NumberFromText(xml.GetAttribute(L"delaytime")), 0, kMaxEventDelayMs);
}

}

MacroFileRead ReadMacroFile(std::wstring const& path, int maxKeyEvents)
{
    MacroFileRead result;
    if (!CanRead(path)) {
        result.error = MacroFileError::Unreadable;
        return result;
    }
    XmlDocument xml;
    if (!xml.LoadFile(path)) {
        // The parser's "unknown_encoding" error is reported as NotUtf8, and every other load
        // failure as Malformed.
        result.error = xml.GetError() == "unknown_encoding" ? MacroFileError::NotUtf8 : MacroFileError::Malformed;
        return result;
    }
    if (xml.GetEncoding() != "UTF-8") {
        result.error = MacroFileError::NotUtf8;
        return result;
    }
    if (!xml.FindElement(L"macro") || !xml.IntoElement()) {
        result.error = MacroFileError::NotAMacroFile;
        return result;
    }
    MacroFileContent content;
    // These defaults stay in place when the file has no macroinfo element.
    content.data.play_times = kMinPlayTimes;
    content.data.delay_type = static_cast<int>(DelayMode::Measured);
    if (xml.FindElement(L"macroinfo"))
        ReadSettings(xml, content.data);
    if (content.data.name.size() > kMaxMacroFileText) {
        result.error = MacroFileError::TextTooLong;
        return result;
    }
    // A file without macroitems is accepted and has an empty event list.
    if (xml.FindElement(L"macroitems") && xml.IntoElement()) {
        result.error = ReadEvents(xml, maxKeyEvents, content.events);
        if (result.error != MacroFileError::None)
            return result;
    }
    result.content = std::move(content);
    return result;
}

std::wstring MacroFileText(MacroData const& data, std::vector<MacroEvent> const& events)
{
    XmlDocument xml;
    // Each IntoElement call makes the elements added after it children of the element just added:
    // macroinfo and macroitems go under macro, and every item goes under macroitems.
    xml.SetDocument(kDeclaration);
    xml.AddElement(L"macro");
    xml.IntoElement();
    xml.AddElement(L"macroinfo");
    xml.SetAttribute(L"name", data.name);
    // Values are written as given, not clamped; ReadMacroFile clamps them when the file is read
    // back.
    xml.SetAttribute(L"times", std::to_wstring(data.play_times));
    xml.SetAttribute(L"type", std::to_wstring(data.delay_type));
    xml.SetAttribute(L"delaytime", std::to_wstring(data.delay_time));
    xml.AddElement(L"macroitems");
    xml.IntoElement();
    for (MacroEvent const& event : events) {
        xml.AddElement(L"item");
        xml.SetAttribute(L"desc", event.desc);
        xml.SetAttribute(L"type", std::to_wstring(event.type));
        xml.SetAttribute(L"value", std::to_wstring(event.value));
        xml.SetAttribute(L"delay_time", std::to_wstring(event.delay));
    }
    return xml.GetDocument();
}

bool WriteMacroFile(std::wstring const& path, MacroData const& data, std::vector<MacroEvent> const& events)
{
    XmlDocument xml;
    // The text is parsed again before saving, so false means either the text did not parse or the
    // save failed.
    return xml.SetDocument(MacroFileText(data, events)) && xml.SaveFile(path);
}

// Only '/' counts as a folder separator, and the name ends at the first dot. For example,
// "/macros/Greeting.v2.xml" gives "Greeting".
std::wstring MacroNameFromPath(std::wstring const& path)
{
    size_t slash = path.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = name.find(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}
