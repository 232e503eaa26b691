#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when the pointer that pressed this object is released, wherever it
// is, or when another object (a scroll view around it) takes the drag.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

}  // namespace eng
