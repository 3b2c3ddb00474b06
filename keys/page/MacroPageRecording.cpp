// Recording with the keyboard grab, the key field and the event-entry group
// of the macro page.
#include "keys/page/MacroPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "device/DeviceFamilyRules.h"
#include "keys/page/MacroKeyField.h"
#include "platform/KeyboardLayoutNames.h"
#include "store/DeviceDatabase.h"

#include <lumoui/GroupButtons.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/RecordList.h>
#include <lumoui/WindowSystem.h>

#include <algorithm>

namespace Tessera {

using namespace LumoUI;

namespace {

constexpr int kTextFull = 369;
constexpr int kTextRecording = 370;
constexpr int kTextCannotGrab = 3109;
// A key or mouse button entered by hand: press and release this far apart.
constexpr int kEnteredKeyDelayMs = 10;
// While recording the user must stop first: no other page, no hiding.
constexpr unsigned kWindowControlsOffWhileRecording[] = { kIdTabControl, kIdCloseButton, kIdMinimizeButton };

}

// Needs a selected macro (id 1 or above) and no recording already running. The recorder is started
// before the grab and is stopped again if the grab fails, so the two never stay half-started. On
// success, editing is disabled and Start is swapped for Stop. The tab, close and minimize controls
// of the main window are disabled until EndRecordingUi turns them back on.
void MacroPage::StartRecording()
{
    int id = SelectedMacro();
    if (id < 1 || IsRecording())
        return;
    int maximum = FamilyRulesFor(m_host.DeviceType()).macroStepLimit;
    // The fixed delay is read from the field and held to 0..kMaxEventDelayMs; for example, -5
    // becomes 0. Without the field, 0 is used.
    int fixed = m_fixedDelay ? std::clamp(NumberFromText(m_fixedDelay->GetEditText().c_str()), 0, kMaxEventDelayMs) : 0;
    // The recorder gets the macro's current key record count and the family's step limit, so a
    // macro already at the limit is refused with the Full message before any grab exists.
    if (m_recorder.Start(m_host.Database().CountMacroKeyRecords(id), maximum, ChosenDelayMode(), fixed)
        == MacroRecorder::StartResult::Full) {
        m_host.ShowMessage(kTextFull, kTextRecording, kMessageBoxOk);
        return;
    }
    m_grab = m_grabs();
    HWND window = m_host.MainWindow().GetSafeHwnd();
    // The callback captures only the window handle and posts a message, so whatever thread the
    // grab calls it on, the keys are handled later by OnRecordedKeys on the window thread.
    auto started = m_grab ? m_grab->Start([window] { PostMessageW(window, kMsgRecordedKeys, 0, 0); })
                          : KeyboardGrab::StartResult::NoDisplay;
    // A failed grab leaves no recording running: recorder stopped, grab dropped, a message, and
    // the entry mode put back to key.
    if (started != KeyboardGrab::StartResult::Grabbed) {
        m_recorder.Stop();
        m_grab.reset();
        m_host.ShowMessage(kTextCannotGrab, kTextRecording, kMessageBoxOk);
        ChooseEntryMode(kIdEntryKey);
        return;
    }
    EnableEditing(false);
    m_container->GetControl(kIdStartRecording)->SetVisible(0);
    m_container->GetControl(kIdStopRecording)->SetVisible(1);
    m_container->GetControl(kIdStopRecording)->SetEnabled(1);
    ReloadTexts();
    for (unsigned control : kWindowControlsOffWhileRecording) {
        if (MControl* found = m_host.MainWindow().GetControl(control))
            found->SetEnabled(0);
    }
    m_container->UpdateControl();
}

// Drains every key the grab has queued since the last post. When the recorder reports Full,
// recording stops (which stores the events) before the message, and the rest of this batch is
// dropped.
void MacroPage::OnRecordedKeys()
{
    if (!m_grab)
        return;
    for (GrabbedKey const& key : m_grab->TakeKeys()) {
        KeyInput input { key.virtualKey, key.scanCode, key.extended, key.press, key.timeMs };
        if (m_recorder.OnKey(input, *this) == MacroRecorder::KeyResult::Full) {
            StopRecording();
            m_host.ShowMessage(kTextFull, kTextRecording, kMessageBoxOk);
            return;
        }
    }
}

// The grab is stopped first so no new keys arrive. The queued keys are then fed to the recorder
// while it still runs, and only after that is the recorder stopped. Without a grab the call only
// restores the UI and stores nothing.
void MacroPage::StopRecording()
{
    bool wasRecording = m_grab != nullptr;
    if (m_grab) {
        m_grab->Stop();
        // Keys typed before the stop still belong to the macro.
        std::vector<GrabbedKey> late = m_grab->TakeKeys();
        for (GrabbedKey const& key : late) {
            if (m_recorder.OnKey({ key.virtualKey, key.scanCode, key.extended, key.press, key.timeMs }, *this)
                == MacroRecorder::KeyResult::Full)
                break;
        }
        m_grab.reset();
    }
    m_recorder.Stop();
    EndRecordingUi();
    if (wasRecording)
        StoreEventList();
}

// Undoes the UI changes of StartRecording: Start shown, Stop hidden, editing and the main window's
// tab, close and minimize controls enabled again.
void MacroPage::EndRecordingUi()
{
    m_container->GetControl(kIdStartRecording)->SetVisible(1);
    m_container->GetControl(kIdStopRecording)->SetVisible(0);
    ReloadTexts();
    EnableEditing(true);
    for (unsigned control : kWindowControlsOffWhileRecording) {
        if (MControl* found = m_host.MainWindow().GetControl(control))
            found->SetEnabled(1);
    }
    m_container->UpdateControl();
}

// ---- the event-entry group ----

void MacroPage::ChooseEntryMode(unsigned button)
{
    // The chosen radio button is checked only when the control really is a CRadioButton. Of the
    // key field, mouse list and delay field, only the one matching the mode stays visible; each is
    // skipped while null.
    m_entryMode = button;
    if (auto* radio = dynamic_cast<CRadioButton*>(m_container->GetControl(button)))
        radio->SetCheck(1);
    if (m_keyField)
        m_keyField->SetVisible(button == kIdEntryKey ? 1 : 0);
    if (m_mouseList)
        m_mouseList->SetVisible(button == kIdEntryMouse ? 1 : 0);
    if (m_delayField)
        m_delayField->SetVisible(button == kIdEntryDelay ? 1 : 0);
    m_container->UpdateControl();
}

// A key whose display name is empty is ignored, and the previous capture stays. The stored code is
// the one KeyDisplayName returns, which the field's text matches.
void MacroPage::OnKeyCaptured(unsigned virtualKey)
{
    KeyDisplay display = KeyDisplayName(static_cast<int>(virtualKey), *m_layoutNames, false);
    if (display.name.empty())
        return;
    m_capturedKey = display.virtualKey;
    m_keyField->SetEditText(display.name.c_str());
    m_keyField->UpdateControl();
}

// Delay mode hands over to ApplyDelay. Key mode needs a captured key, and mouse mode needs a
// selected mouse-list item whose data gives the code. With no code the call does nothing.
void MacroPage::InsertEvent()
{
    if (SelectedMacro() <= 0)
        return;
    if (m_entryMode == kIdEntryDelay) {
        ApplyDelay();
        return;
    }
    int vk = 0;
    std::wstring name;
    if (m_entryMode == kIdEntryKey && m_capturedKey != 0) {
        vk = m_capturedKey;
        name = m_keyField->GetEditText().c_str();
    } else if (m_entryMode == kIdEntryMouse && m_mouseList && m_mouseList->GetCurSel() >= 0) {
        vk = static_cast<int>(m_mouseList->GetCurData());
        name = m_mouseList->GetItemText(m_mouseList->GetCurSel()).c_str();
    }
    if (vk == 0)
        return;
    std::vector<MacroEvent> events = ListedEvents();
    int maximum = FamilyRulesFor(m_host.DeviceType()).macroStepLimit;
    // A key or button adds a press and a release, hence + 2. For example, with a limit of 64 and
    // 63 counted key events, 65 > 64 is refused.
    if (CountKeyEvents(events) + 2 > maximum) {
        m_host.ShowMessage(kTextFull, kTextRecording, kMessageBoxOk);
        return;
    }
    int line = m_events->GetCurSel();
    // The pair goes after the selected line, or at the end when nothing is selected.
    auto at = events.begin() + (line >= 0 ? line + 1 : static_cast<int>(events.size()));
    // insert returns the position of the new press, so the release goes right after it.
    at = events.insert(at, { name, kMacroEventPress, vk, kEnteredKeyDelayMs });
    events.insert(at + 1, { name, kMacroEventRelease, vk, kEnteredKeyDelayMs });
    ShowEvents(events, (line >= 0 ? line + 1 : static_cast<int>(events.size()) - 2) + 1);
    StoreEventList();
}

// Sets the delay of the selected event, or of the last one when nothing is selected. The typed
// value is held to 0..kMaxEventDelayMs and written back to the field, so it shows what was stored.
// An empty list or a missing field changes nothing.
void MacroPage::ApplyDelay()
{
    std::vector<MacroEvent> events = ListedEvents();
    if (events.empty() || !m_delayField)
        return;
    int line = m_events->GetCurSel() >= 0 ? m_events->GetCurSel() : static_cast<int>(events.size()) - 1;
    int delay = std::clamp(NumberFromText(m_delayField->GetEditText().c_str()), 0, kMaxEventDelayMs);
    m_delayField->SetEditText(std::to_wstring(delay).c_str());
    events[static_cast<size_t>(line)].delay = delay;
    ShowEvents(events, line);
    StoreEventList();
}

}
