#include "lighting/page/LightPage.h"

#include "app/pagekit/MainWindowIds.h"

namespace Tessera {

LightPage::LightPage(PageHost& host)
    : PageController(kIdPageLighting, kTextTabLighting)
    , m_host(host)
{
}

}
