/*
 * Declares the macro page: a PageController that builds its controls into a container and serves
 * as the RecordTarget that MacroRecorder writes recorded events into. Recording takes keys from a
 * KeyboardGrab made by the injected factory. The grab's callback posts kMsgRecordedKeys to the
 * main window, so the keys are turned into KeyInput for m_recorder on the window thread, and the
 * recorder calls back AppendEvent and SetLastDelay. Macro data moves between m_store, the host's
 * database and the list controls, and event-list edits are kept through StoreEventList. The
 * control pointers start null, and parts of the recording code check them before use.
 */
#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"
#include "keys/MacroModel.h"
#include "keys/MacroRecorder.h"
#include "platform/KeyboardGrab.h"

#include <functional>
#include <memory>

namespace LumoUI {
class CRadioButton;
class CRecordList;
class DListBox;
class MComboBox;
class MEdit;
class MenuWnd;
}

namespace Tessera {

class KeyboardLayoutNames;
class MacroKeyField;

// The page of the macro list, the macro editor, recording and macro files.
// It reaches the window only through PageHost. Window thread only.
class MacroPage final : public PageController, private RecordTarget {
public:
    // Control ids of the page.
    enum : unsigned {
        kIdMacroList = 154,
        kIdKeyField = 160,
        kIdMouseList = 161,
        kIdDelayField = 162,
        kIdNewMacro = 164,
        kIdDeleteMacro = 165,
        kIdCopyMacro = 166,
        kIdImport = 167,
        kIdExport = 168,
        kIdRename = 169,
        kIdPlayTimes = 170,
        kIdPlayTimesLabel = 171,
        kIdDelayMeasured = 172,
        kIdDelayNone = 173,
        kIdDelayFixed = 174,
        kIdFixedDelay = 175,
        kIdDelayLabel = 176,
        kIdStartRecording = 177,
        kIdStopRecording = 178,
        kIdRecordingNote = 179,
        kIdEntryKey = 180,
        kIdEntryMouse = 181,
        kIdEventUp = 182,
        kIdEventDown = 183,
        kIdEventDelete = 184,
        kIdEntryDelay = 185,
        kIdInsertEvent = 186,
        kIdApplyDelay = 187,
        kIdEntryLabel = 188,
        kIdEventList = 189,
        kIdStoreEvents = 190,
    };
    // Keys from the recording grab are waiting (WM_USER + 630).
    static constexpr unsigned kMsgRecordedKeys = 1654;
    // The macro list's pop-up menu (WM_USER + 803), lParam = the entry.
    static constexpr unsigned kMsgListMenu = 1827;
    static constexpr long kMenuPaste = 610;

    using GrabFactory = std::function<std::unique_ptr<KeyboardGrab>()>;
    // `grabs` is called once per StartRecording to make a fresh grab; a null result is treated
    // like a grab that found no display.
    explicit MacroPage(PageHost& host, GrabFactory grabs = {});
    ~MacroPage() override;

    void ReloadTexts() override;
    void AddNotifications(NotificationTable& table) override;
    void ReloadFromStore() override { RefreshMacroList(); }

    // ---- what the buttons do (also for tests) ----
    void RefreshMacroList();
    void ShowMacro(int macroId);
    void NewMacro();
    void CopyMacro();
    void PasteMacro();
    void DeleteMacro();
    void RenameFinished(int index);
    void SavePlayback();
    void MoveEvent(int direction);
    void DeleteSelectedEvent();
    void StoreEventList();
    void StartRecording();
    void StopRecording();
    void ExportMacro();
    void ImportMacro();
    void InsertEvent();
    void ApplyDelay();
    void ChooseEntryMode(unsigned button);
    // Goes by the recorder's own state, not by whether m_grab is set.
    bool IsRecording() const { return m_recorder.IsRecording(); }
    int SelectedMacro() const;
    // InsertEvent and ApplyDelay edit this copy, then show it again with ShowEvents and keep it
    // with StoreEventList.
    std::vector<MacroEvent> ListedEvents() const;

protected:
    void BuildContent(LumoUI::MPanel& container) override;
    void LayoutContent(LumoUI::CRect area) override;

private:
    // ---- RecordTarget ----
    void AppendEvent(MacroEvent const& event) override;
    void SetLastDelay(int delayMs) override;

    LumoUI::MControl* Create(wchar_t const* cls, unsigned id, wchar_t const* text = L"");
    void CreateButton(unsigned id, int text, wchar_t const* image);
    void CreateImageButton(unsigned id, wchar_t const* image, int tooltip);
    void EnableEditing(bool enable);
    void ShowEvents(std::vector<MacroEvent> const& events, int selected);
    std::vector<std::wstring> ShownNames() const;
    int AddToList(std::wstring const& name, int macroId);
    DelayMode ChosenDelayMode() const;
    void OnRecordedKeys();
    void EndRecordingUi();
    void OnKeyCaptured(unsigned virtualKey);
    bool ReportImportError(int error);
    void ShowListMenu();

    PageHost& m_host;
    // The factory stored for StartRecording to call.
    GrabFactory m_grabs;
    MacroStore m_store;
    MacroRecorder m_recorder;
    // Set only between a successful grab start and StopRecording or a failed start; StopRecording
    // uses its presence to decide whether the recorded events are stored.
    std::unique_ptr<KeyboardGrab> m_grab;
    // Dereferenced without a check by OnKeyCaptured to name the pressed key.
    std::unique_ptr<KeyboardLayoutNames> m_layoutNames;
    int m_copiedMacro { 0 };
    // Virtual key from the last OnKeyCaptured that had a displayable name; 0 means none, and
    // InsertEvent then does nothing in key mode.
    int m_capturedKey { 0 };
    // One of kIdEntryKey, kIdEntryMouse or kIdEntryDelay, set by ChooseEntryMode; InsertEvent
    // branches on it.
    unsigned m_entryMode { kIdEntryKey };

    LumoUI::DListBox* m_macros { nullptr };
    LumoUI::CRecordList* m_events { nullptr };
    LumoUI::MEdit* m_playTimes { nullptr };
    LumoUI::MEdit* m_fixedDelay { nullptr };
    LumoUI::MEdit* m_delayField { nullptr };
    LumoUI::MComboBox* m_mouseList { nullptr };
    MacroKeyField* m_keyField { nullptr };
    std::unique_ptr<LumoUI::MenuWnd> m_menu;
};

}
