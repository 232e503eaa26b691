#pragma once

#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

namespace eng {

// Overrides the sizes an element asks of its layout group. Each value below
// 0 means "not set": the element's other layout sources decide it.
// ignoreLayout takes the element out of its parent's layout group. offset
// shifts the element from the place its layout group gives it (x right, y
// up, in the group's units) while its room stays where it was, so that an
// element under a layout group can slide or sink by animating it.
class LayoutElement : public Component {
public:
    ENG_COMPONENT(LayoutElement)

    bool ignoreLayout = false;
    glm::vec2 offset{0.0f, 0.0f};
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    float min(int axis) const { return axis == 0 ? minWidth : minHeight; }
    float preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};

}  // namespace eng
