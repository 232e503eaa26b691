#pragma once

#include <glm/vec2.hpp>

#include <span>

namespace eng {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
    glm::vec2 point{0.0f};   // world units
    glm::vec2 normal{0.0f};  // unit, pointing from this side's collider to the other
};

// What a collision or trigger handler is told about one pair of touching
// colliders, from the side of the receiving component. The pointers are live
// while the handler runs; store Handles, not pointers. Relative velocity and
// contact points are those of the first contact of the pair (the enter),
// repeated on stay and exit; trigger events have no contact points.
struct Collision2D {
    Collider2D* selfCollider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* selfRigidbody = nullptr;   // null for a collider without a body
    Rigidbody2D* otherRigidbody = nullptr;  // null for a collider without a body
    glm::vec2 relativeVelocity{0.0f};       // other body's velocity minus this one's, units per second
    std::span<const ContactPoint2D> contacts;

    // The object of the other collider's body, or of the collider itself when
    // it has no body (layer tests "by body" use this one).
    SceneObject& otherBodyObject() const;
    SceneObject& otherObject() const;
};

}  // namespace eng
