#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when a pointer presses on this object (or on a child without its own handler).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

}  // namespace eng
