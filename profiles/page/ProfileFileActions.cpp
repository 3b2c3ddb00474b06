/*
 * Exports and imports single profiles as XML files for the profile page: each asks the host's file
 * dialogs for a path, calls the ProfileFile functions on the host's database and shows their
 * message in a box on failure. A successful import is made active and current, the pages are
 * reloaded and kTaskWriteFullKeyMap is queued, and its id is returned once that task has run; 0
 * means nothing was imported.
 */
#include "profiles/page/ProfileFileActions.h"

#include "app/pagekit/CUIMessageBox.h"
#include "app/pagekit/FileDialogs.h"
#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/PageHost.h"
#include "device/DeviceTaskQueue.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileFileTexts.h"
#include "store/DeviceDatabase.h"

#include <cstdio>

namespace Tessera {

namespace {

// "Select the profile to export first." with the caption "Export profile".
constexpr int kTextNoSelection = 542;
constexpr int kTextNoSelectionCaption = 543;
constexpr int kStyleOk = 0;
constexpr wchar_t kXmlPattern[] = L"*.xml";

// Both dialogs offer only *.xml files, each with its own title and filter text.
FileRequest Request(int titleText, int filterText)
{
    FileRequest request;
    request.title = DialogText(titleText);
    request.filters.push_back(FileFilter { DialogText(filterText), { kXmlPattern } });
    return request;
}

}

ProfileFileActions::ProfileFileActions(PageHost& host)
    : m_host(host)
{
}

// The message comes from the file operation's result; the box runs modally over the main window
// through the host's runner.
void ProfileFileActions::ShowProblem(std::wstring const& message, int captionText)
{
    ShowMessageBox(message, &m_host.MainWindow(), DialogText(captionText), kStyleOk, m_host.ModalDialogs());
}

bool ProfileFileActions::ExportProfile(int profile, std::wstring const& shownName)
{
    // A profile id of 0 or below means no row is selected.
    if (profile <= 0) {
        m_host.ShowMessage(kTextNoSelection, kTextNoSelectionCaption, kStyleOk);
        return false;
    }
    FileRequest request = Request(kTextExportProfileTitle, kTextProfileFilter);
    // The suggested file name is the shown name plus ".xml".
    request.suggestedName = shownName + L".xml";
    auto path = m_host.Files().ChooseFileToSave(request);
    if (!path)
        return false;
    // Qualified to reach the free function of the same name rather than this member.
    ProfileFileResult result = Tessera::ExportProfile(m_host.Database(), profile, *path, shownName);
    if (!result.Succeeded())
        ShowProblem(result.Message(), kTextExportFailedCaption);
    return result.Succeeded();
}

int ProfileFileActions::ImportProfile()
{
    auto path = m_host.Files().ChooseFileToOpen(Request(kTextImportProfileTitle, kTextCustomKeyFilter));
    if (!path)
        return 0;
    ProfileImportRules rules;
    // Only key codes the current model's table knows are accepted in the file; the indexes are not
    // used.
    for (auto const& [code, index] : m_host.ModelTables()->keyIndex)
        rules.keyCodes.insert(code);
    ProfileFileResult result = Tessera::ImportProfile(m_host.Database(), *path, rules);
    if (!result.Succeeded()) {
        ShowProblem(result.Message(), kTextImportFailedCaption);
        return 0;
    }
    // The page fill takes the active profile as the current one.
    if (!m_host.Database().SetActiveProfile(result.profileId))
        std::fprintf(stderr, "tessera: the imported profile %d could not be made active\n", result.profileId);
    // The current profile is set before the pages reload, and the key map task is queued last; the
    // call waits for it before returning the id.
    m_host.SetCurrentProfile(result.profileId);
    m_host.ReloadPages();
    m_host.QueueTaskAndWait(kTaskWriteFullKeyMap);
    return result.profileId;
}

}
