#pragma once

#include <string>

namespace Tessera {

class PageHost;

// The profile list's export and import buttons (64 and 63): the file
// dialogs, the file operations of ProfileFile and what the user is told.
// Window thread only.
class ProfileFileActions {
public:
    explicit ProfileFileActions(PageHost& host);

    // Exports profile `profile` (0: no row selected) under the name the list
    // shows. True when a file was written.
    bool ExportProfile(int profile, std::wstring const& shownName);

    // Asks for a file and imports it as a new profile, which becomes the
    // current profile; the pages are filled again and the full key map is
    // written to the keyboard. Returns the new profile id, 0 when nothing was
    // imported (cancelled, or a refused file: the user was told why).
    int ImportProfile();

private:
    void ShowProblem(std::wstring const& message, int captionText);

    PageHost& m_host;
};

}
