/*
 * A page controller for tab item 0 that holds a single centred, word-wrapped message. The text is
 * stored as a number, so ReloadTexts and SetMessageText can apply it again; both change the
 * control only once BuildContent has created it.
 */
#include "app/NoKeyboardPage.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"

#include <lumoui/MText.h>

namespace Tessera {

using namespace LumoUI;

NoKeyboardPage::NoKeyboardPage()
    : PageController(kIdPageNoKeyboard, 0)
    , m_textId(kTextStatusNoKeyboard)
{
}

void NoKeyboardPage::BuildContent(MPanel& container)
{
    std::wstring text = DialogText(m_textId);
    auto* message = dynamic_cast<MText*>(container.CreateControl(L"MText", kIdMessage, CRect(), text.c_str(), 1, 1));
    if (!message)
        return;
    message->SetFontWidth(18);
    message->SetTextColor(0xFFC8D2DE);
    message->SetAlignment(DT_CENTER, DT_VCENTER);
    message->SetWordBreak(true);
    m_message = message;
}

void NoKeyboardPage::LayoutContent(CRect area)
{
    if (!m_message)
        return;
    // For an area 1240 wide the width is capped at 760, and left becomes area.left + 240. The box
    // is 120 high and starts 90 above the middle.
    int const width = std::min(area.Width() - 80, 760);
    int const left = area.left + (area.Width() - width) / 2;
    int const top = area.top + area.Height() / 2 - 90;
    m_message->SetControlRect(CRect(left, top, left + width, top + 120));
}

void NoKeyboardPage::ReloadTexts()
{
    PageController::ReloadTexts();
    if (m_message)
        m_message->SetTitle(DialogText(m_textId));
}

void NoKeyboardPage::SetMessageText(int textId)
{
    m_textId = textId;
    if (m_message)
        m_message->SetTitle(DialogText(m_textId));
}

}
