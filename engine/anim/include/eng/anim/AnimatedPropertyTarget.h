#pragma once

#include <glm/glm.hpp>

#include <string_view>

namespace eng {

// The seam through which clips animate properties the animation layer does
// not know (material colours, image alpha, fill amounts...). A component
// derives from Component and from this, and answers the property names it
// owns; clips bind such properties by object path and name. Called on the
// main thread once per animator update for each bound property; must not
// allocate in steady state. Return false for a name the component does not
// have (the next target component on the object is tried).
class AnimatedPropertyTarget {
public:
    virtual ~AnimatedPropertyTarget() = default;
    virtual bool SetAnimatedFloat(std::string_view /*name*/, float /*value*/) { return false; }
    // Colour channels are linear 0..1 values, alpha last.
    virtual bool SetAnimatedColor(std::string_view /*name*/, const glm::vec4& /*rgba*/) { return false; }
};

}  // namespace eng
