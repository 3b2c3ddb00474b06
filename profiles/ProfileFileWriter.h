#pragma once

#include "profiles/ProfileFileFormat.h"

namespace Tessera {

class XmlDocument;

// Builds the document of a profile file: the declaration, the profile's name,
// one item per key function and one macroinfo per key that plays a macro, in
// the order of `contents.macros`.
void BuildProfileDocument(ProfileFileContents const& contents, XmlDocument& xml);

}
