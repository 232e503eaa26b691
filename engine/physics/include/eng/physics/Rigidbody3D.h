#pragma once

#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstddef>

namespace eng {

class Physics3D;

// A ballistic body for objects that leave the board: each Physics3D step it
// moves its transform by its velocity, turns it by its angular velocity and,
// with useGravity, falls. It touches nothing. A kinematic body stays where
// code puts it.
class Rigidbody3D : public Component {
public:
    ENG_COMPONENT(Rigidbody3D)

    Rigidbody3D() = default;
    Rigidbody3D(const Rigidbody3D& other);
    ~Rigidbody3D() override;

    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // degrees per second about each world axis
    bool useGravity = true;
    bool isKinematic = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    Physics3D* m_physics = nullptr;
    std::size_t m_index = static_cast<std::size_t>(-1);
};

}  // namespace eng
