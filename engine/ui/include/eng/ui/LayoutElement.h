#pragma once

#include "eng/scene/Component.h"

namespace eng {

// Overrides the sizes an element asks of its layout group. Each value below
// 0 means "not set": the element's other layout sources decide it.
// ignoreLayout takes the element out of its parent's layout group.
class LayoutElement : public Component {
public:
    ENG_COMPONENT(LayoutElement)

    bool ignoreLayout = false;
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
