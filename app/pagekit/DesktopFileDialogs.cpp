/*
 * Picks a path for the pages' open and save requests. Choose first asks the desktop through
 * AskDesktop and falls back to the built-in FolderFileDlg only when that reports Unavailable; a
 * cancel from the desktop is final. AskDesktop uses an injected PortalAsk when one was given.
 * Otherwise, unless TESSERA_FILE_DIALOG is "builtin", it converts the request to UTF-8 and sends
 * it to the portal file chooser. Both paths share the parent getter and the modal runner.
 */
#include "app/pagekit/DesktopFileDialogs.h"

#include "app/pagekit/FolderFileDlg.h"
#include "platform/PathText.h"
#include "platform/PortalFileChooser.h"
#include "platform/X11WindowId.h"
#include "platform/base/Utf8.h"

#include <lumoui/Dialog.h>

#include <cstdlib>

namespace Tessera {

using namespace LumoUI;

namespace {

std::string Utf8(std::wstring const& text) { return WideToUtf8(text); }

// The portal is not asked when the user chose the program's own dialog.
bool PortalWanted()
{
    // An unset variable, or any value other than builtin, keeps the portal.
    char const* choice = std::getenv("TESSERA_FILE_DIALOG");
    return !choice || std::string(choice) != "builtin";
}

}

DesktopFileDialogs::DesktopFileDialogs(std::function<MDialog*()> parent, ModalRunner runner, PortalAsk portal)
    : m_parent(std::move(parent))
    , m_runner(std::move(runner))
    , m_portal(std::move(portal))
{
    // An empty runner is replaced here, so Choose can always call m_runner.
    if (!m_runner)
        m_runner = DefaultModalRunner();
}

std::optional<std::wstring> DesktopFileDialogs::ChooseFileToOpen(FileRequest const& request) { return Choose(request, false); }

std::optional<std::wstring> DesktopFileDialogs::ChooseFileToSave(FileRequest const& request) { return Choose(request, true); }

DesktopFileDialogs::AskResult DesktopFileDialogs::AskDesktop(FileRequest const& request, bool save, std::wstring& path)
{
    // An injected answerer bypasses both the environment check and the portal.
    if (m_portal)
        return m_portal(request, save, path);
    if (!PortalWanted())
        return AskResult::Unavailable;
    PortalRequest question;
    question.save = save;
    question.title = Utf8(request.title);
    // The parent is located by its window title through FindOwnX11Window; without a parent window
    // the question has no parentWindow set.
    if (MDialog* parent = m_parent ? m_parent() : nullptr) {
        CString title;
        parent->GetWindowTextW(title);
        question.parentWindow = PortalParentOf(FindOwnX11Window(Utf8(title.c_str())));
    }
    for (auto const& filter : request.filters) {
        PortalFilter& out = question.filters.emplace_back();
        out.label = Utf8(filter.label);
        for (auto const& pattern : filter.patterns)
            out.globs.push_back(Utf8(pattern));
    }
    question.currentFolder = Utf8(request.folder);
    question.currentName = Utf8(request.suggestedName);
    PortalAnswer answer = AskPortalFileChooser(question);
    switch (answer.outcome) {
    case PortalAnswer::Outcome::Chosen:
        path = FromNativePath(answer.path);
        return AskResult::Chosen;
    case PortalAnswer::Outcome::Cancelled: return AskResult::Cancelled;
    case PortalAnswer::Outcome::Unavailable: return AskResult::Unavailable;
    }
    // Only an outcome outside the three cases gets here; it counts as unavailable, so the built-in
    // dialog is used.
    return AskResult::Unavailable;
}

std::optional<std::wstring> DesktopFileDialogs::Choose(FileRequest const& request, bool save)
{
    std::wstring path;
    switch (AskDesktop(request, save, path)) {
    case AskResult::Chosen: return path;
    case AskResult::Cancelled: return std::nullopt;
    case AskResult::Unavailable: break;
    }
    FolderFileDlg dialog(request, save, m_runner);
    // Failure to create the built-in dialog counts as a cancel.
    if (!dialog.CreateDlg(m_parent ? m_parent() : nullptr))
        return std::nullopt;
    if (m_runner(dialog) != IDOK)
        return std::nullopt;
    return dialog.Result();
}

}
