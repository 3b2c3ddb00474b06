#pragma once

#include <cstddef>
#include <string>

namespace Tessera {

// Reading a whole data file (description, layout, language and settings
// files) that may not be what its name claims: a folder, a FIFO, a device or
// a huge file in its place must neither block nor exhaust memory.

enum class DataFileError {
    None,
    Missing,    // no such file, or a part of the path is not a folder
    NotRegular, // a folder, FIFO, socket or device
    TooLarge,   // more than the caller's limit
    Unreadable, // no permission or a read error
};

struct DataFileRead {
    DataFileError error { DataFileError::None };
    std::string bytes; // the whole file when error is None
};

// Opens `path` (native bytes) without blocking and without becoming the
// controlling terminal, accepts only a regular file (after links) of at
// most `maxBytes` and reads it whole. Thread: any.
[[nodiscard]] DataFileRead ReadDataFile(std::string const& path, size_t maxBytes);

}
