#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"

namespace Tessera {

// The page of light modes, their controls and per-key colours.
class LightPage final : public PageController {
public:
    explicit LightPage(PageHost& host);

private:
    PageHost& m_host;
};

}
