/*
 * Builds a page's container and optional title inside the tab layout, keeps them placed, and
 * manages a keyboard picture that is created when first needed. Place, ReloadTexts and
 * SetKeyboardPicture do nothing until Build has made the controls they check. Subclasses add their
 * controls through BuildContent and their placement through LayoutContent.
 */
#include "app/pagekit/PageController.h"

#include "app/pagekit/LanguageTexts.h"
#include "app/pagekit/MainWindowIds.h"
#include "app/pagekit/PageLayout.h"

#include <lumoui/MText.h>

namespace Tessera {

using namespace LumoUI;

namespace {

// Above the keyboard pictures, which the layout files place from y 150.
constexpr int kTitleHeight = 20;
constexpr ARGB kTitleColor = 0xFF8FA3B8;

}

PageController::PageController(unsigned containerId, int titleText)
    : m_containerId(containerId)
    , m_titleText(titleText)
{
}

// Registering on every Build is allowed, and it makes sure the factory knows "PageLayout" before
// the container is created.
void PageController::Build(MPanel& layout)
{
    // A page takes no clicks of its own, so its empty parts drag the window.
    RegisterPageLayout();
    m_container = dynamic_cast<MPanel*>(layout.CreateControl(L"PageLayout", m_containerId, layout.GetRect(), L"", 0, 1));
    // If the container is missing, neither the title nor the content is built, and Place and
    // SetKeyboardPicture stay inert.
    if (!m_container)
        return;
    // Only positive text numbers get a title; its id is the container id + 100, so page 1001 gets
    // 1101.
    if (m_titleText > 0) {
        std::wstring text = DialogText(m_titleText);
        // The title starts with an empty rect, and Place gives it its real one.
        m_title = dynamic_cast<MControlFont*>(m_container->CreateControl(L"MText", m_containerId + kIdPageTitleOffset, CRect(), text.c_str(), 1, 1));
        if (m_title) {
            m_title->SetFontWidth(14);
            m_title->SetFontStyle(FontStyleBold);
            m_title->SetTextColor(kTitleColor);
        }
    }
    BuildContent(*m_container);
}

void PageController::Place(CRect area)
{
    if (!m_container)
        return;
    m_container->SetControlRect(area);
    // Example: area (0, 100, 800, 600) gives the title (8, 100, 792, 120) and gives LayoutContent
    // (0, 120, 800, 600).
    if (m_title)
        m_title->SetControlRect(CRect(area.left + 8, area.top, area.right - 8, area.top + kTitleHeight));
    // The picture goes back to its own stored window rect, whatever `area` is.
    if (m_picture && !m_pictureRect.IsRectEmpty())
        m_picture->SetControlRect(m_pictureRect);
    LayoutContent(CRect(area.left, area.top + kTitleHeight, area.right, area.bottom));
}

void PageController::ReloadTexts()
{
    if (m_title && m_titleText > 0)
        m_title->SetTitle(DialogText(m_titleText));
}

void PageController::ClearKeyboardPicture()
{
    // The control is only hidden, so a later SetKeyboardPicture reuses it.
    m_keys.clear();
    if (m_picture)
        m_picture->SetVisible(0);
}

void PageController::SetKeyboardPicture(CRect rect, std::wstring const& image)
{
    if (!m_container)
        return;
    // Made once with id container + 200; failing creation leaves the page without a picture.
    if (!m_picture) {
        m_picture = dynamic_cast<MPicture*>(m_container->CreateControl(L"MPicture", m_containerId + kIdPagePictureOffset, rect, L"", 1, 1));
        if (!m_picture)
            return;
        m_picture->SetRresponse(0);
    }
    // The rect is stored so that Place can put the picture back after a resize.
    m_pictureRect = rect;
    m_picture->SetControlRect(rect);
    m_picture->SetImage(image.c_str(), 1);
    m_picture->SetVisible(1);
}

}
