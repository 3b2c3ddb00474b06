#pragma once

#include "store/Records.h"

#include <string>
#include <vector>

namespace Tessera {

// The layout of profile files, shared with the Windows program, whose files
// open here unchanged and the other way round:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <profile>
//   <profileinfo name="..."/>
//   <keyitems>
//   <item fn_layer=".." key_code=".." layout_value=".." layout_desc=".." macro_type=".."
//         macro_value=".." macro_value2=".." macro_value3=".." macro_desc=".."/>
//   </keyitems>
//   <macroinfo name=".." macro_id=".." times=".." type=".." delaytime="..">
//   <macroitems>
//   <item desc=".." type=".." value=".." delay_time=".."/>
//   </macroitems>
//   </macroinfo>
//   </profile>
//
// with "\r\n" after every line, numbers in decimal and one macroinfo per key
// item that plays a macro (a macro used by several keys appears once per key).
namespace ProfileXml {
inline constexpr wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
inline constexpr wchar_t kProfile[] = L"profile";
inline constexpr wchar_t kProfileInfo[] = L"profileinfo";
inline constexpr wchar_t kKeyItems[] = L"keyitems";
inline constexpr wchar_t kMacroInfo[] = L"macroinfo";
inline constexpr wchar_t kMacroItems[] = L"macroitems";
inline constexpr wchar_t kItem[] = L"item";
inline constexpr wchar_t kName[] = L"name";
}

// A key item's macro_type that plays a macro (macro_value = macro id).
inline constexpr int kMacroKeyType = 3;

// One macro as a profile file carries it; data.macro_id is the id it had
// where the file was written.
struct FileMacro {
    MacroData data;
    std::vector<MacroRecord> steps;
};

// What a profile file holds.
struct ProfileFileContents {
    std::wstring name; // profileinfo's name (an import names the profile after the file)
    std::vector<KeyMacroData> keys;
    std::vector<FileMacro> macros;
};

}
