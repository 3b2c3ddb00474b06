#pragma once

#include "config/LanguageFile.h"

#include <string>

namespace Tessera {

// Text `number` of section "KB.DIALOG" in the current language.
inline std::wstring DialogText(int number) { return GetLangText(kDialogSection, number); }

// Makes `wanted` the language of the window: the language it maps to
// (ShippedLanguageId in `programFolder`) becomes the current language and is
// stored in the settings. Returns it. For every place where the user or the
// program chooses a language after start-up.
int ChooseLanguage(std::wstring const& programFolder, int wanted);

// The program's language source: the program folder and the language of
// this run (GetCurrentLanguageId, which the settings page changes).
class ProgramLanguageSource final : public LanguageSource {
public:
    explicit ProgramLanguageSource(std::wstring programFolder) : m_programFolder(std::move(programFolder)) { }
    std::wstring ProgramFolder() const override { return m_programFolder; }
    int LanguageId() const override;

private:
    std::wstring m_programFolder;
};

}
