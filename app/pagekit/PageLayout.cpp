#include "app/pagekit/PageLayout.h"

#include <lumoui/ControlFactory.h>

namespace Tessera {

wchar_t const kPageLayoutClass[] = L"PageLayout";

namespace {

LumoUI::ControlRegistrar const s_registerPageLayout { kPageLayoutClass, LumoUI::FactoryBoth,
    [](LumoUI::ControlArgs const& args) { return std::make_unique<PageLayout>(args.visible); } };

}

int PageLayout::PtInRect(LumoUI::CPoint pt) { return MTabLayout::PtInRect(pt) && HitChild(pt) ? 1 : 0; }

}
