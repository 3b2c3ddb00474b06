#include "keys/page/MacroKeyField.h"

namespace Tessera {

MacroKeyField::MacroKeyField(std::function<void(unsigned virtualKey)> captured)
    : m_captured(std::move(captured))
{
}

int MacroKeyField::OnControlKeyDown(unsigned vk, unsigned, unsigned)
{
    if (m_captured)
        m_captured(vk);
    return 1;
}

// The key's name stands in the field; typed text never does.
int MacroKeyField::OnControlChar(unsigned) { return 1; }

int MacroKeyField::OnControlComposition(LumoUI::CString const&, int) { return 1; }

}
