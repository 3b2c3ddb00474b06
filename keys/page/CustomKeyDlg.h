#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/PopupWindows.h"
#include "keys/CustomKeyChoice.h"

#include <lumoui/Dialog.h>

#include <vector>

namespace Tessera {

// The key-assignment dialog of the key menu: a 660 × 360 window titled
// "CustomKeyDlg" over the main window, showing the key being assigned, its
// one function type and the choices of that type (stored macros in mode 3,
// the fifteen shortcuts in mode 7). Confirm (44) stores the record and ends
// the dialog with OK; a macro without key events is refused with a message
// box and the dialog stays. The close button (32) and Escape store nothing.
// Window thread only.
class CustomKeyDlg final : public LumoUI::MDialog {
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 360;
    enum : unsigned {
        kIdCaption = 30,
        kIdTitle = 31,
        kIdCloseButton = 32,
        kIdKeyFrame = 33,
        kIdKeyLabel = 34,
        kIdTypeLabel = 35,
        kIdTypeList = 36,
        kIdValueList = 37,
        kIdConfirm = 44,
    };

    // `runner` shows the refusal's message box.
    CustomKeyDlg(CustomKeyChoice choice, ModalRunner runner);

    // Creates the window centred over `parent`.
    bool CreateDialog(LumoUI::MWindow* parent);

    void InitUI(LumoUI::CRect client) override;
    int OnInitDialog() override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    int OnKeyDown(LumoUI::WPARAM vk, LumoUI::LPARAM lParam) override;

    // Whether confirm stored a record (the dialog then ended with OK).
    bool Saved() const { return m_saved; }
    std::vector<CustomKeyEntry> const& Entries() const { return m_entries; }

private:
    void Confirm();

    CustomKeyChoice m_choice;
    ModalRunner m_runner;
    std::vector<CustomKeyEntry> m_entries;
    bool m_saved { false };
    PopupRegistration m_registration { this };
};

}
