/*
 * File-system helpers for the built-in file dialog: listing a folder's visible sub-folders
 * together with the files that match a filter's patterns, case-insensitive pattern matching, and
 * path arithmetic on '/'-separated wide strings. ListFolder returns nullopt on any iteration error
 * rather than a partial list, so callers can tell an unreadable folder from an empty one.
 */
#include "app/pagekit/FolderListing.h"

#include "platform/PathText.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fnmatch.h>

namespace Tessera {

namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}

bool MatchesAnyPattern(std::wstring const& name, std::vector<std::wstring> const& patterns)
{
    if (patterns.empty())
        return true;
    // Name and patterns are both lowered before matching, so *.XML matches a.xml; with FNM_PERIOD
    // a leading dot must be matched literally.
    std::string lowerName = ToNativePath(Lower(name));
    return std::any_of(patterns.begin(), patterns.end(), [&](std::wstring const& pattern) {
        return fnmatch(ToNativePath(Lower(pattern)).c_str(), lowerName.c_str(), FNM_PERIOD) == 0;
    });
}

std::optional<std::vector<FolderEntry>> ListFolder(std::wstring const& folder, std::vector<std::wstring> const& patterns)
{
    std::error_code error;
    std::filesystem::directory_iterator it(ToNativePath(folder), error);
    if (error)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return std::nullopt;
        std::wstring name = FromNativePath(it->path().filename().string());
        if (name.empty() || name[0] == L'.')
            continue;
        // Folders are kept whatever the patterns, so the user can still navigate into them.
        bool isFolder = it->is_directory(error);
        if (isFolder || MatchesAnyPattern(name, patterns))
            entries.push_back({ name, isFolder });
    }
    // Folders sort before files, and each group is ordered by lowered name.
    std::sort(entries.begin(), entries.end(), [](FolderEntry const& a, FolderEntry const& b) {
        if (a.folder != b.folder)
            return a.folder;
        return Lower(a.name) < Lower(b.name);
    });
    return entries;
}

std::wstring ParentFolder(std::wstring const& folder)
{
    std::wstring path = folder;
    // Trailing slashes are dropped first, so /a/b/ gives /a, while /a or a name without any slash
    // gives /.
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos || slash == 0)
        return L"/";
    return path.substr(0, slash);
}

std::wstring JoinPath(std::wstring const& folder, std::wstring const& name)
{
    // An absolute name replaces the folder; an empty folder or one ending in '/' is joined without
    // an extra slash, so / and x give /x.
    if (!name.empty() && name[0] == L'/')
        return name;
    if (folder.empty() || folder.back() == L'/')
        return folder + name;
    return folder + L"/" + name;
}

}
