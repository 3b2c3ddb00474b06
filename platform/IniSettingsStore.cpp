/*
 * Keeps settings as name=value pairs in one INI file that is reread and rewritten whole on every
 * call. Load reads the bytes with a size cap, and Parse turns them into ordered pairs. Text that
 * cannot be read as a settings file is moved aside with KeepAside and then counted as missing.
 * Format writes the pairs back under a single [Settings] header through an atomic replace. Each
 * public method holds m_mutex for its whole load (and write), so WriteValue's read-modify-write is
 * not interleaved with other calls on the same object. WriteValue needs an open file, so Create
 * has to succeed first.
 */
#include "platform/IniSettingsStore.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/DataFile.h"
#include "platform/base/KeepAside.h"
#include "platform/base/PathText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>

namespace Tessera {

namespace {

// Only space, tab and CR are stripped; text made only of these becomes empty.
std::wstring Trim(std::wstring const& text)
{
    auto first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    auto last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

bool HasEscapedBytes(std::wstring const& text)
{
    // Any character in U+DC80..U+DCFF makes Parse reject the whole file as damaged.
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0xDC80 && c <= 0xDCFF; });
}

// A name or value that would break the line structure cannot be stored.
bool IsStorable(std::wstring const& text, bool isName)
{
    // These names could not be read back as written: Parse trims names, splits at the first '=',
    // and takes lines starting with '[', ';' or '#' as sections or comments. Examples are " LCID",
    // "a=b" and "#x".
    if (isName && (Trim(text) != text || text.empty() || text.find(L'=') != std::wstring::npos
            || text.front() == L'[' || text.front() == L';' || text.front() == L'#'))
        return false;
    // Control characters, including newline, CR and tab, would split or alter a line. Surrogates
    // are refused in both names and values.
    return std::none_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || (c >= 0xD800 && c <= 0xDFFF); });
}

void ReportToStandardError(std::wstring const& message)
{
    std::fprintf(stderr, "tessera: %s\n", ToNativePath(message).c_str());
}

}

IniSettingsStore::IniSettingsStore(std::wstring path, Reporter report)
    : m_path(std::move(path))
    , m_report(report ? std::move(report) : Reporter(ReportToStandardError))
{
}

std::unique_ptr<IniSettingsStore> IniSettingsStore::ForDevice(std::wstring const& deviceName)
{
    return std::make_unique<IniSettingsStore>(GetConfigFolder(deviceName) + L"settings.ini");
}

std::string IniSettingsStore::Format(Values const& values)
{
    std::string text = "[Settings]\n";
    for (auto const& [name, value] : values)
        text += ToNativePath(name) + "=" + ToNativePath(value) + "\n";
    return text;
}

std::optional<IniSettingsStore::Values> IniSettingsStore::Parse(std::string const& bytes)
{
    // A NUL byte anywhere marks the file as damaged before any decoding.
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    std::wstring text = FromNativePath(bytes);
    if (HasEscapedBytes(text))
        return std::nullopt;
    Values values;
    size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // A last line without a newline is still read: start jumps to the end of the text.
        start = end == std::wstring::npos ? text.size() : end + 1;
        // A CRLF line end loses its CR here, before trimming.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        line = Trim(line);
        if (line.empty() || line.front() == L';' || line.front() == L'#')
            continue;
        if (line.front() == L'[') {
            // A section line only has to be closed by ']'. Its name is ignored, so names under
            // every section share one list.
            if (line.back() != L']')
                return std::nullopt;
            continue;
        }
        auto equals = line.find(L'=');
        // A line without '=' or with an empty name, such as "=5", is damage. "a=" is accepted with
        // an empty value.
        if (equals == std::wstring::npos || Trim(line.substr(0, equals)).empty())
            return std::nullopt;
        std::wstring name = Trim(line.substr(0, equals));
        std::wstring value = Trim(line.substr(equals + 1));
        // Search is linear in the number of names. A repeated name keeps its first position but
        // takes the later value.
        auto same = std::find_if(values.begin(), values.end(), [&](auto const& pair) { return pair.first == name; });
        if (same != values.end())
            same->second = value; // the last one wins, as in every INI reader
        else
            values.emplace_back(name, value);
    }
    return values;
}

SettingsStore::State IniSettingsStore::Load(Values& values)
{
    std::string native = ToNativePath(m_path);
    DataFileRead read = ReadDataFile(native, kMaxFileBytes);
    switch (read.error) {
    case DataFileError::Missing:
        return State::Missing;
    case DataFileError::NotRegular:
    case DataFileError::Unreadable:
        return State::Unreadable;
    case DataFileError::TooLarge:
        // An oversized file goes on to the damage path below, like unparsable text.
        break;
    case DataFileError::None:
        if (auto parsed = Parse(read.bytes)) {
            values = std::move(*parsed);
            return State::Open;
        }
        break;
    }
    // Damaged: keep it for the user to inspect and start again empty.
    auto kept = KeepAside(native);
    // If the file cannot be moved aside, returning Unreadable keeps Create and WriteValue from
    // writing over it.
    if (!kept) {
        m_report(L"the settings file " + m_path + L" is damaged and cannot be replaced");
        return State::Unreadable;
    }
    m_report(L"the settings file " + m_path + L" was damaged; it was kept as " + FromNativePath(*kept)
        + L" and the settings start again from their defaults");
    // The damaged file has been moved aside, so Missing lets Create write a fresh file.
    return State::Missing;
}

SettingsStore::State IniSettingsStore::Probe()
{
    std::lock_guard lock(m_mutex);
    Values values;
    // Probe can move a damaged file aside as a side effect, because it goes through Load.
    return Load(values);
}

bool IniSettingsStore::Create()
{
    std::lock_guard lock(m_mutex);
    Values values;
    // An existing valid file is left untouched. Only Missing, including a damaged file just moved
    // aside, leads to writing.
    switch (Load(values)) {
    case State::Open:
        return true;
    case State::Unreadable:
        return false;
    case State::Missing:
        break;
    }
    // The parent folder is made first. A path with no '/', or with '/' only at the start, has no
    // folder to create.
    auto cut = m_path.rfind(L'/');
    if (cut != std::wstring::npos && cut > 0 && !CreateDirectoryPath(m_path.substr(0, cut)))
        return false;
    // The new file holds only the "[Settings]" header.
    return WriteFileAtomically(ToNativePath(m_path), Format({}));
}

std::optional<std::wstring> IniSettingsStore::ReadValue(std::wstring const& name)
{
    std::lock_guard lock(m_mutex);
    Values values;
    // A missing or unreadable file gives std::nullopt, just like a name that is not there.
    if (Load(values) != State::Open)
        return std::nullopt;
    for (auto const& [key, value] : values) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

bool IniSettingsStore::WriteValue(std::wstring const& name, std::wstring const& value)
{
    // A value with outer blanks is refused because Parse trims values: "on " would read back as
    // "on". These checks run before the lock and before any file access.
    if (!IsStorable(name, true) || !IsStorable(value, false) || Trim(value) != value)
        return false;
    std::lock_guard lock(m_mutex);
    Values values;
    // No file is created here: a missing file makes the write fail.
    if (Load(values) != State::Open)
        return false;
    auto same = std::find_if(values.begin(), values.end(), [&](auto const& pair) { return pair.first == name; });
    if (same != values.end())
        same->second = value;
    else
        values.emplace_back(name, value);
    // Format writes only the pairs, so comments and section names from the old file are not kept.
    return WriteFileAtomically(ToNativePath(m_path), Format(values));
}

}
