#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when a pressed pointer comes over this object or one of its children,
// coming from outside it (a press counts as coming over it); a hovering mouse
// without a press tells nothing.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

}  // namespace eng
