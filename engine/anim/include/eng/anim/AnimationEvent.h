#pragma once

#include <string>

namespace eng {

// A named moment of a clip. Animators send it to their OnEvent listeners and
// to the AnimationEventReceiver components of their object when playback
// reaches its time (seconds from the clip's start; the clip's length is its
// end). The parameters are free for the receiver to read.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

}  // namespace eng
