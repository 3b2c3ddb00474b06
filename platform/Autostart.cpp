/*
 * Builds, writes, checks and removes the XDG autostart entry that starts the program with the
 * desktop session. AutostartEntryPath gives the file's place, AutostartEntryText turns a device
 * name and an absolute program path into UTF-8 desktop-entry text, and WriteAutostartEntry creates
 * the folder and then writes that text atomically. The entry counts as present only while the path
 * names a regular file, and removing an entry that is already gone still succeeds.
 */
#include "platform/Autostart.h"

#include "platform/Paths.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathText.h"
#include "platform/base/Utf8.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

// Owner may read and write; group and others may only read.
constexpr mode_t kEntryMode = 0644;

// Characters that make the desktop's Exec parser need the argument quoted.
constexpr std::wstring_view kReservedInExec = L" \t\"'\\><~|&;$*?#()`";

// Rejects C0 controls and DEL, so a line break cannot end the Name or Exec line and start a new
// key.
bool HasControlCharacter(std::wstring const& text)
{
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// One Exec argument: quoted when it holds reserved characters, with '"', '`',
// '$' and '\' escaped inside the quotes; '%' doubled (field codes). The line
// is then a string value, so every backslash is written twice more.
std::wstring ExecArgument(std::wstring const& argument)
{
    // For example "/opt/my app/tessera" holds a space and becomes Exec="/opt/my app/tessera",
    // while "/opt/a$b" becomes "/opt/a\\$b". "/opt/100%" is not quoted and becomes /opt/100%%.
    bool quote = argument.find_first_of(kReservedInExec) != std::wstring::npos;
    std::wstring out;
    if (quote)
        out += L'"';
    for (wchar_t c : argument) {
        if (c == L'%')
            out += L"%%";
        else if (quote && (c == L'"' || c == L'`' || c == L'$'))
            out += std::wstring(L"\\\\") + c;
        else if (c == L'\\')
            out += quote ? L"\\\\\\\\" : L"\\\\";
        else
            out += c;
    }
    if (quote)
        out += L'"';
    return out;
}

std::wstring FolderOf(std::wstring const& path)
{
    // The trailing slash is kept: ".../autostart/x.desktop" gives ".../autostart/", and a path
    // without '/' gives an empty string.
    auto slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}

std::wstring AutostartEntryPath(std::wstring const& deviceName)
{
    // GetConfigFolder gives "<config home>/<name>/"; the entry lives beside it.
    std::wstring folder = GetConfigFolder(L"autostart");
    return folder + deviceName + L".desktop";
}

std::optional<std::string> AutostartEntryText(std::wstring const& deviceName, std::wstring const& program)
{
    // A relative program path is refused.
    if (program.empty() || program.front() != L'/' || HasControlCharacter(program) || HasControlCharacter(deviceName))
        return std::nullopt;
    std::wstring text = L"[Desktop Entry]\n"
                        L"Type=Application\n"
                        L"Name="
        + deviceName
        + L"\n"
          L"Exec="
        + ExecArgument(program)
        + L"\n"
          L"Terminal=false\n"
          L"NoDisplay=true\n"
          L"X-GNOME-Autostart-enabled=true\n";
    return WideToUtf8(text);
}

bool IsAutostartEntryPresent(std::wstring const& entryPath)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as present and a folder of
    // that name does not.
    return ::stat(ToNativePath(entryPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool WriteAutostartEntry(std::wstring const& entryPath, std::wstring const& deviceName, std::wstring const& program)
{
    auto text = AutostartEntryText(deviceName, program);
    // The text is built first, so an unusable program path leaves the file system untouched.
    if (!text || !CreateDirectoryPath(FolderOf(entryPath)))
        return false;
    return WriteFileAtomically(ToNativePath(entryPath), *text, kEntryMode);
}

bool RemoveAutostartEntry(std::wstring const& entryPath)
{
    // errno is read only when unlink failed, and a missing file counts as removed.
    return ::unlink(ToNativePath(entryPath).c_str()) == 0 || errno == ENOENT;
}

}
