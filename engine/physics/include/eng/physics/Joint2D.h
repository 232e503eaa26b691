#pragma once

#include "eng/core/Object.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <memory>

namespace eng {

namespace detail {
class Physics2DImpl;
struct JointState;
struct JointBuild;
}  // namespace detail

// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and
// ties it to the connected body, or to the world when that is null. It is in
// the simulation while it is enabled, its object active and both bodies are
// in the simulation; switching it off removes it and switching it on builds
// it again from these settings. Changes of the settings rebuild it at the
// next step. The bodies of a joint do not collide with each other unless
// enableCollision is set.
class Joint2D : public Component {
public:
    Joint2D();
    Joint2D(const Joint2D& other);
    ~Joint2D() override;

    // Null: the joint holds its body to a point of the world.
    Rigidbody2D* connectedBody() const { return m_common.connectedBody.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // In the local space of this joint's body (units, unscaled).
    const glm::vec2& anchor() const { return m_common.anchor; }
    void SetAnchor(const glm::vec2& anchor);
    // In the local space of the connected body, or a world point without one.
    // With autoConfigureConnectedAnchor (the default) it is computed, when the
    // joint is built, as the point that coincides with the anchor.
    const glm::vec2& connectedAnchor() const { return m_common.connectedAnchor; }
    void SetConnectedAnchor(const glm::vec2& anchor);
    bool autoConfigureConnectedAnchor() const { return m_common.autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    bool enableCollision() const { return m_common.enableCollision; }
    void SetEnableCollision(bool on);

    bool inSimulation() const;
    // Newtons the joint applied in the last step (0 when it is not in the simulation).
    glm::vec2 reactionForce(float dt) const;

    void RemapReferences(const ReferenceMap& map) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Called by the setters of the derived joints: rebuilds at the next step.
    void SettingsChanged();
    detail::JointState& jointState() const;

private:
    friend class detail::Physics2DImpl;
    // Fills the joint definition (bodies and anchors are set already).
    virtual void Build(detail::JointBuild& build) const = 0;

    struct Common {
        Handle<Rigidbody2D> connectedBody;
        glm::vec2 anchor{0.0f};
        glm::vec2 connectedAnchor{0.0f};
        bool autoConfigureConnectedAnchor = true;
        bool enableCollision = false;
    };
    Common m_common;
    std::unique_ptr<detail::JointState> m_state;
};

}  // namespace eng
