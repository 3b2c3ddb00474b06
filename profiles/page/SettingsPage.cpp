#include "profiles/page/SettingsPage.h"

#include "app/pagekit/MainWindowIds.h"

namespace Tessera {

SettingsPage::SettingsPage(PageHost& host)
    : PageController(kIdPageSettings, kTextTabSettings)
    , m_host(host)
{
}

}
