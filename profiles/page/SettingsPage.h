#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"
#include "profiles/SettingsActions.h"

#include <lumoui/CheckButtons.h>
#include <lumoui/MComboBox.h>

#include <memory>
#include <utility>
#include <vector>

namespace Tessera {

// The settings page (tab item 5): the language, starting with the session,
// the keyboard's sleep time and key response time, reset of the current
// profile's key assignments, restore defaults, the two update buttons and a
// display-only keyboard picture. The operations live in SettingsActions;
// the page only shows their state. Window thread only.
class SettingsPage final : public PageController {
public:
    // Control ids of the page.
    enum Control : unsigned {
        kIdArea = 191,
        kIdLanguageLabel = 192,
        kIdLanguage = 193,
        kIdAutoStart = 194,
        kIdResetKeys = 195,
        kIdRestoreDefaults = 196,
        kIdSoftwareUpdate = 197,
        kIdFirmwareUpdate = 198,
        kIdSleepLabel = 200,
        kIdSleepTime = 201,
        kIdKeyboardHeader = 202,
        kIdKeyResponseTime = 203,
        kIdProgramHeader = 204,
        kIdUpdatesHeader = 205,
        kIdResetHeader = 206,
        kIdSleepHint = 207,
        kIdKeyResponseLabel = 208,
    };

    explicit SettingsPage(PageHost& host);

    void ReloadTexts() override;
    void AddNotifications(NotificationTable& table) override;
    // The stored sleep time and key response time (nothing is sent), and
    // the autostart tick from its entry.
    void ReloadFromStore() override;

    // The operations of the controls, as a click runs them.
    void ChangeLanguage(int languageId);
    void ApplyAutoStart(bool on);
    void ChangeSleepTime(int code);
    void ChangeKeyResponseTime(int code);
    void ResetProfileKeys();
    void RestoreDefaults();

    LumoUI::MComboBox* LanguageList() const { return m_language; }
    LumoUI::MComboBox* SleepTimeList() const { return m_sleep; }
    LumoUI::MComboBox* KeyResponseTimeList() const { return m_response; }
    LumoUI::CCheckButton* AutoStartBox() const { return m_autoStart; }

protected:
    void BuildContent(LumoUI::MPanel& container) override;
    void LayoutContent(LumoUI::CRect area) override;

private:
    SettingsActions& Actions();
    LumoUI::MControlFont* AddText(LumoUI::MPanel& container, unsigned id, int text, wchar_t const* cls = L"MText");
    LumoUI::MComboBox* AddList(LumoUI::MPanel& container, unsigned id);
    void FillCodeList(LumoUI::MComboBox* list, std::vector<std::pair<int, int>> const& textsAndCodes);
    void ReloadAllTexts();
    void Place(unsigned id, LumoUI::CRect rect);

    PageHost& m_host;
    std::unique_ptr<SettingsActions> m_actions;
    // Every control that shows a language text, with its text number.
    std::vector<std::pair<LumoUI::MControlFont*, int>> m_texts;
    LumoUI::MComboBox* m_language { nullptr };
    LumoUI::MComboBox* m_sleep { nullptr };
    LumoUI::MComboBox* m_response { nullptr };
    LumoUI::CCheckButton* m_autoStart { nullptr };
};

}
