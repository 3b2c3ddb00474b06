#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/CaptionDialog.h"
#include "app/pagekit/FileDialogs.h"
#include "app/pagekit/PopupWindows.h"
#include "keys/CustomKeyChoice.h"

#include <string>
#include <vector>

namespace Tessera {

// The key-assignment dialog of the key menu: a 660 × 360 window titled
// "CustomKeyDlg" over the main window, showing the key being assigned, its
// function types and the choices of the chosen type: stored macros (mode 3)
// or the fifteen shortcuts (mode 7), then the functions the program carries
// out itself: a program chosen with the file dialog (its file name shown
// below the list), a web address or a text typed into the field (38), a
// profile of the list. Confirm (44) stores the record and ends the dialog
// with OK; a macro without key events, an empty value or a key code
// shortage is refused with a message box and the dialog stays. The caption
// names the menu's mode ("Macro" or "Shortcut") while the mode's type is
// chosen, else the chosen type. The close button (32) and Escape store
// nothing. Window thread only.
class CustomKeyDlg final : public CaptionDialog {
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 360;
    enum : unsigned {
        kIdKeyFrame = 33,
        kIdKeyLabel = 34,
        kIdTypeLabel = 35,
        kIdTypeList = 36,
        kIdValueList = 37,
        kIdValueField = 38,
        kIdBrowse = 39,
        kIdProgramName = 40,
        kIdConfirm = 44,
    };

    // `runner` shows the refusal's message box; `files` chooses the program
    // to launch.
    CustomKeyDlg(CustomKeyChoice choice, ModalRunner runner, FileDialogs& files);

    // Creates the window centred over `parent`.
    bool CreateDialog(LumoUI::MWindow* parent);

    void InitUI(LumoUI::CRect client) override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    // Sets every text again in the current language; the choices made stay.
    void ReloadTexts();

    // Whether confirm stored a record (the dialog then ended with OK).
    bool Saved() const { return m_saved; }
    std::vector<CustomKeyEntry> const& Entries() const { return m_entries; }
    int FunctionType() const { return m_choice.FunctionType(); }
    std::wstring const& ProgramPath() const { return m_program; }

private:
    void CreateValueControls(LumoUI::CRect const& slot);
    // The caption names the mode or the chosen type.
    void ShowTitle();
    // The value list holds the chosen type's entries; `row` is selected.
    void FillValueList(int row);
    // The chosen program's path, or the hint that none is chosen.
    void ShowProgramName();
    void OnTypeChosen(int index);
    // Fills the value list and shows the controls of the chosen type.
    void ShowValueControls();
    void ChooseProgram();
    void Confirm();
    void Refuse(CustomKeyChoice::ConfirmStatus status);

    CustomKeyChoice m_choice;
    ModalRunner m_runner;
    FileDialogs& m_files;
    std::wstring m_program;
    std::vector<CustomKeyEntry> m_entries;
    bool m_saved { false };
    PopupRegistration m_registration { this };
};

}
