#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"
#include "keys/KeyAssignment.h"
#include "keys/page/KeyMenu.h"
#include "profiles/ProfileList.h"
#include "profiles/page/AppProfileSwitching.h"

#include <memory>

namespace LumoUI {
class DListBox;
class KeyboardCtrl;
class KeyFuncControl;
class MControlFont;
}

namespace Tessera {

// The page of profiles and key assignment: the profile list with its
// buttons, the keyboard picture with a mark and a tip on every assigned key,
// the panel of keys to assign, the layer buttons and the Fn-switch buttons.
// The rules live in ProfileList and KeyAssignment; this class shows their
// results and reaches the window only through PageHost. Window thread only.
class KeysPage final : public PageController {
public:
    // Control ids of the page.
    enum : unsigned {
        kIdAddProfile = 60,
        kIdDeleteProfile = 61,
        kIdRenameProfile = 62,
        kIdImportProfile = 63,
        kIdExportProfile = 64,
        kIdProfileList = 66,
        kIdKeyboard = 67,
        kIdBaseLayer = 68,
        kIdFnLayer = 69,
        kIdFnSwitchOff = 70,
        kIdFnSwitchOn = 71,
        kIdPanel = 73,
    };
    // Commands of message 1826 (the profile list's menu).
    enum ProfileCommand : long { kProfileDelete = 605, kProfileRename = 606, kProfileApplications = 607 };
    // The page's own window message: a refused rename is told to the user.
    static constexpr unsigned kMsgRenameRefused = 2130;

    explicit KeysPage(PageHost& host);
    ~KeysPage() override;

    void ReloadTexts() override;
    void AddNotifications(NotificationTable& table) override;
    // Page fill: the profile list, the current profile, the layer and
    // Fn-switch buttons and the marks of the keys.
    void ReloadFromStore() override;
    void ClearKeyboardPicture() override;
    void SetKeyboardPicture(LumoUI::CRect rect, std::wstring const& image) override;
    void AddKeyItem(KeyItem const& item) override;

    // ---- the keys (also used by the key menu)
    // Marks, tips and greyed keys of the current profile and layer.
    void RefreshKeyPage();
    KeySelection Selection() const;
    KeyAssignment Rules() const;
    // Stores `record` for the selected key, shows it and writes the key.
    void AssignKeyFunction(KeyMacroData record);
    // Shows the refusal's message box; an Fn-locked key loses the selection.
    void Refuse(KeyRefusal refusal);
    // The panel highlights the key sent by the key's record, if any.
    void HighlightPanelFor(int key);
    void ClearPictureSelection();
    // The key clicked on the picture becomes the selected key (0: none).
    void SelectKey(long key);
    // After a record stored elsewhere (the key dialog): show it and write it.
    void ShowAndWriteSelectedKey();
    PageHost& Host() { return m_host; }
    // The one way a profile chosen outside the list (the active application,
    // a script's request) becomes current, as a click on its row makes it:
    // selected, stored as the active one, shown, and its key map queued
    // once (task 6). A profile stored meanwhile elsewhere is read in first;
    // false when the profile is not there.
    bool SwitchToProfile(int profile);

    // ---- for tests
    LumoUI::KeyboardCtrl* Keyboard() const { return m_keyboard; }
    LumoUI::DListBox* ProfileListBox() const { return m_list; }
    LumoUI::KeyFuncControl* Panel() const { return m_panel; }
    ProfileList const* Profiles() const { return m_profiles.get(); }
    int SelectedKey() const { return m_selectedKey; }
    LumoUI::MenuWnd* KeyMenuWindow() const { return m_menu->OpenMenu(); }

protected:
    void BuildContent(LumoUI::MPanel& container) override;
    void LayoutContent(LumoUI::CRect area) override;

private:
    // A click or Space/Enter on a button.
    static bool IsButtonPress(unsigned code);

    // Profiles (KeysPageProfiles.cpp).
    void BuildProfileControls(LumoUI::MPanel& container);
    void AddProfileNotifications(NotificationTable& table);
    void FillProfileList();
    void ReloadProfileTexts();
    void ShowProfileRows(int current);
    void AddNewProfile();
    void DeleteSelectedProfile();
    void RenameSelectedProfile();
    void OnProfileRenamed(int row);
    void SelectProfile();
    void ShowProfileMenu();
    void PushKeyMap();
    // The profile of `row` becomes current and is shown; false for no profile.
    bool MakeRowCurrent(int row);

    // Keys (KeysPage.cpp).
    void BuildKeyControls(LumoUI::MPanel& container);
    void StartPage();
    void OnPanelClicked();
    void SelectLayer(int layer);
    void ShowLayerButtons();
    void OnFnSwitch(bool on);
    void ShowTip(KeyMacroData const& record);
    void SetKeyMark(int key, bool marked);
    void SetPanelTexts();

    PageHost& m_host;
    std::unique_ptr<ProfileList> m_profiles;
    std::unique_ptr<KeyMenu> m_menu;
    PageMenu m_profileMenu;
    int m_selectedKey { 0 };

    LumoUI::DListBox* m_list { nullptr };
    LumoUI::KeyboardCtrl* m_keyboard { nullptr };
    LumoUI::KeyFuncControl* m_panel { nullptr };
    LumoUI::MControlFont* m_baseLayer { nullptr };
    LumoUI::MControlFont* m_fnLayer { nullptr };
    LumoUI::MControlFont* m_fnSwitchOff { nullptr };
    LumoUI::MControlFont* m_fnSwitchOn { nullptr };
    // Last: it stops following the active window before the rest goes.
    std::unique_ptr<AppProfileSwitching> m_appSwitching;
};

}
