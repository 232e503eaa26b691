#pragma once

#include <glm/vec2.hpp>

namespace Core::VirtualInput {

// One touch followed as a swipe, from the frame it begins to the frame it
// ends. Positions in screen pixels.
struct Finger {
    int fingerId = 0;
    bool detectingSwipe = false;
    glm::vec2 startPosition{0.0f};
    glm::vec2 currentPosition{0.0f};
};

}  // namespace Core::VirtualInput
