#pragma once

#include "eng/physics/LayerMask.h"

namespace eng {

// Which colliders a 2D query reports: those whose object's layer is in the
// mask and, unless includeTriggers is off, trigger colliders too.
struct QueryFilter2D {
    LayerMask layerMask = kAllLayers;
    bool includeTriggers = true;
};

}  // namespace eng
