// Export and import of macro files on the macro page.
#include "keys/page/MacroPage.h"

#include "app/pagekit/FileDialogs.h"
#include "app/pagekit/LanguageTexts.h"
#include "device/DeviceFamilyRules.h"
#include "keys/MacroFile.h"
#include "store/DeviceDatabase.h"

namespace Tessera {

namespace {

constexpr int kTextSelectFirst = 540;
constexpr int kTextExportCaption = 541;
constexpr int kTextImportCaption = 3100;
constexpr int kTextStoreFailed = 3107;
constexpr int kTextCannotWrite = 3108;
constexpr wchar_t kExportFilter[] = L"Macro (*.xml)";
constexpr wchar_t kImportFilter[] = L"Macros (*.xml)";
constexpr wchar_t kPattern[] = L"*.xml";

// Maps a read error to a message text id; 0 (None) means there is nothing to report. Malformed and
// NotAMacroFile share one text, and a value outside the enum falls through the switch to that same
// text.
int ImportErrorText(MacroFileError error)
{
    switch (error) {
    case MacroFileError::None: return 0;
    case MacroFileError::Unreadable: return 3101;
    case MacroFileError::Malformed: return 3102;
    case MacroFileError::NotAMacroFile: return 3102;
    case MacroFileError::NotUtf8: return 3103;
    case MacroFileError::TooManyEvents: return 3104;
    case MacroFileError::BadEvent: return 3105;
    case MacroFileError::TextTooLong: return 3106;
    }
    return 3102;
}

}

// Needs a selected macro whose data the database can read; otherwise it shows the select-first
// message. The dialog suggests the macro's name plus ".xml", a cancelled dialog ends quietly, and
// the events written come from m_store for that id.
void MacroPage::ExportMacro()
{
    int id = SelectedMacro();
    MacroData data;
    if (id <= 0 || !m_host.Database().GetMacroData(id, data)) {
        m_host.ShowMessage(kTextSelectFirst, kTextExportCaption, kMessageBoxOk);
        return;
    }
    FileRequest request { .title = DialogText(kTextExportCaption), .filters = { { kExportFilter, { kPattern } } },
        .folder = {}, .suggestedName = data.name + L".xml" };
    std::optional<std::wstring> path = m_host.Files().ChooseFileToSave(request);
    if (!path)
        return;
    if (!WriteMacroFile(*path, data, m_store.LoadEvents(id)))
        m_host.ShowMessage(kTextCannotWrite, kTextExportCaption, kMessageBoxOk);
}

// The file reader gets the device family's macro step limit. A successful read becomes a new macro
// named after the file path, not after any name inside the file. link_count is reset to 0 before
// storing. An id of 0 or below from m_store means the store failed, and the list is left
// untouched.
void MacroPage::ImportMacro()
{
    FileRequest request { .title = DialogText(kTextImportCaption), .filters = { { kImportFilter, { kPattern } } },
        .folder = {}, .suggestedName = {} };
    std::optional<std::wstring> path = m_host.Files().ChooseFileToOpen(request);
    if (!path)
        return;
    MacroFileRead read = ReadMacroFile(*path, FamilyRulesFor(m_host.DeviceType()).macroStepLimit);
    if (ReportImportError(static_cast<int>(read.error)))
        return;
    MacroData data = read.content.data;
    data.name = MacroNameFromPath(*path);
    data.link_count = 0;
    // Data and events are stored together here; the list entry is added only once the store has
    // returned a real id.
    int id = m_store.Add(data, read.content.events);
    if (id <= 0) {
        m_host.ShowMessage(kTextStoreFailed, kTextImportCaption, kMessageBoxOk);
        return;
    }
    AddToList(data.name, id);
    ShowMacro(id);
    EnableEditing(true);
}

// Returns true when a message was shown, and ImportMacro stops on that. The error goes through int
// and is cast back to MacroFileError for the lookup.
bool MacroPage::ReportImportError(int error)
{
    int text = ImportErrorText(static_cast<MacroFileError>(error));
    if (text == 0)
        return false;
    m_host.ShowMessage(text, kTextImportCaption, kMessageBoxOk);
    return true;
}

}
