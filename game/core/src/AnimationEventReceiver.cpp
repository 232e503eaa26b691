/*
 * Maps an animation event's integer parameter to an action in OnTriggered; an index out of range
 * or an empty action does nothing.
 */
#include "game/core/AnimationEventReceiver.h"

#include "eng/anim/AnimationEvent.h"

namespace Core::UI {

void AnimationEventReceiver::TriggerAnimtationEvent(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= OnTriggered.size()) {
        return;
    }
    // Copied: the action may change the list.
    std::function<void()> action = OnTriggered[static_cast<std::size_t>(index)];
    if (action) {
        action();
    }
}

void AnimationEventReceiver::OnAnimationEvent(const eng::AnimationEvent& event)
{
    // The comparison is exact, spelling included; events with other names are ignored.
    if (event.function == "TriggerAnimtationEvent") {
        TriggerAnimtationEvent(event.intParameter);
    }
}

}  // namespace Core::UI
