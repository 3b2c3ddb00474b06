#pragma once

#include <lumoui/MTabCtrl.h>

namespace Tessera {

// The control class of the main window's page layout and of each page's
// container: a tab layout that is hit only where one of its controls takes
// the press, so the controls of a page get their clicks while the empty
// parts of a page still drag the caption-less window.
extern wchar_t const kPageLayoutClass[];

class PageLayout final : public LumoUI::MTabLayout {
public:
    explicit PageLayout(int visible = 1)
        : MTabLayout(visible)
    {
    }
    int PtInRect(LumoUI::CPoint pt) override;
};

}
