#pragma once

#include "eng/physics/Collider2D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <optional>

namespace Game::Mechanisms {

// The friction of the physics material every object of one kind shares (the
// balls, the liquid drops), set by the level set-up from the configuration.
// While it is set, the colliders on such an object take it when the object
// awakes, and setting it reaches every such object of the world at once,
// switched-off and pooled ones included, so originals, copies and pooled
// objects all roll alike. Only the friction is shared: a collider keeps its
// own bounciness. Unset (the start, and after the level that set it): an
// object keeps the friction its collider was given. Main thread.
template <class Owner>
class SharedFriction {
public:
    static std::optional<float> Get() { return Slot(); }

    static void Set(eng::World& world, float friction)
    {
        Slot() = friction;
        for (Owner* owner : world.FindObjectsOfType<Owner>(true)) {
            ApplyTo(owner->gameObject());
        }
    }
    // Objects made from now on keep the friction their colliders were given.
    static void Clear() { Slot().reset(); }

    // Gives the object's own colliders the shared friction, when it is set.
    static void ApplyTo(eng::SceneObject& object)
    {
        const std::optional<float> friction = Slot();
        if (!friction) {
            return;
        }
        for (eng::Collider2D* collider : object.GetComponents<eng::Collider2D>()) {
            eng::PhysicsMaterial2D material = collider->material();
            if (material.friction != *friction) {
                material.friction = *friction;
                collider->SetMaterial(material);
            }
        }
    }

private:
    static std::optional<float>& Slot()
    {
        static std::optional<float> friction;
        return friction;
    }
};

}  // namespace Game::Mechanisms
