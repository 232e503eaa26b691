#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told when a pointer is released over the object it pressed; comes before
// the end of a drag. A drag taken by another object cancels the click.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace eng
