// What the light page does when the user changes something.
#include "lighting/page/LightPage.h"

#include "device/DeviceTaskQueue.h"
#include "lighting/LightTasks.h"
#include "device/DeviceFamilyRules.h"
#include "lighting/KeyColorSets.h"

#include <lumoui/CheckButtons.h>
#include <lumoui/DListBox.h>
#include <lumoui/GroupButtons.h>
#include <lumoui/MButton.h>
#include <lumoui/MComboBox.h>
#include <lumoui/MEdit.h>
#include <lumoui/MSlider.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Registers a handler for every notification code of a control, so the handler itself filters the
// codes.
constexpr unsigned kAny = NotificationTable::kAnyCode;
// A picture code that is handled like a click or a right-button release, and counts as painting.
constexpr unsigned kPaintedAfterDrag = 24;

// Only these two codes carry a slider position. Every other slider notification is ignored.
bool IsPosition(unsigned code)
{
    return code == NOTIFY_POSCHANGED || code == NOTIFY_CLICK;
}

// While a slider is dragged its positions are stored; the light write goes
// out when it is let go, so the wait dialog does not take the drag away.
bool IsRelease(unsigned code)
{
    return code == NOTIFY_CLICK;
}

}

// The music controls register first. Handlers registered for an id range get their index by
// subtracting the first id, so preset 91 gives colour index 3.
void LightPage::AddNotifications(NotificationTable& table)
{
    m_musicControls.AddNotifications(table);
    table.Add(kIdLightModeList, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnModeSelected(); });
    // Dragging only stores the brightness. A click (the release) also sends it.
    table.Add(kIdBrightnessSlider, kAny, [this](unsigned, unsigned code, WPARAM position, LPARAM) {
        if (IsPosition(code))
            OnValue(LightField::Brightness, static_cast<int>(position), IsRelease(code));
    });
    table.Add(kIdSpeedSlider, kAny, [this](unsigned, unsigned code, WPARAM position, LPARAM) {
        if (!IsPosition(code))
            return;
        // The picture's animation speed follows the slider even mid-drag, before the value is
        // stored.
        if (m_keyboard)
            m_keyboard->SetLightSpeed(static_cast<int>(position));
        OnValue(LightField::Speed, static_cast<int>(position), IsRelease(code));
    });
    table.Add(kIdDirectionLeft, kIdDirectionRight, NOTIFY_CLICK, [this](unsigned id, unsigned, WPARAM, LPARAM) {
        // The left and right buttons become a device-specific direction value, with true meaning
        // left.
        OnValue(LightField::Direction, DirectionFor(id == kIdDirectionLeft, m_host.DeviceType()), true);
    });
    // The vertical pair only shows the stored direction.
    table.Add(kIdDirectionTop, kIdDirectionBottom, kAny, [](unsigned, unsigned, WPARAM, LPARAM) { });
    // The preset and gradient rows both set ColourIndex, so the same position in either row stores
    // the same index.
    table.Add(kIdFirstPreset, kIdFirstPreset + kColourButtons - 1, NOTIFY_CLICK,
        [this](unsigned id, unsigned, WPARAM, LPARAM) { OnValue(LightField::ColourIndex, static_cast<int>(id - kIdFirstPreset), true); });
    table.Add(kIdFirstGradient, kIdFirstGradient + kColourButtons - 1, NOTIFY_CLICK,
        [this](unsigned id, unsigned, WPARAM, LPARAM) { OnValue(LightField::ColourIndex, static_cast<int>(id - kIdFirstGradient), true); });
    table.Add(kIdMulticolour, kAny, [this](unsigned, unsigned code, WPARAM, LPARAM state) {
        // The check state arrives in the last argument, whether the box was clicked or toggled by
        // key.
        if (code == NOTIFY_CLICK || code == NOTIFY_KEYTOGGLE)
            OnMulticolour(state != 0, true);
    });
    table.Add(kIdPalette, NOTIFY_COLORCHANGED, [this](unsigned, unsigned, WPARAM, LPARAM colour) {
        // Only the low 24 bits are kept. No wait dialog is shown, because the palette may still be
        // dragged.
        OnFreeColour(static_cast<std::uint32_t>(colour) & 0xFFFFFF, false);
    });
    // Any of the three channel sliders recomposes the colour from all three.
    table.Add(kIdFirstChannelSlider, kIdFirstChannelSlider + 2, kAny, [this](unsigned, unsigned code, WPARAM, LPARAM) {
        if (IsPosition(code))
            OnChannel(IsRelease(code));
    });
    table.Add(kIdFirstChannelField, kIdFirstChannelField + 2, NOTIFY_EDITCHANGE,
        [this](unsigned id, unsigned, WPARAM, LPARAM) { OnChannelField(static_cast<int>(id - kIdFirstChannelField)); });
    table.Add(kIdFirstSwatch, kIdFirstSwatch + kSwatches - 1, NOTIFY_CLICK, [this](unsigned id, unsigned, WPARAM, LPARAM) {
        // A swatch click is a single action, so the write waits with the dialog.
        OnFreeColour(kSwatchColours[id - kIdFirstSwatch], true);
    });
    table.Add(kIdLightPicture, kAny, [this](unsigned, unsigned code, WPARAM, LPARAM) {
        if (code == NOTIFY_CLICK || code == NOTIFY_RBUTTONUP || code == kPaintedAfterDrag)
            OnPainted();
    });
    table.Add(kIdColourSetList, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { OnColourSet(); });
    // Queued without waiting.
    table.Add(kIdColourSetApply, NOTIFY_CLICK, [this](unsigned, unsigned, WPARAM, LPARAM) { m_host.QueueTask(kTaskCommand0A); });
}

