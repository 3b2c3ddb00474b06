// Reads arbitrary bytes as a profile file. A file the reader accepts must,
// written again, read back to the same contents: what an import keeps is
// exactly what an export of it writes.
#include "config/XmlDocument.h"
#include "profiles/ProfileFileReader.h"
#include "profiles/ProfileFileWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::wstring PathFor(char const* role)
{
    std::string path = "/tmp/fuzz_profile_file-" + std::to_string(getpid()) + "-" + role + ".xml";
    return std::wstring(path.begin(), path.end());
}

std::wstring Written(Tessera::ProfileFileContents const& contents)
{
    Tessera::XmlDocument xml;
    Tessera::BuildProfileDocument(contents, xml);
    return xml.GetDocument();
}

}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static std::wstring const s_input = PathFor("in");
    static std::wstring const s_again = PathFor("again");
    std::string native(s_input.begin(), s_input.end());
    if (FILE* file = std::fopen(native.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Tessera::ProfileFileContents first;
    if (!Tessera::ReadProfileFile(s_input, {}, first).Succeeded())
        return 0;
    Tessera::XmlDocument xml;
    Tessera::BuildProfileDocument(first, xml);
    if (!xml.SaveFile(s_again))
        std::abort();
    Tessera::ProfileFileContents second;
    if (!Tessera::ReadProfileFile(s_again, {}, second).Succeeded() || Written(second) != Written(first))
        std::abort();
    return 0;
}
