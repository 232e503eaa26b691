#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

class IActivatableMechanic;

// A trigger that a ball rolls onto and that drives other mechanisms as a
// player's tap would. When it starts it makes each of its mechanisms
// button-driven (Init: untappable, greyed); every ball entering it (the
// first only, when isOneTime) presses its cap and calls Activate on each.
// An entry of `mechanics` without a driveable mechanism is logged and
// skipped. The wire to the mechanisms turns one colour and scrolls.
class MechanicButton : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(MechanicButton)
    static void Describe(eng::TypeBuilder<MechanicButton>& t);

    static constexpr float kCapPressedZ = 0.2f;
    static constexpr float kCapPressSeconds = 0.5f;
    // Texture units per second of game time, leftwards.
    static constexpr float kWireScrollSpeed = 0.5f;

    bool isOneTime = false;
    eng::Handle<eng::MeshRenderer> buttonRenderer;
    std::shared_ptr<eng::Material> activeMaterial;
    std::vector<eng::Handle<eng::SceneObject>> mechanics;
    eng::Handle<eng::LineRenderer> wire;

    bool IsActivated() const { return isActivated; }
    void ActivateMechanics();

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

private:
    IActivatableMechanic* MechanicOf(eng::SceneObject& entry) const;
    bool isActivated = false;
};

}  // namespace Game::Mechanisms
