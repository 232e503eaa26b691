#pragma once

#include "eng/scene/Component.h"

namespace Common::Dynamic {

// The root component of a template that DynamicResourceProvider loads;
// derived resources set themselves up in Init.
class DynamicResource : public eng::Component {
public:
    ENG_COMPONENT(DynamicResource)

    // Called once, right after the provider made the instance.
    virtual void Init() {}
};

}  // namespace Common::Dynamic
