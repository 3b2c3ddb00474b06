#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"

namespace Tessera {

// The page of profiles and key assignment (the profile list, the keyboard picture, the layer buttons and the key-function panel).
class KeysPage final : public PageController {
public:
    explicit KeysPage(PageHost& host);

private:
    PageHost& m_host;
};

}
