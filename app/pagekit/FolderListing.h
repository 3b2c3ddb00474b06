#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tessera {

// One entry of a folder as the program's own file dialog lists it.
struct FolderEntry {
    std::wstring name;
    bool folder { false };
    bool operator==(FolderEntry const&) const = default;
};

// The sub-folders of `folder`, then its files that match one of `patterns`
// (every file when there are none), each group in name order without
// letter case; hidden entries (a leading ".") are left out. std::nullopt
// when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(std::wstring const& folder, std::vector<std::wstring> const& patterns);

// Shell-style pattern match ("*.xml"), without letter case.
bool MatchesAnyPattern(std::wstring const& name, std::vector<std::wstring> const& patterns);

// The folder above `folder` ("/" stays "/").
std::wstring ParentFolder(std::wstring const& folder);
// `name` inside `folder`; an absolute `name` stands for itself.
std::wstring JoinPath(std::wstring const& folder, std::wstring const& name);

}
