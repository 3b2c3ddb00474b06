/*
 * Builds the key page's right-click menu and carries out its entries. PageMenu::Open replaces any
 * earlier pop-up with a new one at the cursor. KeyMenu fills it with four entries once the page
 * has selected the key and let it through the unassignable check. OnCommand, reached through the
 * menu-command window message, checks the rules again before it restores, disables or opens the
 * custom-key dialog. Restore and disable are stored through the page, while the dialog stores its
 * own record, so the page only shows and writes the key when the dialog reports Saved.
 */
#include "keys/page/KeyMenu.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "keys/CustomKeyChoice.h"
#include "keys/page/CustomKeyDlg.h"
#include "keys/page/KeysPage.h"
#include "platform/UiLanguage.h"

#include <lumoui/KeyboardCtrl.h>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr int kTextRestore = 201;
constexpr int kTextDisabled = 202;
constexpr int kTextMacro = 206;
constexpr int kTextShortcut = 209;

}

MenuWnd* PageMenu::Open(MDialog& owner, unsigned message)
{
    // The old registration points at the old menu, so it goes before that menu is replaced and
    // never refers to a destroyed window.
    m_registration.reset();
    m_menu = std::make_unique<MenuWnd>(&owner);
    CPoint cursor;
    GetCursorPos(cursor);
    if (!m_menu->Create(owner.GetSafeHwnd(), cursor, message, L"bk_menu.png", KeyMenu::kMenuFrameCorner, KeyMenu::kMenuWidth, BACK_MODE_FRAME)) {
        // No registration is made for a window that failed, and Current() then returns null.
        m_menu.reset();
        return nullptr;
    }
    m_registration = std::make_unique<PopupRegistration>(m_menu.get());
    return m_menu.get();
}

KeyMenu::KeyMenu(KeysPage& page)
    : m_page(page)
{
}

void KeyMenu::OnRightClick(int key)
{
    // The click selects the key as a left click would.
    m_page.SelectKey(key);
    // Codes below 1 mean no key was hit; SelectKey has already set the selection to none.
    if (key < 1)
        return;
    if (KeyAssignment::IsUnassignable(key)) {
        m_page.Refuse(KeyRefusal::Unassignable);
        return;
    }
    // The panel shows the key's present function while the menu is open.
    m_page.HighlightPanelFor(key);
    MenuWnd* menu = m_menu.Open(m_page.Host().MainWindow(), kMsgKeyMenuCommand);
    if (!menu)
        return;
    menu->AddMenu(DialogText(kTextRestore), kKeyMenuRestore);
    menu->AddMenu(DialogText(kTextMacro), kKeyMenuMacro);
    menu->AddMenu(DialogText(kTextShortcut), kKeyMenuShortcut);
    menu->AddMenu(DialogText(kTextDisabled), kKeyMenuDisable);
}

void KeyMenu::OnCommand(int command)
{
    // Key, profile and layer are read when the entry is chosen, not when the menu opened.
    KeySelection const at = m_page.Selection();
    if (at.key <= 0)
        return;
    // Each entry must pass the rules for this selection; a refusal shows its message box and
    // stores nothing.
    KeyRefusal const refusal = m_page.Rules().CheckMenuCommand(at, command);
    if (refusal != KeyRefusal::None) {
        m_page.Refuse(refusal);
        return;
    }
    switch (command) {
    case kKeyMenuRestore:
        m_page.AssignKeyFunction(RestoreRecord());
        break;
    case kKeyMenuDisable:
        m_page.AssignKeyFunction(DisableRecord(DialogText(kTextDisabled)));
        break;
    case kKeyMenuMacro:
        OpenCustomKeyDialog(CustomKeyChoice::kModeMacro);
        break;
    case kKeyMenuShortcut:
        OpenCustomKeyDialog(CustomKeyChoice::kModeShortcut);
        break;
    default:
        break;
    }
}

void KeyMenu::OpenCustomKeyDialog(int mode)
{
    PageHost& host = m_page.Host();
    // DialogText is passed as the text lookup, so the dialog's texts follow the current language.
    CustomKeyChoice choice(host.Database(), m_page.Selection(), mode, GetCurrentLanguageId(), DialogText);
    CustomKeyDlg dialog(std::move(choice), host.ModalDialogs(), host.Files());
    if (!dialog.CreateDialog(&host.MainWindow()))
        return;
    // The same runner is handed to the dialog for its refusal boxes.
    host.ModalDialogs()(dialog);
    // The dialog stored the record itself.
    if (dialog.Saved())
        m_page.ShowAndWriteSelectedKey();
}

}
