#pragma once

#include "eng/anim/AnimationEventReceiver.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

namespace Game::MainMenu {

// Relays the clip event "OnEvent0" of the animator on its object to Event0.
class AnimationEventListener : public eng::Component, public eng::AnimationEventReceiver {
public:
    ENG_COMPONENT(AnimationEventListener)

    AnimationEventListener() = default;
    // A copy starts with no handlers.
    AnimationEventListener(const AnimationEventListener& other) : Component(other) {}

    void OnEvent0() { Event0.Send(); }
    void OnAnimationEvent(const eng::AnimationEvent& event) override
    {
        if (event.function == "OnEvent0") {
            OnEvent0();
        }
    }

    eng::Signal<> Event0;
};

}  // namespace Game::MainMenu
