/*
 * Passes each touch of the feed to the pointer listeners as a down, stay or up call, going from
 * the newest listener to the oldest. Removals are only queued; CarryOutRemovals applies them at
 * the end of an update, or before an addition made outside one. Each entry pairs the listener with
 * an object id, and entries that report themselves gone are skipped and later dropped.
 */
#include "game/core/VirtualPointerController.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/input/Touch.h"
#include "eng/input/TouchFeed.h"

#include <algorithm>

namespace Core::VirtualInput {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

VirtualPointerController::VirtualPointerController(const eng::TouchFeed& feed)
    : VirtualInputController("Core.VirtualInput.VirtualPointerController", feed)
{
}

void VirtualPointerController::ControllerInit()
{
    NonMonoController::ControllerInit();
    IsActive = true;
    m_listeners.clear();
    m_forRemoveList.clear();
    m_hasListenersForRemove = false;
}

void VirtualPointerController::ControllerUpdate()
{
    if (!IsActive) {
        return;
    }
    // Keeps AddPointerEventListener from applying removals while the loop below walks the list by
    // index.
    m_dispatching = true;
    for (const eng::Touch& touch : feed().touches()) {
        // Listeners added by a listener wait for the next touch.
        for (std::size_t i = m_listeners.size(); i-- > 0;) {
            // Copied, because a callback may add a listener and so reallocate the list under a
            // reference.
            const Entry entry = m_listeners[i];
            if (entry.listener == nullptr || entry.Gone()) {
                continue;
            }
            switch (touch.phase) {
                case eng::TouchPhase::Began:
                    entry.listener->PointerDown(touch.position);
                    break;
                case eng::TouchPhase::Moved:
                case eng::TouchPhase::Stationary:
                    entry.listener->PointerStay(touch.position);
                    break;
                case eng::TouchPhase::Ended:
                case eng::TouchPhase::Canceled:
                    entry.listener->PointerUp(touch.position);
                    break;
            }
        }
    }
    m_dispatching = false;
    CarryOutRemovals();
}

void VirtualPointerController::AddPointerEventListener(IPointerListener* listener, std::string_view id)
{
    // Applying queued removals first lets a listener that was removed and is now added again be
    // registered, instead of being taken for a duplicate and then dropped.
    if (!m_dispatching) {
        CarryOutRemovals();
    }
    if (listener == nullptr || IsRegistered(listener)) {
        return;
    }
    // A listener that is also an engine object is stored with its id; others get a default handle.
    const auto* object = dynamic_cast<const eng::Object*>(listener);
    m_listeners.push_back({listener, object != nullptr ? object->Id() : eng::HandleId{}});
    ChannelLogger::Log(LoggerChannels::CHANNEL_INPUT,
                       std::string("Pointer listener added. Listener id: ").append(id));
}

// Only queues the request, so the listener stays in the list and can still be called until
// CarryOutRemovals runs. An unknown listener is queued too and has no effect later.
void VirtualPointerController::RemovePointerListener(IPointerListener* listener, std::string_view id)
{
    m_forRemoveList.push_back({listener, std::string(id)});
    m_hasListenersForRemove = true;
}

void VirtualPointerController::CarryOutRemovals()
{
    if (!m_hasListenersForRemove) {
        return;
    }
    // Asking twice for the same listener is harmless: the second request finds no entry and logs
    // nothing.
    for (const PendingRemoval& pending : m_forRemoveList) {
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                               [&](const Entry& e) { return e.listener == pending.listener; });
        if (it != m_listeners.end()) {
            m_listeners.erase(it);
            ChannelLogger::Log(LoggerChannels::CHANNEL_INPUT,
                               "Pointer listener removed. Listener id: " + pending.id);
        }
    }
    // Walks backwards so that an erase shifts only entries already checked. This sweep runs only
    // when a removal was queued, because of the early return above.
    for (std::size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners[i].listener == nullptr || m_listeners[i].Gone()) {
            m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
            ChannelLogger::Log(LoggerChannels::CHANNEL_INPUT, "Remove null listener from previous scene");
        }
    }
    m_forRemoveList.clear();
    m_hasListenersForRemove = false;
}

// Gone entries do not count, so a new listener that happens to reuse the address of a destroyed
// one can still be added.
bool VirtualPointerController::IsRegistered(const IPointerListener* listener) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [&](const Entry& e) { return e.listener == listener && !e.Gone(); });
}

}  // namespace Core::VirtualInput
