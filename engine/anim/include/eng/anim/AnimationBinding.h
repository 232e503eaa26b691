#pragma once

#include "eng/anim/CurveWrap.h"
#include "eng/tween/AnimationCurve.h"

#include <array>
#include <string>
#include <string_view>

namespace eng {

// What a float curve of a clip drives. Positions, rotations and scales are
// the target's local values; rotations are Euler angles in degrees (the
// Transform's z-x-y order). Active switches the target object on while the
// curve is above 0.5. Float goes to the AnimatedPropertyTarget components of
// the target under the binding's property name.
enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Active,
    Float,
};

// The name used in clip files: "position.x", "rotation.z", "scale.y", "active";
// any other name is a Float property of that name.
const char* AnimatedPropertyName(AnimatedProperty property);
AnimatedProperty AnimatedPropertyFromName(std::string_view name);

// One float curve of a clip. The path names the target relative to the
// animator's object ("" is the object itself, "Arm/Hand" a descendant); the
// curve's time is seconds from the clip's start.
struct CurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Float;
    std::string propertyName;  // only for Float
    AnimationCurve curve;
    CurveWrapMode preWrap = CurveWrapMode::Clamp;
    CurveWrapMode postWrap = CurveWrapMode::Clamp;
};

// A colour property of a target's AnimatedPropertyTarget components, one
// curve per channel (r, g, b, a). A channel whose curve has no keys reads 1.
struct ColorBinding {
    std::string path;
    std::string propertyName;
    std::array<AnimationCurve, 4> channels;
};

}  // namespace eng
