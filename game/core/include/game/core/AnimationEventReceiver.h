#pragma once

#include "eng/anim/AnimationEventReceiver.h"
#include "eng/scene/Component.h"

#include <functional>
#include <vector>

namespace Core::UI {

// Relays the clip event "TriggerAnimtationEvent" (its integer parameter the
// index) of the animator on its object to the authored actions.
class AnimationEventReceiver : public eng::Component, public eng::AnimationEventReceiver {
public:
    ENG_COMPONENT(AnimationEventReceiver)

    // Runs OnTriggered[index]; an index outside the list does nothing.
    void TriggerAnimtationEvent(int index);
    void OnAnimationEvent(const eng::AnimationEvent& event) override;

    std::vector<std::function<void()>> OnTriggered;
};

}  // namespace Core::UI
