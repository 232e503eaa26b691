#pragma once

#include "eng/physics/PhysicsMaterial2D.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>

namespace eng {

class Rigidbody2D;

namespace detail {
class Physics2DImpl;
struct ColliderState;
class ColliderGeometry;
}  // namespace detail

// Base of the 2D collider shapes. A collider is attached to the Rigidbody2D
// of its own object or of the nearest parent with a body in the simulation;
// without one it gets a static body of its own that follows its transform.
// The shape follows the transform's position, view-plane rotation and scale
// relative to the body: a change of scale or of a shape setting is applied in
// place, keeping resting contacts, as long as the shape keeps its number of
// simple elements (circles, convex polygons, segments). A shape that shrinks
// to nothing (zero scale) stops touching
// anything until it grows again. A collider that comes into the simulation
// (switched on, or rebuilt as another kind) wakes the sleeping bodies it
// overlaps, so that their contacts (a trigger's enter) begin at the next step.
//
// Rotations that leave the view plane are projected by one rule: the world
// matrix is flattened by dropping z, so the shape is drawn with the x and y
// components of the transformed x and y axes. A half turn about y mirrors
// the shape; a quarter turn about y flattens it to a line (no contacts).
class Collider2D : public Component {
public:
    Collider2D();
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool isTrigger() const { return m_common.isTrigger; }
    // Switching at run time ends the collider's contacts (exit events) and
    // starts them again as the new kind at the next step.
    void SetTrigger(bool trigger);
    // Shift of the shape in the collider's local space.
    const glm::vec2& offset() const { return m_common.offset; }
    void SetOffset(const glm::vec2& offset);
    const PhysicsMaterial2D& material() const { return m_common.material; }
    void SetMaterial(const PhysicsMaterial2D& material);

    // The body this collider is attached to (null when it has none, or while
    // it is not in the simulation).
    Rigidbody2D* attachedRigidbody() const { return m_attached; }
    // The object whose layer counts as the "body layer": the attached body's
    // object, or this collider's own object.
    SceneObject& bodyObject() const;
    bool inSimulation() const;
    // True while this collider touches the other (after the last step).
    bool IsTouching(const Collider2D& other) const;
    bool OverlapPoint(const glm::vec2& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Called by the setters of the derived shapes.
    void ShapeChanged();

private:
    friend class detail::Physics2DImpl;
    // The shape in the collider's local space, offset included.
    virtual void BuildGeometry(detail::ColliderGeometry& out) const = 0;

    struct Common {
        bool isTrigger = false;
        glm::vec2 offset{0.0f};
        PhysicsMaterial2D material;
    };
    Common m_common;
    std::unique_ptr<detail::ColliderState> m_state;
    Rigidbody2D* m_attached = nullptr;  // mirrors the simulation's attachment
};

}  // namespace eng
