#pragma once

#include "app/pagekit/PageController.h"
#include "app/pagekit/PageHost.h"

namespace Tessera {

// The settings page: language, start with the session, keyboard options, reset and defaults.
class SettingsPage final : public PageController {
public:
    explicit SettingsPage(PageHost& host);

private:
    PageHost& m_host;
};

}
