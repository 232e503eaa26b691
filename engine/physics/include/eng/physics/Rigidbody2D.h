#pragma once

#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace eng {

namespace detail {
class Physics2DImpl;
struct BodyState;
}  // namespace detail

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
// Continuous collision keeps a fast body from passing through thin static or
// kinematic geometry at some cost per step.
enum class CollisionDetection2D { Discrete, Continuous };

// A 2D body on a scene object. Colliders on this object and on its children
// (down to the next object with its own body) are attached to it. The body's
// origin is the object's position; its angle is the transform's rotation as
// seen in the view plane (x, y), in degrees at this API. Dynamic bodies write
// their pose to the transform after each step; moving the transform of any
// body by code teleports it at the next step. The settings may be changed at
// any time; while the component is off they are kept and applied when it
// comes on.
class Rigidbody2D : public Component {
public:
    ENG_COMPONENT(Rigidbody2D)
    static void Describe(TypeBuilder<Rigidbody2D>& t);  // PhysicsTypes.cpp

    Rigidbody2D();
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    BodyType2D bodyType() const { return m_settings.bodyType; }
    // Changing the type ends the body's contacts (exit events) and they begin
    // again at the next step.
    void SetBodyType(BodyType2D type);
    bool isKinematic() const { return m_settings.bodyType == BodyType2D::Kinematic; }

    // A body that is not simulated stays out of the simulation or
    // queries; switching it off raises the exit events of its contacts.
    bool simulated() const { return m_settings.simulated; }
    void SetSimulated(bool simulated);

    // Kilograms; the colliders' shapes give only the centre of mass and the
    // rotational inertia. Values <= 0 are refused with a log line.
    float mass() const { return m_settings.mass; }
    void SetMass(float mass);
    float gravityScale() const { return m_settings.gravityScale; }
    void SetGravityScale(float scale);
    // Per second; velocity is divided by (1 + dt * drag) each step.
    float linearDrag() const { return m_settings.linearDrag; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return m_settings.angularDrag; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return m_settings.freezeRotation; }
    void SetFreezeRotation(bool freeze);
    CollisionDetection2D collisionDetection() const { return m_settings.collisionDetection; }
    void SetCollisionDetection(CollisionDetection2D mode);

    // Units per second.
    glm::vec2 velocity() const;
    void SetVelocity(const glm::vec2& velocity);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The body's pose as the simulation has it.
    glm::vec2 position() const;
    float rotation() const;  // degrees
    glm::vec2 worldCenterOfMass() const;
    // Direct placement (teleport) of body and transform at once.
    void SetPosition(const glm::vec2& position);
    void SetRotation(float degrees);
    // Moves the body to the target over the next step through velocity, so
    // that what it touches is pushed; it arrives exactly at the target and
    // its velocity is restored after that step. Calls before the same step
    // replace each other.
    void MovePosition(const glm::vec2& target);
    void MoveRotation(float degrees);

    // Force in newtons (acts for the next step only) or impulse in N*s.
    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint,
                            ForceMode2D mode = ForceMode2D::Force);
    // N*m (Force) or N*m*s (Impulse), counter-clockwise positive.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // True while the body exists in the simulation (component on, object active).
    bool inSimulation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::Physics2DImpl;

    struct Settings {
        BodyType2D bodyType = BodyType2D::Dynamic;
        bool simulated = true;
        float mass = 1.0f;
        float gravityScale = 1.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.05f;
        bool freezeRotation = false;
        CollisionDetection2D collisionDetection = CollisionDetection2D::Discrete;
        glm::vec2 velocity{0.0f};
        float angularVelocity = 0.0f;  // degrees per second
    };
    Settings m_settings;
    std::unique_ptr<detail::BodyState> m_state;
};

}  // namespace eng
