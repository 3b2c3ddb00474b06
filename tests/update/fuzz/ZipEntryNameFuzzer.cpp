// Stored ZIP entry names: whatever is accepted stays inside the folder.
#include "update/ZipEntryName.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Only names that SafeEntryName accepts are checked; any abort is what the fuzzer reports as a
// failing input.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const stored(reinterpret_cast<char const*>(data), size);
    auto const result = Tessera::SafeEntryName(stored);
    if (!result)
        return 0;
    std::string_view const path = result->path;
    // An accepted path counts as escaping if it is empty, starts with '/', holds a backslash,
    // colon or "//", or is longer than kMaxEntryPathLength.
    bool const escapes = path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos
        || path.find(':') != std::string_view::npos || path.find("//") != std::string_view::npos
        || path.size() > Tessera::kMaxEntryPathLength;
    if (escapes)
        std::abort();
    std::size_t start = 0;
    // The <= also checks the part after the last slash. For "a/b" the parts are "a" (0..1) and "b"
    // (2..3), then start is 4 and the loop ends. A trailing slash leaves an empty last part, which
    // aborts.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        auto const component = path.substr(start, end - start);
        // A part made only of dots and spaces, such as ".", ".." or ". .", aborts, as does any
        // control byte below 0x20.
        if (component.empty() || component.find_first_not_of(". ") == std::string_view::npos)
            std::abort();
        for (char c : component) {
            if (static_cast<unsigned char>(c) < 0x20)
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
