#pragma once

#include <functional>
#include <string>

namespace Tessera {

class SettingsStore;

// The user-interface language as a Windows language identifier (LCID), the
// numbers the language files and the settings store use (2052 Chinese
// (Simplified), 1033 English (United States), 1031 German, ...).

// The identifier of a POSIX locale name such as "zh_CN.UTF-8" or "de_AT":
// language and territory when the pair is known, else the language's main
// identifier; "C", "POSIX", empty and unknown languages give 1033.
int LanguageIdFromLocale(std::string const& locale);

// The user's language from LC_ALL, LC_MESSAGES and LANG (the first that is
// set and not empty), like the desktop's own message catalogues choose it.
int GetUserDefaultUILanguage();

// The current language identifier of this run (initially 2052). Set once by
// start-up and by the settings page; read from any thread.
int GetCurrentLanguageId();
void SetCurrentLanguageId(int languageId);

// Maps a wanted language identifier to one whose texts can be shown.
using ShownLanguage = std::function<int(int wanted)>;

// Settles the language at start-up: the stored "LCID", or `systemLanguage`
// when none can be read (first run, a value that is not a number, settings
// that are missing or cannot be read), passed through `shown`. The result
// becomes the current language and is stored when the stored value differs
// (nothing is written to a store that cannot be read). Returns it.
int SettleLanguage(SettingsStore& store, int systemLanguage, ShownLanguage const& shown);

}
