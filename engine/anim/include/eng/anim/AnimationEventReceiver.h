#pragma once

#include "eng/anim/AnimationEvent.h"

namespace eng {

// Implemented by components that want the animation events of the Animator on
// their own object (derive from Component and from this). Called on the main
// thread from inside the animator's update; the receiver may play states,
// set parameters or destroy objects.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace eng
