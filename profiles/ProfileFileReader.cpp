/*
 * Reads a profile file into ProfileFileContents and checks every value on the way, stopping at the
 * first problem. ReadProfileFile loads the XML, requires UTF-8 and a profile root, then reads the
 * optional profileinfo and keyitems and each macroinfo in turn. ItemReader reads one element's
 * attributes and keeps the first refusal, with a detail naming element, attribute and value.
 * Counts are checked before each item is read, and no database is touched.
 */
#include "profiles/ProfileFileReader.h"

#include "config/XmlDocument.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace Tessera {

namespace {

constexpr int kFnLayers = 2;
constexpr int kLastKeyCode = 255;
constexpr int kLastKeyFunctionType = 12;
constexpr int kLastDelayType = 3;
constexpr int kLastVirtualKey = 255;
// Step types: 1 a row that is not a key event, 2 press, 3 release.
constexpr int kFirstStepType = 1;
constexpr int kLastStepType = 3;

struct Range {
    int low;
    int high;
};
// Ranges for attributes that any int may fill, and for those that must not be negative.
constexpr Range kAnyNumber { INT32_MIN, INT32_MAX };
constexpr Range kNotNegative { 0, INT32_MAX };

// A decimal attribute as the Windows program writes it ("%d"); a missing or
// empty attribute reads as 0, as it does there. Anything else is refused
// rather than guessed at.
std::optional<int> ParseNumber(std::wstring const& text)
{
    // "-12" reads as -12; "+5", " 5", "1.5" and "0x1F" hold a character other than a digit or '-'
    // and are refused.
    if (text.empty())
        return 0;
    std::string narrow;
    for (wchar_t c : text) {
        if (c != L'-' && (c < L'0' || c > L'9'))
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    int value = 0;
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // from_chars refuses a misplaced '-' ("5-" stops early, "--1" fails) and a value outside int
    // (result_out_of_range).
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return std::nullopt;
    return value;
}

// Reads the attributes of the main element; the first refusal sticks.
class ItemReader {
public:
    ItemReader(XmlDocument const& xml, wchar_t const* element)
        : m_xml(xml)
        , m_element(element)
    {
    }

    // A refused value reads as 0 so the caller can go on filling its record and check Ok once at
    // the end.
    int Number(wchar_t const* attribute, Range range)
    {
        std::wstring text = m_xml.GetAttribute(attribute);
        auto value = ParseNumber(text);
        // Both ends are inclusive: with {0, 1}, "1" passes and "2" is refused.
        if (!value || *value < range.low || *value > range.high) {
            Refuse(ProfileFileProblem::BadValue, attribute, text);
            return 0;
        }
        return *value;
    }

    std::wstring Text(wchar_t const* attribute, std::size_t limit)
    {
        std::wstring text = m_xml.GetAttribute(attribute);
        if (!IsAcceptableText(text, limit)) {
            Refuse(ProfileFileProblem::BadName, attribute, text.substr(0, 40));
            return {};
        }
        return text;
    }

    void Refuse(ProfileFileProblem problem, std::wstring const& attribute, std::wstring const& value)
    {
        // Later refusals are ignored, so the message names the first bad attribute in reading
        // order.
        if (m_result.problem != ProfileFileProblem::None)
            return;
        m_result.problem = problem;
        // For example: keyitems/item key_code="300".
        m_result.detail = m_element + L" " + attribute + L"=\"" + value + L"\"";
    }

    ProfileFileResult const& Result() const { return m_result; }
    bool Ok() const { return m_result.Succeeded(); }

private:
    XmlDocument const& m_xml;
    std::wstring m_element;
    ProfileFileResult m_result;
};

ProfileFileResult LoadProblem(XmlDocument const& xml)
{
    std::string const& error = xml.GetError();
    std::wstring detail(error.begin(), error.end());
    // Maps XmlDocument's error codes to problems; any code not listed here counts as not
    // well-formed XML.
    if (error == "cannot_open" || error == "not_a_file" || error == "cannot_read")
        return ProfileProblem(ProfileFileProblem::CannotRead, detail);
    if (error == "too_large")
        return ProfileProblem(ProfileFileProblem::TooLarge, detail);
    if (error == "doctype_not_allowed" || error == "too_deep")
        return ProfileProblem(ProfileFileProblem::UnsafeXml, detail);
    return ProfileProblem(ProfileFileProblem::NotXml, detail);
}

ProfileFileResult ReadKeyItems(XmlDocument& xml, ProfileImportRules const& rules, std::vector<KeyMacroData>& keys)
{
    Range keyCodes { 1, kLastKeyCode };
    while (xml.FindElement(ProfileXml::kItem)) {
        // Checked before each item is read, so 512 items are taken and the 513th is refused.
        if (keys.size() >= kMaxProfileKeyItems)
            return ProfileProblem(ProfileFileProblem::TooLarge, L"keyitems");
        ItemReader item(xml, L"keyitems/item");
        KeyMacroData key;
        key.fn_layer = item.Number(L"fn_layer", { 0, kFnLayers - 1 });
        key.key_code = item.Number(L"key_code", keyCodes);
        key.layout_value = item.Number(L"layout_value", kAnyNumber);
        key.layout_desc = item.Text(L"layout_desc", kMaxImportedTextLength);
        key.macro_type = item.Number(L"macro_type", { 0, kLastKeyFunctionType });
        key.macro_value = item.Number(L"macro_value", kAnyNumber);
        key.macro_value2 = item.Number(L"macro_value2", kAnyNumber);
        key.macro_value3 = item.Number(L"macro_value3", kAnyNumber);
        key.macro_desc = item.Text(L"macro_desc", kMaxImportedTextLength);
        // The keyboard's own codes are checked only when every attribute passed and the rules name
        // any; an empty set leaves the 1-255 range alone.
        if (item.Ok() && !rules.keyCodes.empty() && !rules.keyCodes.contains(key.key_code))
            item.Refuse(ProfileFileProblem::BadValue, L"key_code", std::to_wstring(key.key_code));
        if (!item.Ok())
            return item.Result();
        keys.push_back(std::move(key));
    }
    return {};
}

ProfileFileResult ReadMacroSteps(XmlDocument& xml, std::vector<MacroRecord>& steps)
{
    while (xml.FindElement(ProfileXml::kItem)) {
        if (steps.size() >= kMaxProfileMacroSteps)
            return ProfileProblem(ProfileFileProblem::TooLarge, L"macroitems");
        ItemReader item(xml, L"macroitems/item");
        MacroRecord step;
        step.desc = item.Text(L"desc", kMaxImportedTextLength);
        step.type = item.Number(L"type", { kFirstStepType, kLastStepType });
        step.value = item.Number(L"value", { 0, kLastVirtualKey });
        step.delay_time = item.Number(L"delay_time", kNotNegative);
        if (!item.Ok())
            return item.Result();
        step.record_index = static_cast<int>(steps.size());
        steps.push_back(std::move(step));
    }
    return {};
}

ProfileFileResult ReadMacro(XmlDocument& xml, FileMacro& macro)
{
    ItemReader info(xml, L"macroinfo");
    macro.data.name = info.Text(ProfileXml::kName, kMaxImportedNameLength);
    macro.data.macro_id = info.Number(L"macro_id", kNotNegative);
    macro.data.play_times = info.Number(L"times", kNotNegative);
    macro.data.delay_type = info.Number(L"type", { 0, kLastDelayType });
    macro.data.delay_time = info.Number(L"delaytime", kNotNegative);
    if (!info.Ok())
        return info.Result();
    // Attributes are read at macroinfo's level and the steps one level in. A macroinfo without
    // macroitems gives a macro with no steps. Both OutOfElement calls run even after a refused
    // step.
    xml.IntoElement();
    ProfileFileResult result;
    if (xml.FindElement(ProfileXml::kMacroItems) && xml.IntoElement()) {
        result = ReadMacroSteps(xml, macro.steps);
        xml.OutOfElement();
    }
    xml.OutOfElement();
    return result;
}

}

bool IsAcceptableText(std::wstring const& text, std::size_t limit)
{
    // Length counts wchar_t units; only C0 controls and DEL are refused.
    if (text.size() > limit)
        return false;
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

ProfileFileResult ReadProfileFile(std::wstring const& path, ProfileImportRules const& rules, ProfileFileContents& contents)
{
    // Cleared first so a reused object carries no entries of an earlier file.
    contents = {};
    XmlDocument xml;
    if (!xml.LoadFile(path))
        return LoadProblem(xml);
    // Only the exact spelling "UTF-8" passes; the encoding found becomes the detail.
    if (xml.GetEncoding() != "UTF-8")
        return ProfileProblem(ProfileFileProblem::NotUtf8, std::wstring(xml.GetEncoding().begin(), xml.GetEncoding().end()));
    if (!xml.FindElement(ProfileXml::kProfile) || !xml.IntoElement())
        return ProfileProblem(ProfileFileProblem::NotProfile);
    // A missing profileinfo or keyitems leaves the name or the key list empty.
    if (xml.FindElement(ProfileXml::kProfileInfo)) {
        ItemReader info(xml, L"profileinfo");
        contents.name = info.Text(ProfileXml::kName, kMaxImportedNameLength);
        if (!info.Ok())
            return info.Result();
    }
    if (xml.FindElement(ProfileXml::kKeyItems) && xml.IntoElement()) {
        ProfileFileResult keys = ReadKeyItems(xml, rules, contents.keys);
        if (!keys.Succeeded())
            return keys;
        xml.OutOfElement();
    }
    while (xml.FindElement(ProfileXml::kMacroInfo)) {
        // One macroinfo is written per macro key, so the key item bound also bounds macroinfo
        // elements.
        if (contents.macros.size() >= kMaxProfileKeyItems)
            return ProfileProblem(ProfileFileProblem::TooLarge, L"macroinfo");
        FileMacro macro;
        ProfileFileResult read = ReadMacro(xml, macro);
        if (!read.Succeeded())
            return read;
        contents.macros.push_back(std::move(macro));
    }
    return {};
}

}
