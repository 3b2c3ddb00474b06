#include "app/pagekit/PageLayout.h"

#include <lumoui/ControlFactory.h>

#include <memory>

namespace Tessera {

using namespace LumoUI;

int PageLayout::PtInRect(CPoint pt) { return MTabLayout::PtInRect(pt) && HitChild(pt) != nullptr ? 1 : 0; }

void RegisterPageLayout()
{
    ControlFactory::Register(L"PageLayout", FactoryBoth,
        [](ControlArgs const& args) { return std::make_unique<PageLayout>(args.visible); });
}

}
