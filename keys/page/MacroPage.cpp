#include "keys/page/MacroPage.h"

#include "app/pagekit/MainWindowIds.h"

namespace Tessera {

MacroPage::MacroPage(PageHost& host)
    : PageController(kIdPageMacros, kTextTabMacros)
    , m_host(host)
{
}

}