void LightPage::OnModeSelected()
{
    // Nothing is written when no mode could be applied. Writes are armed before the waited mode
    // write is queued.
    if (!ApplySelected())
        return;
    m_host.ArmLightWrites();
    m_host.QueueTaskAndWait(kTaskWriteLightMode);
}

void LightPage::OnValue(LightField field, int value, bool send)
{
    // A mode of 0 means no mode is applied. When there is no mode, or Change returns false,
    // nothing is queued.
    if (m_mode == 0 || !m_editor.Change(m_mode, field, value))
        return;
    if (send)
        QueueLightWrite(true);
}

void LightPage::QueueLightWrite(bool wait)
{
    // A burst of changes is sent by the one write already waiting.
    if (m_host.TaskWaiting(kTaskWriteLightMode))
        return;
    if (wait)
        m_host.QueueTaskAndWait(kTaskWriteLightMode);
    else
        m_host.QueueTask(kTaskWriteLightMode); // a drag goes on: no wait dialog
}

void LightPage::OnMulticolour(bool on, bool byBox)
{
    if (m_mode == 0 || !m_editor.Change(m_mode, LightField::Colourful, on ? 1 : 0))
        return;
    // Unchecking the box resets the colour and sends that colour, then returns so no second write
    // is queued.
    if (!on && byBox) {
        ShowColour(kResetColour);
        SetLightColour(kResetColour, true);
        return;
    }
    // In single-colour display the picture shows the stored colourful flag and colour.
    if (m_keyboard && !m_shown.perKey) {
        LightData row;
        if (m_editor.Read(m_mode, row))
            m_keyboard->SetLightModeColor(row.colorful, static_cast<COLORREF>(row.color_value));
    }
    // byBox is false when called from OnFreeColour, which sends its own colour write afterwards.
    if (byBox)
        QueueLightWrite(true);
}

void LightPage::OnChannel(bool released)
{
    Channels channels;
    // A missing slider leaves that channel at its Channels default, and its field still shows that
    // value.
    int* values[] = { &channels.red, &channels.green, &channels.blue };
    for (std::size_t c = 0; c < 3; ++c) {
        if (m_channels[c])
            *values[c] = m_channels[c]->GetProgress();
        if (m_fields[c])
            m_fields[c]->SetTitle(std::to_wstring(*values[c]).c_str());
    }
    // The write waits for the dialog only on release, so dragging does not lose the drag.
    OnFreeColour(ColourOf(channels), released);
}

void LightPage::OnChannelField(int channel)
{
    auto const at = static_cast<std::size_t>(channel);
    if (!m_fields[at] || !m_channels[at])
        return;
    std::wstring const text = m_fields[at]->GetTitle().c_str();
    // Empty or unparsable text counts as 0. Limiting to -1..kChannelMax+1 before the int cast
    // stops huge typed numbers from overflowing, and ClampChannel then settles the final value.
    long const typed = text.empty() ? 0 : std::wcstol(text.c_str(), nullptr, 10);
    int const value = ClampChannel(static_cast<int>(std::clamp<long>(typed, -1, kChannelMax + 1)));
    // An empty field is left as typed. Otherwise the field shows the value actually used, so "007"
    // becomes "7".
    if (std::to_wstring(value) != text && !text.empty())
        m_fields[at]->SetTitle(std::to_wstring(value).c_str());
    m_channels[at]->SetProgress(value);
    Channels const channels { m_channels[0]->GetProgress(), m_channels[1]->GetProgress(), m_channels[2]->GetProgress() };
    OnFreeColour(ColourOf(channels), false);
}

