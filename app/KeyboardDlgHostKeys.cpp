// The keys whose functions the program carries out: the keyboard sends their
// F13-F24 codes, the grab takes them from the desktop, and each press posts
// window message 1092 with the key's KeyOtherData row.
#include "app/KeyboardDlg.h"

#include "app/pagekit/MainWindowIds.h"
#include "keys/HostKeyListener.h"
#include "platform/HostKeyGrab.h"

#include <lumoui/WindowSystem.h>

namespace Tessera {

void KeyboardDlg::StartHostKeys()
{
    if (!m_services.makeHostKeyGrab)
        return;
    m_hostKeyGrab = m_services.makeHostKeyGrab();
    if (!m_hostKeyGrab)
        return;
    LumoUI::HWND const window = GetSafeHwnd();
    m_hostKeys = std::make_unique<HostKeyListener>(m_services.database, *m_hostKeyGrab,
        [window](int row) { LumoUI::PostMessageW(window, kMsgRunKeyFunction, 0, row); });
    // Without a display the grab has logged why nothing is listened for.
    if (!m_hostKeys->Start())
        return;
    RefreshHostKeys();
}

void KeyboardDlg::RefreshHostKeys()
{
    if (m_hostKeys)
        m_hostKeys->Refresh(m_profile.load());
}

}
