#pragma once

#include "eng/input/PointerEventData.h"

namespace eng {

// Told at the press when this object would take the drag, before any drag
// begins (a scroll view stops its inertia here).
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) = 0;
};

}  // namespace eng
