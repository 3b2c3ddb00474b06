/*
 * Registers a tab layout that takes the mouse only where a child control lies under the point.
 */
#include "app/pagekit/PageLayout.h"

#include <lumoui/ControlFactory.h>

#include <memory>

namespace Tessera {

using namespace LumoUI;

// Both checks must hold: the base hit test and a child under the point.
int PageLayout::PtInRect(CPoint pt) { return MTabLayout::PtInRect(pt) && HitChild(pt) != nullptr ? 1 : 0; }

void RegisterPageLayout()
{
    ControlFactory::Register(L"PageLayout", FactoryBoth, [](ControlArgs const& args) {
        auto layout = std::make_unique<PageLayout>();
        layout->SetVisible(args.visible);
        return layout;
    });
}

}
