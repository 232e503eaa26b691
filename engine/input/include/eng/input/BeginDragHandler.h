#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when the pointer that pressed this object has moved past the drag threshold.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

}  // namespace eng
