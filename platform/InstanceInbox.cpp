/*
 * Holds messages from other instances of the program until a handler can take them. While a
 * handler is set, each delivered message goes straight to it. Until then, messages queue up to
 * kMaxQueued, and SetHandler drains the queue in order. RefusalReason checks the parameters of
 * each known message and leaves all other messages to ScriptRefusalReason.
 */
#include "platform/SingleInstance.h"
#include "platform/ScriptMessages.h"

#include <utility>

namespace Tessera {

bool InstanceInbox::Deliver(InstanceMessage const& message)
{
    return TryDeliver(message, {});
}

bool InstanceInbox::TryDeliver(InstanceMessage const& message, Answer const& answer)
{
    std::lock_guard lock(m_mutex);
    // The decision is made under the lock, so the answer matches what really happens. Messages are
    // refused only when there is no handler and the queue is full.
    bool const taken = m_handler || m_queued.size() < kMaxQueued;
    // The answer and the handler run while m_mutex is held, so neither may call back into this
    // inbox.
    if (answer)
        answer(taken);
    if (!taken)
        return false;
    if (m_handler)
        m_handler(message);
    else
        m_queued.push_back(message);
    return true;
}

// std::nullopt means the message is acceptable; otherwise the text says why it is refused.
std::optional<std::string> RefusalReason(InstanceMessage const& message)
{
    switch (message.message) {
    case kRaiseWindowMessage:
        if (message.wParam == 0 && message.lParam == 0)
            return std::nullopt;
        return "the raise request carries no parameters";
    case kQuitMessage:
        if (message.wParam == 0 && message.lParam == kQuitParam)
            return std::nullopt;
        return "a quit request needs wParam 0 and lParam " + std::to_string(kQuitParam);
    case kRunKeyFunctionMessage:
        if (message.wParam == 0 && IsKeyFunctionId(message.lParam))
            return std::nullopt;
        return "a key function id lies between " + std::to_string(kMinKeyFunctionId) + " and "
            + std::to_string(kMaxKeyFunctionId);
    default:
        return ScriptRefusalReason(message);
    }
}

void InstanceInbox::SetHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    // The queue is drained under the lock, so a message delivered meanwhile waits and cannot
    // overtake older ones.
    while (!m_queued.empty()) {
        m_handler(m_queued.front());
        m_queued.pop_front();
    }
}

std::deque<InstanceMessage> InstanceInbox::TakeQueued()
{
    std::lock_guard lock(m_mutex);
    // The queue is left empty, so each queued message is handed out only once.
    return std::exchange(m_queued, {});
}

}
