// Which stored names an archive entry may have, and where they land.
#include "update/ZipEntryName.h"

#include <gtest/gtest.h>

using namespace Tessera;

TEST(SafeEntryName, KeepsNamesInsideTheFolder)
{
    struct Case {
        std::string stored;
        std::string path;
        bool directory;
    };
    // Accepted names come back with '\\' turned into '/', empty and "." parts dropped, and a
    // trailing '/' removed and reported as a directory. "..a" and "a..b" pass because dots inside
    // a longer name are kept.
    Case const cases[] = {
        { "Keyboard-Software-1.0.3", "Keyboard-Software-1.0.3", false },
        { "Keyboard-Software-1.0.3.exe", "Keyboard-Software-1.0.3.exe", false },
        { "bin/tool", "bin/tool", false },
        { "bin\\tool.dll", "bin/tool.dll", false }, // made on Windows
        { "bin/", "bin", true },
        { "a//./b", "a/b", false },
        { "./a", "a", false },
        { "..a", "..a", false },                   // a name, not the parent
        { "a..b/c", "a..b/c", false },
        { "\xE4\xB8\xAD.txt", "\xE4\xB8\xAD.txt", false },
    };
    for (auto const& c : cases) {
        auto const result = SafeEntryName(c.stored);
        ASSERT_TRUE(result) << c.stored;
        EXPECT_EQ(result->path, c.path) << c.stored;
        EXPECT_EQ(result->directory, c.directory) << c.stored;
    }
}

TEST(SafeEntryName, RefusesNamesThatLeaveTheFolder)
{
    // The refused names are: empty names, parent parts in either separator style, dot-and-space
    // parts such as ".. ", absolute and drive paths, ':' anywhere, control characters, and names
    // with nothing left once "." parts go. Two lengths are also refused: a whole name of 4097
    // characters and a single part of 256.
    std::string const refused[] = {
        "",
        "../x",
        "..\\x",
        "a/../../x",
        "a\\..\\..\\x",
        "a/..",
        "..",
        "...",
        ".. /x",       // Windows drops trailing dots and spaces
        "a/. ./x",
        "/etc/x",
        "\\etc\\x",
        "//server/share/x",
        "C:\\x",
        "C:x",
        "c:/x",
        "a/b:c",       // alternate data streams
        "a\nb",
        std::string("a\x01") + "b",
        ".",
        "./",
        "//",
        std::string(4097, 'a'),
        std::string(256, 'a') + "/x",
    };
    for (auto const& name : refused)
        EXPECT_FALSE(SafeEntryName(name)) << '"' << name.substr(0, 40) << '"';
}
