#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/CaptionDialog.h"
#include "app/pagekit/PopupWindows.h"
#include "profiles/AppProfiles.h"

#include <lumoui/Dialog.h>

#include <vector>

namespace LumoUI {
class CCheckButton;
class DListBox;
class MComboBox;
class MControlFont;
class MEdit;
}

namespace Tessera {

// The dialog of a profile's applications, a 600 × 490 window titled
// "AppProfilesDlg" over the main window: the applications that switch to
// the profile (remove one), a running application to add or a class name to
// type, "default profile" and the switching setting. Save (46) stores them
// through the editor and ends the dialog with OK; the close button and
// Escape store nothing. Where the desktop does not tell the active
// application, a text says so in place of the running applications.
// Window thread only.
class AppProfilesDlg final : public CaptionDialog {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 490;
    enum : unsigned {
        kIdRulesLabel = 33,
        kIdRules = 34,
        kIdRemove = 35,
        kIdRunningLabel = 36,
        kIdRunning = 37,
        kIdAddRunning = 38,
        kIdUnavailable = 39,
        kIdTypedLabel = 40,
        kIdTyped = 41,
        kIdAddTyped = 42,
        kIdDefault = 43,
        kIdSwitching = 44,
        kIdSave = 46,
        kIdRulesPanel = 47,
        kIdRulesFrame = 48,
    };

    // `profileName`: as the list shows it (in the caption); `available`:
    // whether the desktop tells the active application; `choices`: the
    // running applications offered.
    AppProfilesDlg(AppProfileEditor editor, std::wstring profileName, bool available, std::vector<AppChoice> choices, ModalRunner runner);

    bool CreateDialog(LumoUI::MWindow* parent);
    void InitUI(LumoUI::CRect client) override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;

    bool Saved() const { return m_saved; }
    AppProfileEditor const& Editor() const { return m_editor; }

private:
    void BuildRules(int w);
    void BuildRunning(int w);
    void BuildTyped(int w);
    void BuildChecks(int w, int h);
    LumoUI::MControlFont* AddButton(unsigned id, LumoUI::CRect rect, int text);
    void ShowRules();
    // False when refused (the user was told why).
    bool AddName(std::wstring const& name);
    void AddRunning();
    void AddTyped();
    void RemoveSelected();
    void Save();

    AppProfileEditor m_editor;
    std::wstring m_profileName;
    bool m_available;
    std::vector<AppChoice> m_choices;
    ModalRunner m_runner;
    bool m_saved { false };
    LumoUI::DListBox* m_rules { nullptr };
    LumoUI::MComboBox* m_running { nullptr };
    LumoUI::MEdit* m_typed { nullptr };
    LumoUI::CCheckButton* m_default { nullptr };
    LumoUI::CCheckButton* m_switching { nullptr };
    PopupRegistration m_registration { this };
};

}
