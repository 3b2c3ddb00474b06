#pragma once

#include <lumoui/MTabCtrl.h>

namespace Tessera {

// "PageLayout": the tab layout of the main window and the container of each
// page. It takes the mouse only where one of its controls does: a press on
// an empty part of a page reaches the window (which starts a drag), a press
// on a control inside reaches that control. (A container that takes no
// mouse input at all would pass nothing to its controls either.)
class PageLayout final : public LumoUI::MTabLayout {
public:
    PageLayout() = default;
    int PtInRect(LumoUI::CPoint pt) override;
};

// Makes the class name "PageLayout" known to the control factory; any
// number of calls.
void RegisterPageLayout();

}