void LightPage::OnFreeColour(std::uint32_t colour, bool wait)
{
    // A free colour ends multicolour. The box is unchecked and Colourful is stored as 0 with byBox
    // false, so the reset colour is skipped and only this colour is sent.
    ShowColour(colour);
    if (m_multicolour && m_multicolour->GetCheck()) {
        m_multicolour->SetCheck(0);
        OnMulticolour(false, false);
    }
    SetLightColour(colour, wait);
}

void LightPage::SetLightColour(std::uint32_t colour, bool wait)
{
    if (m_current)
        m_current->SetColor(colour);
    if (m_mode == 0)
        return;
    // Records whether ColourValue was stored. In per-key display the colour only becomes the paint
    // brush.
    bool const stored = m_editor.Change(m_mode, LightField::ColourValue, static_cast<int>(colour));
    if (m_shown.perKey) {
        // A paint colour: nothing goes to the keyboard until keys are painted.
        if (m_keyboard)
            m_keyboard->SetCustomColor(colour);
        return;
    }
    // In single-colour display the picture updates at once, but a write is queued only if the
    // value was stored.
    if (m_keyboard)
        m_keyboard->SetLightModeColor(0, colour);
    if (stored)
        QueueLightWrite(wait);
}

void LightPage::ShowPerKey(bool perKey, LightData const& row)
{
    // The set list appears only for per-key modes of families with custom sets. The apply button
    // follows per-key alone.
    bool const sets = FamilyRulesFor(m_host.DeviceType()).customColourSets;
    if (m_sets) {
        m_sets->SetVisible(perKey && sets ? 1 : 0);
        m_sets->SetControlEnabled(1);
    }
    if (m_setApply)
        m_setApply->SetVisible(perKey ? 1 : 0);
    if (!m_keyboard)
        return;
    m_keyboard->EnableFrameSelect(perKey ? 1 : 0);
    if (!perKey)
        return;
    // In per-key mode the single mode colour is cleared, set 0 is loaded into the picture, and the
    // row's 24-bit colour becomes the brush.
    m_keyboard->SetKeyboardCtrlMode(KBMODE_USERLIGHT);
    m_keyboard->SetLightModeColor(0, 0);
    for (KeyColor const& key : LoadColourSet(m_host.Database(), 0))
        m_keyboard->SetKeyColor(static_cast<std::uint32_t>(key.keyCode), key.color);
    auto const colour = static_cast<std::uint32_t>(row.color_value) & 0xFFFFFF;
    if (m_current)
        m_current->SetColor(colour);
    ShowColour(colour);
    m_keyboard->SetCustomColor(colour);
}

void LightPage::OnPainted()
{
    if (!m_shown.perKey || !m_keyboard)
        return;
    // The buffer is sized to the picture's key count, then trimmed to the number actually copied.
    // Nothing is sent if storing fails.
    std::vector<KeyColor> keys(static_cast<std::size_t>(m_keyboard->GetKeyCount()));
    keys.resize(CopyKeyColors(keys));
    if (!StorePaintedSet(m_host.Database(), keys))
        return;
    m_host.QueueTaskAndWait(kTaskWriteKeyColors);
}

void LightPage::OnColourSet()
{
    if (!m_sets || !FamilyRulesFor(m_host.DeviceType()).customColourSets)
        return;
    // A negative selection (none) falls back to set 0. The choice is recorded on the host, its
    // task is queued without waiting, and that set is shown on the picture.
    int const position = std::max(0, m_sets->GetCurSel());
    m_host.SetSelectedCustomSet(position);
    m_host.QueueTask(kTaskSelectCustomSet);
    if (!m_keyboard)
        return;
    m_keyboard->SetLightModeColor(0, 0);
    for (KeyColor const& key : LoadColourSet(m_host.Database(), position))
        m_keyboard->SetKeyColor(static_cast<std::uint32_t>(key.keyCode), key.color);
}

}
