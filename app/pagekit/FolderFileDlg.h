#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/FileDialogs.h"
#include "app/pagekit/FolderListing.h"
#include "app/pagekit/PopupWindows.h"

#include <lumoui/Dialog.h>

#include <optional>
#include <string>
#include <vector>

namespace LumoUI {
class DListBox;
class MControlFont;
class MComboBox;
class MEdit;
}

namespace Tessera {

// The program's own open and save dialog, for desktops without a file
// chooser: the folder shown, its sub-folders and matching files, a file
// name field and the filter list. A click on a folder opens it (the first
// entry ".." goes up), a click on a file takes its name; the confirming
// button (or Enter in the name field) opens a typed folder, or ends with
// the file. A save asks before it replaces a file; an open takes only a
// file that exists. Window thread only.
class FolderFileDlg final : public LumoUI::MDialog {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 470;
    enum : unsigned {
        kIdPanel = 40,
        kIdTitle = 41,
        kIdFolder = 42,
        kIdEntries = 43,
        kIdNameLabel = 44,
        kIdName = 45,
        kIdFilter = 46,
        kIdConfirm = 47,
        kIdCancel = 48,
    };

    FolderFileDlg(FileRequest request, bool save, ModalRunner const& runner);

    bool CreateDlg(LumoUI::MWindow* parent);
    // The chosen path once the dialog ended with IDOK.
    std::optional<std::wstring> const& Result() const { return m_result; }

    // What the user does, for the dialog's own handlers and for tests.
    void OpenFolder(std::wstring const& folder);
    void ChooseEntry(int index);
    void SetFileName(std::wstring const& name);
    void ChooseFilter(int index);
    // The confirming button; true when the dialog ended with a path.
    bool Confirm();
    std::wstring const& Folder() const { return m_folder; }
    std::vector<FolderEntry> const& Entries() const { return m_entries; }

    void InitUI(LumoUI::CRect client) override;
    int OnInitDialog() override;
    LumoUI::LRESULT OnMessage(unsigned id, unsigned code, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;
    int OnKeyDown(LumoUI::WPARAM vk, LumoUI::LPARAM lParam) override;
    LumoUI::LRESULT OnWindowMessage(unsigned msg, LumoUI::WPARAM wParam, LumoUI::LPARAM lParam) override;

private:
    std::vector<std::wstring> Patterns() const;
    void FillEntries();

    FileRequest m_request;
    bool m_save;
    ModalRunner m_runner;
    std::wstring m_folder;
    int m_filter { 0 };
    std::vector<FolderEntry> m_entries; // as listed, ".." first below the root
    std::optional<std::wstring> m_result;
    LumoUI::DListBox* m_list { nullptr };
    LumoUI::MEdit* m_name { nullptr };
    LumoUI::MComboBox* m_filters { nullptr };
    LumoUI::MControlFont* m_folderText { nullptr };
    PopupRegistration m_registration { this };
};

}
