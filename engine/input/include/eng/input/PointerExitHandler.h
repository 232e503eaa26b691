#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when a pressed pointer leaves this object and its children, or is
// released or canceled over them.
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

}  // namespace eng
