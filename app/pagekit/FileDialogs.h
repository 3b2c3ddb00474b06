#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tessera {

// One entry of a file dialog's filter list: the shown label and the name
// patterns it lets through ("*.xml").
struct FileFilter {
    std::wstring label;
    std::vector<std::wstring> patterns;
};

// What a page asks a file dialog for.
struct FileRequest {
    std::wstring title;
    std::vector<FileFilter> filters;
    // The folder the dialog opens in (empty: the user's home folder).
    std::wstring folder;
    // The proposed file name of a save dialog.
    std::wstring suggestedName;
};

// The program's open and save dialogs: the desktop's own where it offers
// one, otherwise one of LumoUI. Window thread only; both calls return when
// the user has chosen or cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's path, or std::nullopt when the user cancelled.
    [[nodiscard]] virtual std::optional<std::wstring> ChooseFileToOpen(FileRequest const& request) = 0;
    // The path to write; the dialog has asked about replacing a file that
    // exists. std::nullopt when the user cancelled.
    [[nodiscard]] virtual std::optional<std::wstring> ChooseFileToSave(FileRequest const& request) = 0;
};

}
