#pragma once

#include "app/pagekit/PopupWindows.h"

#include <lumoui/Dialog.h>
#include <lumoui/MenuWnd.h>

#include <memory>

namespace Tessera {

class KeysPage;

// A pop-up menu of the key page at the cursor, registered with the
// program's pop-ups while it exists. Opening another replaces it.
class PageMenu {
public:
    // The new menu (entries still to add), or null when no window could be
    // made. A chosen entry posts `message` to `owner` with its id in lParam.
    LumoUI::MenuWnd* Open(LumoUI::MDialog& owner, unsigned message);
    LumoUI::MenuWnd* Current() const { return m_menu.get(); }

private:
    std::unique_ptr<PopupRegistration> m_registration;
    std::unique_ptr<LumoUI::MenuWnd> m_menu;
};

// What happens when a key of the picture is right-clicked: the key becomes
// the selected one, Fn and keypad 0 are refused at once, other keys get a
// menu of restore, macro, shortcut and disable; the chosen entry (message
// 1825) restores or disables the key, or opens CustomKeyDlg for a macro or
// a shortcut. Window thread only.
class KeyMenu {
public:
    static constexpr int kMenuFrameCorner = 30;
    static constexpr int kMenuWidth = 200;

    explicit KeyMenu(KeysPage& page);

    // Notification 5 of the keyboard picture; `key` is the key's code.
    void OnRightClick(int key);
    // Message 1825 with the chosen entry.
    void OnCommand(int command);
    LumoUI::MenuWnd* OpenMenu() const { return m_menu.Current(); }

private:
    void OpenCustomKeyDialog(int mode);

    KeysPage& m_page;
    PageMenu m_menu;
};

}
