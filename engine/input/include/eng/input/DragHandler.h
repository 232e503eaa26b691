#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told on each move of the pointer that is dragging this object.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace eng
