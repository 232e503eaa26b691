#pragma once

#include <glm/vec2.hpp>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer in one frame. Positions in screen pixels, origin at the
// bottom-left corner, y up. The mouse is touch 0; fingers get the lowest free
// id from 1 on for as long as they are down.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
};

}  // namespace eng
