#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"

namespace Tessera {

// The page of the macro list, the macro editor and recording.
class MacroPage final : public PageController {
public:
    explicit MacroPage(PageHost& host);

private:
    PageHost& m_host;
};

}
