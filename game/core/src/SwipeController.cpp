/*
 * Turns the touches of the feed into down, stay and up calls on swipe listeners. A record per
 * finger keeps the position where the touch began, and the direction handed to listeners is the
 * current position minus that start. Listeners may add or remove listeners from inside a callback:
 * additions go to the end of the list, while removals leave a null hole that is squeezed out once
 * the update is over.
 */
#include "game/core/SwipeController.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/input/Touch.h"
#include "eng/input/TouchFeed.h"

#include <algorithm>
#include <string>

namespace Core::VirtualInput {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

namespace {

// Enough for every finger a screen reports; more only grow the list.
constexpr std::size_t kExpectedFingers = 10;

}  // namespace

SwipeController::SwipeController(const eng::TouchFeed& feed)
    : VirtualInputController("Core.VirtualInput.SwipeController", feed)
{
}

void SwipeController::ControllerInit()
{
    m_fingers.clear();
    m_fingers.reserve(kExpectedFingers);
    m_listeners.clear();
    IsActive = true;
    NonMonoController::ControllerInit();
}

void SwipeController::ControllerUpdate()
{
    // While inactive, touches are not read at all, so a finger that lands now gets no record.
    if (!IsActive) {
        return;
    }
    // While this is set, RemoveSwipeListener blanks entries instead of erasing them, which keeps
    // the indexes used in the loops below valid.
    m_dispatching = true;
    for (const eng::Touch& touch : feed().touches()) {
        // The count is fixed per touch: a listener added by a callback is first called for the
        // next touch. Indexes are used because an addition may reallocate the list and invalidate
        // iterators.
        const std::size_t count = m_listeners.size();
        switch (touch.phase) {
            case eng::TouchPhase::Began: {
                // A finger id that already has a record reuses it, so a second Began restarts the
                // swipe and ids stay unique in the list.
                Finger* finger = Find(touch.fingerId);
                if (finger == nullptr) {
                    m_fingers.push_back({});
                    finger = &m_fingers.back();
                }
                *finger = Finger{touch.fingerId, true, touch.position, touch.position};
                const glm::vec2 start = touch.position;
                for (std::size_t i = 0; i < count; ++i) {
                    if (ISwipeListener* listener = m_listeners[i]) {
                        listener->PointerDown(start);
                    }
                }
                break;
            }
            case eng::TouchPhase::Moved:
            case eng::TouchPhase::Stationary: {
                Finger* finger = Find(touch.fingerId);
                // A finger whose Began was not seen has no start position, so there is no
                // direction to report.
                if (finger == nullptr || !finger->detectingSwipe) {
                    break;
                }
                finger->currentPosition = touch.position;
                const glm::vec2 start = finger->startPosition;
                // A touch that began at (100, 100) and is now at (160, 90) gives (60, -10),
                // measured from the start and not from the previous frame.
                const glm::vec2 direction = finger->currentPosition - start;
                for (std::size_t i = 0; i < count; ++i) {
                    if (ISwipeListener* listener = m_listeners[i]) {
                        listener->PointerStay(start, direction);
                    }
                }
                break;
            }
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Canceled: {
                Finger* finger = Find(touch.fingerId);
                if (finger == nullptr) {
                    break;
                }
                finger->currentPosition = touch.position;
                const glm::vec2 start = finger->startPosition;
                const glm::vec2 direction = finger->currentPosition - start;
                // The erase makes the finger pointer unusable, which is why start and direction
                // are copied first. Listeners that call FindFinger from PointerUp no longer find
                // this finger.
                std::erase_if(m_fingers, [&](const Finger& f) { return f.fingerId == touch.fingerId; });
                for (std::size_t i = 0; i < count; ++i) {
                    if (ISwipeListener* listener = m_listeners[i]) {
                        listener->PointerUp(start, direction);
                    }
                }
                break;
            }
        }
    }
    m_dispatching = false;
    CompactListeners();
}

void SwipeController::AddSwipeListener(ISwipeListener* listener, std::string_view id)
{
    if (listener == nullptr ||
        std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
        return;
    }
    m_listeners.push_back(listener);
    ChannelLogger::Log(LoggerChannels::CHANNEL_INPUT,
                       std::string("Swipe listener added. Listener id: ").append(id));
}

void SwipeController::RemoveSwipeListener(ISwipeListener* listener, std::string_view id)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    // The null test matters during dispatch, when a search for null could match a hole left by an
    // earlier removal.
    if (listener == nullptr || it == m_listeners.end()) {
        return;
    }
    if (m_dispatching) {
        *it = nullptr;  // the update in progress compacts the list when it ends
        m_listenersHaveHoles = true;
    } else {
        m_listeners.erase(it);
    }
    ChannelLogger::Log(LoggerChannels::CHANNEL_INPUT,
                       std::string("Swipe listener removed. Listener id: ").append(id));
}

// The returned pointer refers into m_fingers, so it holds only until a finger is added or erased.
const Finger* SwipeController::FindFinger(int fingerId) const
{
    auto it = std::find_if(m_fingers.begin(), m_fingers.end(),
                           [&](const Finger& f) { return f.fingerId == fingerId; });
    return it == m_fingers.end() ? nullptr : &*it;
}

// Holes left by removals during dispatch are not counted.
std::size_t SwipeController::listenerCount() const
{
    return static_cast<std::size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                                  [](const ISwipeListener* l) { return l != nullptr; }));
}

Finger* SwipeController::Find(int fingerId)
{
    return const_cast<Finger*>(static_cast<const SwipeController*>(this)->FindFinger(fingerId));
}

void SwipeController::CompactListeners()
{
    if (m_listenersHaveHoles) {
        std::erase(m_listeners, nullptr);
        m_listenersHaveHoles = false;
    }
}

}  // namespace Core::VirtualInput
