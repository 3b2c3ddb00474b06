#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessera {

// An archive entry's name as a path inside the extraction folder.
struct EntryPath {
    std::string path;       // components joined by '/', never empty, no "." or ".."
    bool directory { false }; // the stored name ended with a separator
};

// The longest name and component accepted (the file system's limits).
inline constexpr std::size_t kMaxEntryPathLength = 4096;
inline constexpr std::size_t kMaxEntryComponentLength = 255;

// The stored name of an entry made safe to create under a folder, or
// nullopt when it could leave the folder or name something that is not a
// plain file or folder there. Backslashes count as separators (archives made
// on Windows use them). Refused: an empty name; an absolute name ("/etc/x",
// "\\x"); a drive letter or any ':' ("C:\\x", "C:x", "a:b"); a component
// made of dots only beyond "." ("..", "...") or one that Windows would read
// as ".." (trailing dots and spaces: ".. "); control characters; names or
// components past the length limits; a name that is nothing but "." and
// separators. "." and empty components are dropped ("a//./b" → "a/b").
std::optional<EntryPath> SafeEntryName(std::string_view stored);

}
