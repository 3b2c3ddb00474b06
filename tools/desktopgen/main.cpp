// desktopgen: writes the files that make Tessera a desktop citizen from the
// USB ids of config.xml: the udev rule that lets the logged-in user open the
// keyboards, and the AppStream metainfo whose modalias lines let software
// centres offer Tessera when such a keyboard is plugged in.

#include "app/UsbIds.h"
#include "platform/PathText.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

using namespace Tessera;

namespace {

constexpr char kModaliasMarker[] = "@MODALIAS_LINES@";

bool WriteText(std::string const& path, std::string const& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "desktopgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteMetainfo(std::string const& templatePath, std::string const& outPath, std::vector<UsbId> const& ids)
{
    std::ifstream in(templatePath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = text.find(kModaliasMarker);
    if (at == std::string::npos) {
        std::fprintf(stderr, "desktopgen: %s cannot be read or lacks %s\n", templatePath.c_str(), kModaliasMarker);
        return false;
    }
    std::string lines;
    for (auto const& id : ids)
        lines += "    <modalias>" + UsbModalias(id) + "</modalias>\n";
    if (!lines.empty())
        lines.pop_back(); // the template keeps its own line end
    text.replace(at, sizeof kModaliasMarker - 1, lines);
    return WriteText(outPath, text);
}

}

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options { { "--config", "" }, { "--rules", "" }, { "--metainfo-template", "" },
        { "--metainfo", "" } };
    for (int i = 1; i < argc; i += 2) {
        auto found = options.find(argv[i]);
        if (found == options.end() || i + 1 >= argc) {
            std::fprintf(stderr, "usage: desktopgen --config config.xml [--rules FILE] "
                                 "[--metainfo-template FILE --metainfo FILE]\n");
            return 2;
        }
        found->second = argv[i + 1];
    }
    DescriptionFile description = ReadDescriptionFile(FromNativePath(options["--config"]), nullptr, nullptr);
    auto ids = UsbIdsOf(description);
    if (!description.loaded || ids.empty()) {
        std::fprintf(stderr, "desktopgen: %s holds no keyboard USB ids\n", options["--config"].c_str());
        return 1;
    }
    bool ok = true;
    if (!options["--rules"].empty())
        ok &= WriteText(options["--rules"], UdevRuleText(ids));
    if (!options["--metainfo"].empty())
        ok &= WriteMetainfo(options["--metainfo-template"], options["--metainfo"], ids);
    return ok ? 0 : 1;
}
