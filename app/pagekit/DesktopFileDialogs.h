#pragma once

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/FileDialogs.h"

#include <functional>

namespace LumoUI {
class MDialog;
}

namespace Tessera {

// The program's open and save dialogs: the desktop's file chooser through
// the portal of the session bus, above the main window; where no portal
// answers, the program's own FolderFileDlg. Window thread only.
class DesktopFileDialogs final : public FileDialogs {
public:
    // How the desktop's chooser is asked; tests replace it.
    enum class AskResult { Chosen, Cancelled, Unavailable };
    using PortalAsk = std::function<AskResult(FileRequest const&, bool save, std::wstring& path)>;

    // `parent` gives the window the dialogs belong to (null before it exists).
    DesktopFileDialogs(std::function<LumoUI::MDialog*()> parent, ModalRunner runner, PortalAsk portal = {});

    std::optional<std::wstring> ChooseFileToOpen(FileRequest const& request) override;
    std::optional<std::wstring> ChooseFileToSave(FileRequest const& request) override;

private:
    std::optional<std::wstring> Choose(FileRequest const& request, bool save);
    AskResult AskDesktop(FileRequest const& request, bool save, std::wstring& path);

    std::function<LumoUI::MDialog*()> m_parent;
    ModalRunner m_runner;
    PortalAsk m_portal;
};

}
