/*
 * Applies a chosen language to this run and the settings, and reports the run's language to the
 * language source.
 */
#include "app/pagekit/LanguageTexts.h"

#include "platform/SettingsStore.h"
#include "platform/UiLanguage.h"

namespace Tessera {

int ChooseLanguage(std::wstring const& programFolder, int wanted)
{
    // The shipped language is applied and stored, and it is returned even when it differs from
    // `wanted`.
    int shown = ShippedLanguageId(programFolder, wanted);
    SetCurrentLanguageId(shown);
    SetLanguageId(shown);
    return shown;
}

int ProgramLanguageSource::LanguageId() const { return GetCurrentLanguageId(); }

}
