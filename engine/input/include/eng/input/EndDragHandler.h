#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when the pointer dragging this object is released or canceled.
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace eng
