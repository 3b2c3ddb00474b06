#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessera {

// The SHA-256 digest of a file's bytes as 64 lower-case hexadecimal digits;
// nullopt when the file cannot be read.
std::optional<std::string> FileSha256(std::filesystem::path const& file);

// The digest a published ".sha256" file names: its first word, 64
// hexadecimal digits in either case (the form sha256sum writes: digest,
// white space, file name). Returned in lower case; nullopt when the text
// does not start with one.
std::optional<std::string> DigestOfDigestFile(std::string_view text);

}
