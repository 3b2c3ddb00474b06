#include "app/worker/KeyboardResume.h"

#include "app/worker/TaskCodes.h"

namespace Tessera {

KeyboardResume::Actions KeyboardResume::PrepareForSleep(bool sleeping)
{
    if (sleeping == m_asleep)
        return Answer(false); // a repeated signal changes nothing
    m_asleep = sleeping;
    // Awake again: a keyboard that stayed linked slept with the computer,
    // one that is away is written when it comes back.
    return Answer(!sleeping && m_linked);
}

KeyboardResume::Actions KeyboardResume::LinkChanged(bool linked)
{
    if (linked == m_linked)
        return Answer(false);
    m_linked = linked;
    if (!linked)
        return Answer(false);
    bool const first = !m_everLinked;
    m_everLinked = true;
    return Answer(!first && !m_asleep);
}

std::vector<int> LightRestoreTasks(ProtocolFamily family)
{
    switch (family) {
    case ProtocolFamily::Type1xx:
        // The armed write sends the mode, the next one its parameters.
        return { kTaskWriteLightMode, kTaskWriteLightMode };
    case ProtocolFamily::Type2xx:
    case ProtocolFamily::Type3xx:
        return { kTaskWriteLightMode };
    case ProtocolFamily::None:
        break;
    }
    return {};
}

}
