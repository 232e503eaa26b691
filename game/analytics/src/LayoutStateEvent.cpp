/*
 * Carries an event name and a layout id, both moved in from by-value arguments.
 */
#include "game/analytics/LayoutStateEvent.h"

namespace Game::Analytics {

LayoutStateEvent::LayoutStateEvent(std::string eventName, std::string layoutId)
    : EventName(std::move(eventName)), LayoutId(std::move(layoutId))
{
}

}  // namespace Game::Analytics
