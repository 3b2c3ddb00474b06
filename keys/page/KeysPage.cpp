#include "keys/page/KeysPage.h"

#include "app/pagekit/MainWindowIds.h"

namespace Tessera {

KeysPage::KeysPage(PageHost& host)
    : PageController(kIdPageKeys, kTextTabKeys)
    , m_host(host)
{
}

}
