#pragma once

#include "eng/scene/Component.h"

namespace Core::Waiter {

// An empty component marking a "CoroutinesHolder" object.
class RoutinesHolder : public eng::Component {
public:
    ENG_COMPONENT(RoutinesHolder)
};

}  // namespace Core::Waiter
