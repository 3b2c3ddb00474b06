/*
 * Implements the built-in file dialog. The constructor fixes the start folder, and InitUI builds
 * the controls inside a PageLayout panel and fills the list. Every change of folder or filter goes
 * through FillEntries, which rebuilds m_entries and the list box from ListFolder. A list click is
 * posted back to the window and handled as ChooseEntry after the click has finished. Confirm
 * checks the typed name against the file system, may ask through ShowMessageBox with the same
 * runner, and on success stores m_result before DoOK; the caller reads Result once the modal run
 * returns IDOK.
 */
#include "app/pagekit/FolderFileDlg.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/PageLayout.h"
#include "platform/PathText.h"

#include <lumoui/DListBox.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MText.h>
#include <lumoui/WindowSystem.h>

#include <cstdlib>
#include <filesystem>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr unsigned kPopupStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kTextSave = 329;
constexpr int kTextOpen = 3114;
constexpr int kTextCancel = 3115;
constexpr int kTextFileName = 3113;
constexpr int kTextAllFiles = 3116;
constexpr int kTextReplaceQuestion = 3117;
constexpr int kTextChooseExistingFile = 3118;
constexpr wchar_t kUpEntry[] = L"..";
// A private window message that carries a clicked row from OnMessage to OnWindowMessage.
constexpr unsigned kMsgChooseEntry = WM_USER + 41;

std::wstring HomeFolder()
{
    char const* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the root folder.
    return home && *home ? FromNativePath(home) : L"/";
}

bool IsFolder(std::wstring const& path)
{
    // The error_code overloads turn missing or unreadable paths into false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(ToNativePath(path), error);
}

bool IsFile(std::wstring const& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(ToNativePath(path), error);
}

}

FolderFileDlg::FolderFileDlg(FileRequest request, bool save, ModalRunner const& runner)
    : m_request(std::move(request))
    , m_save(save)
    , m_runner(runner)
    , m_folder(IsFolder(m_request.folder) ? m_request.folder : HomeFolder())
{
}

bool FolderFileDlg::CreateDlg(MWindow* parent)
{
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    // An empty request title falls back to language text 3112 for a save and 3111 for an open.
    std::wstring title = m_request.title.empty() ? DialogText(m_save ? 3112 : 3111) : m_request.title;
    if (!Create(owner, title.c_str(), kPopupStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight)))
        return false;
    CenterWindow(parent);
    return true;
}

void FolderFileDlg::InitUI(CRect client)
{
    m_paint_manager.SetBackColor(RGB(22, 30, 42), RGB(16, 168, 253));
    if (LoadBKImage(L"bk_prompt.png"))
        SetBackMode(BACK_MODE_FRAME, 30);
    RegisterPageLayout();
    // Every control is created as a child of this panel; if the panel is not created, the dialog
    // stays empty.
    auto* panel = dynamic_cast<MPanel*>(CreateControl(L"PageLayout", kIdPanel, client));
    if (!panel)
        return;
    auto create = [panel](wchar_t const* cls, unsigned id, CRect rc, wchar_t const* text) {
        return panel->CreateControl(cls, id, rc, text, 1, 1);
    };
    CString title;
    // The title control repeats the window title that CreateDlg set.
    GetWindowTextW(title);
    if (auto* text = dynamic_cast<MControlFont*>(create(L"MText", kIdTitle, CRect(24, 16, client.right - 24, 42), title.c_str()))) {
        text->SetFontWidth(16);
        text->SetFontStyle(FontStyleBold);
    }
    m_folderText = dynamic_cast<MControlFont*>(create(L"MText", kIdFolder, CRect(24, 46, client.right - 24, 68), L""));
    if (m_folderText) {
        m_folderText->SetFontWidth(12);
        m_folderText->SetTextColor(0xFFC8D2DE);
    }
    m_list = dynamic_cast<DListBox*>(create(L"DListBox", kIdEntries, CRect(24, 74, client.right - 24, 314), L""));
    if (m_list) {
        m_list->SetItemHeight(26);
        m_list->SetFontWidth(13);
    }
    int const row = 326;
    if (auto* label = dynamic_cast<MControlFont*>(create(L"MText", kIdNameLabel, CRect(24, row, 120, row + 32), DialogText(kTextFileName).c_str()))) {
        label->SetFontWidth(13);
        label->SetAlignment(DT_LEFT, DT_VCENTER);
    }
    m_name = dynamic_cast<MEdit*>(create(L"MEdit", kIdName, CRect(124, row, client.right - 24, row + 32), m_request.suggestedName.c_str()));
    if (m_name)
        m_name->SetBackImage(L"img_edit.png", 1, 6);
    m_filters = dynamic_cast<MComboBox*>(create(L"MComboBox", kIdFilter, CRect(124, row + 42, client.right - 24, row + 74), L""));
    if (m_filters) {
        m_filters->SetImage(L"img_combobox.png", 4);
        for (auto const& filter : m_request.filters)
            m_filters->AddItem(filter.label.c_str());
        // "All files" is appended after the request's filters, so its index equals filters.size();
        // with two request filters, index 2 is "All files", and Patterns gives it no patterns.
        m_filters->AddItem(DialogText(kTextAllFiles).c_str());
        m_filters->SetCurSel(0);
    }
    int const top = client.bottom - 52;
    auto addButton = [&, create](unsigned id, int text, int left, wchar_t const* image) {
        if (auto* button = dynamic_cast<MControlFont*>(create(L"MButton", id, CRect(left, top, left + 120, top + 36), DialogText(text).c_str()))) {
            button->SetImage(image, 4);
            button->SetAlignment(DT_CENTER, DT_VCENTER);
        }
    };
    // For a 600-wide client the buttons cover 316–436 and 456–576.
    addButton(kIdConfirm, m_save ? kTextSave : kTextOpen, client.right - 284, L"btn_apply.png");
    addButton(kIdCancel, kTextCancel, client.right - 144, L"btn_secondary.png");
    FillEntries();
}

int FolderFileDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

std::vector<std::wstring> FolderFileDlg::Patterns() const
{
    // Any index outside the request's filters, whether negative or the appended "All files" entry,
    // gives an empty list, which MatchesAnyPattern treats as matching every file.
    if (m_filter >= 0 && m_filter < static_cast<int>(m_request.filters.size()))
        return m_request.filters[static_cast<size_t>(m_filter)].patterns;
    return {};
}

void FolderFileDlg::FillEntries()
{
    m_entries.clear();
    // The root gets no up entry; everywhere else ".." is entry 0.
    if (m_folder != L"/")
        m_entries.push_back({ kUpEntry, true });
    // An unreadable folder leaves only the up entry, so the user can still leave it.
    if (auto listed = ListFolder(m_folder, Patterns()))
        m_entries.insert(m_entries.end(), listed->begin(), listed->end());
    if (m_folderText)
        m_folderText->SetTitle(m_folder.c_str());
    if (!m_list)
        return;
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Folders are shown with a trailing slash, and each row carries its index into m_entries
        // as item data.
        std::wstring shown = m_entries[i].folder ? m_entries[i].name + L"/" : m_entries[i].name;
        m_list->AddItem(shown.c_str(), static_cast<long>(i));
    }
    m_list->UpdateControl();
}

void FolderFileDlg::OpenFolder(std::wstring const& folder)
{
    // A path that is not an existing folder leaves both the folder and the list unchanged.
    if (!IsFolder(folder))
        return;
    m_folder = folder;
    FillEntries();
}

void FolderFileDlg::ChooseEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    // The entry is copied because OpenFolder rebuilds m_entries, which would leave a reference
    // dangling.
    FolderEntry entry = m_entries[static_cast<size_t>(index)];
    // Only the up entry can have this name, because ListFolder drops every name that starts with a
    // dot.
    if (entry.name == kUpEntry)
        OpenFolder(ParentFolder(m_folder));
    else if (entry.folder)
        OpenFolder(JoinPath(m_folder, entry.name));
    else
        SetFileName(entry.name);
}

void FolderFileDlg::SetFileName(std::wstring const& name)
{
    if (m_name) {
        m_name->SetEditText(name.c_str());
        m_name->UpdateControl();
    }
}

void FolderFileDlg::ChooseFilter(int index)
{
    // The index is stored unchecked; Patterns maps out-of-range values to all files.
    m_filter = index;
    FillEntries();
}

bool FolderFileDlg::Confirm()
{
    std::wstring name = m_name ? std::wstring(m_name->GetEditText().c_str()) : std::wstring();
    // An empty name does nothing and keeps the dialog open.
    if (name.empty())
        return false;
    // JoinPath keeps an absolute typed name as it is, so typing /tmp opens that folder.
    std::wstring path = JoinPath(m_folder, name);
    // A typed folder is entered and the field is cleared, rather than returned as the result.
    if (IsFolder(path)) {
        OpenFolder(path);
        SetFileName(L"");
        return false;
    }
    if (!m_save && !IsFile(path)) {
        ShowMessageBox(kTextChooseExistingFile, this, m_save ? 3112 : 3111, kMessageBoxOk, m_runner);
        return false;
    }
    // Replacing an existing file needs IDOK from the question; No, Escape or a box that fails to
    // open keeps the dialog open.
    if (m_save && IsFile(path)
        && ShowMessageBox(kTextReplaceQuestion, this, 3112, kMessageBoxYesNo, m_runner) != IDOK)
        return false;
    // The result is set before DoOK, so it is already in place when the modal run returns.
    m_result = path;
    DoOK();
    return true;
}

LRESULT FolderFileDlg::OnMessage(unsigned id, unsigned code, WPARAM wParam, LPARAM)
{
    if (id == kIdEntries && code == NOTIFY_CLICK) {
        // The list is refilled after its own click has run to its end.
        LumoUI::PostMessageW(GetSafeHwnd(), kMsgChooseEntry, wParam, 0);
        return 1;
    }
    if (id == kIdFilter && code == NOTIFY_CLICK) {
        // wParam is taken as the index of the chosen filter.
        ChooseFilter(static_cast<int>(wParam));
        return 1;
    }
    if (code != NOTIFY_CLICK)
        return 0;
    if (id == kIdConfirm) {
        Confirm();
        return 1;
    }
    if (id == kIdCancel) {
        DoCancel();
        return 1;
    }
    return 0;
}

LRESULT FolderFileDlg::OnWindowMessage(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kMsgChooseEntry) {
        ChooseEntry(static_cast<int>(wParam));
        return 1;
    }
    // Every other message goes to the base dialog.
    return MDialog::OnWindowMessage(msg, wParam, lParam);
}

int FolderFileDlg::OnKeyDown(WPARAM vk, LPARAM)
{
    if (vk == VK_ESCAPE)
        DoCancel();
    else if (vk == VK_RETURN)
        Confirm();
    return 0;
}

}
