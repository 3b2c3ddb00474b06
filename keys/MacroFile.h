#pragma once

#include "keys/MacroModel.h"

#include <string>
#include <vector>

namespace Tessera {

// A macro file: one macro exported to XML and imported again (here, on
// another computer, or inside a profile file). The document is UTF-8:
//
//   <macro>
//     <macroinfo name="..." times="1" type="1" delaytime="10"/>
//     <macroitems>
//       <item desc="H" type="2" value="72" delay_time="95"/>
//       ...
//     </macroitems>
//   </macro>

// Longest name or key name a file may carry.
inline constexpr std::size_t kMaxMacroFileText = 256;
// Highest virtual-key value an event may carry (the program's own values
// for the ISO "#" key and Fn lie above the Windows range).
inline constexpr int kMaxMacroEventValue = 1023;

struct MacroFileContent {
    MacroData data; // name, play_times, delay_type, delay_time as the file has them
    std::vector<MacroEvent> events;
};

enum class MacroFileError {
    None,
    Unreadable, // missing, a folder, or no permission to read
    Malformed, // not a well-formed XML document (also: entity declarations)
    NotUtf8,
    NotAMacroFile, // no <macro> root
    TooManyEvents,
    BadEvent, // unknown type, key value out of range, delay outside 0-31000 ms
    TextTooLong,
};

struct MacroFileRead {
    MacroFileError error { MacroFileError::None };
    MacroFileContent content;
};

// Reads and checks a macro file; `maxKeyEvents` is the most key events a
// macro of the keyboard in use may hold. Nothing of a refused file is
// returned. Play count, delay mode and fixed delay are brought into their
// ranges (1-99, 1-3, 0-31000).
MacroFileRead ReadMacroFile(std::wstring const& path, int maxKeyEvents);

// The macro as a document (the text SaveFile writes).
std::wstring MacroFileText(MacroData const& data, std::vector<MacroEvent> const& events);
// Writes the file in one step (a temporary file renamed over the path):
// false, and no file left behind, when it cannot be written.
[[nodiscard]] bool WriteMacroFile(std::wstring const& path, MacroData const& data, std::vector<MacroEvent> const& events);

// The name an imported macro gets: the file's name without its folder, up
// to its first "." (the whole name when it has none).
std::wstring MacroNameFromPath(std::wstring const& path);

}
