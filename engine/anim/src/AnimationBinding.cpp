/*
 * Ties each AnimatedProperty to its data-file spelling through one table, searched linearly in
 * both directions, so a property added there is known to the writer and the reader at once.
 */
#include "eng/anim/AnimationBinding.h"

#include <array>
#include <utility>

namespace eng {
namespace {

constexpr std::array<std::pair<AnimatedProperty, const char*>, 10> kNames{{
    {AnimatedProperty::PositionX, "position.x"},
    {AnimatedProperty::PositionY, "position.y"},
    {AnimatedProperty::PositionZ, "position.z"},
    {AnimatedProperty::RotationX, "rotation.x"},
    {AnimatedProperty::RotationY, "rotation.y"},
    {AnimatedProperty::RotationZ, "rotation.z"},
    {AnimatedProperty::ScaleX, "scale.x"},
    {AnimatedProperty::ScaleY, "scale.y"},
    {AnimatedProperty::ScaleZ, "scale.z"},
    {AnimatedProperty::Active, "active"},
}};

}  // namespace

const char* AnimatedPropertyName(AnimatedProperty property)
{
    for (const auto& [p, name] : kNames) {
        if (p == property) {
            return name;
        }
    }
    return "float";
}

AnimatedProperty AnimatedPropertyFromName(std::string_view name)
{
    for (const auto& [p, n] : kNames) {
        if (name == n) {
            return p;
        }
    }
    // Not an error: an unlisted name, which includes one in different letter case, counts as a
    // custom float property and the caller must keep the name itself.
    return AnimatedProperty::Float;
}

}  // namespace eng
