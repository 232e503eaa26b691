#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <span>
#include <vector>

namespace eng {
class Material;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

class LightBulbPlankGlow;

// A bulb that switches its planks between solid and ghost when a ball (active
// or grey) hits it. A ghost plank shows a transparent copy of the ghost
// material in the plank's own colours, casts no shadow and has its 2D
// colliders off. invert false: ghosts until the first hit; true: solid until
// then. The set-up runs 300 ms of real time after the bulb starts; that wait
// belongs to the bulb and ends with it (a level left meanwhile runs nothing).
class LightBulb : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(LightBulb)
    static void Describe(eng::TypeBuilder<LightBulb>& t);

    static constexpr float kStartDelaySeconds = 0.3f;

    std::shared_ptr<eng::Material> transperant;
    eng::Handle<eng::SceneObject> plankGlowTemplate;
    eng::Handle<eng::SceneObject> lightEffect;
    eng::Handle<eng::SceneObject> onVisuals;
    eng::Handle<eng::SceneObject> offVisuals;
    eng::Handle<eng::SceneObject> plank;
    std::vector<eng::Handle<eng::SceneObject>> additionalPlanks;
    bool invert = false;
    bool activated = false;

    // The point halfway along the polyline (z 0); the origin for no points.
    static glm::vec3 GetCenter(std::span<const glm::vec2> points);

    void Activate();
    void SetupPlank(bool isActive);
    bool IsSetUp() const { return m_setUp; }
    bool PlanksSolid() const { return m_solid; }

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine Co_StartDelay();
    void Init();
    void InitSpikeMaterials();
    eng::MeshRenderer* GetFirstSpikeRenderer() const;
    void SetupOne(eng::SceneObject& plankObject, bool isActive);
    void SetupGlow(eng::MeshRenderer& platform, bool glowEnabled);
    static std::shared_ptr<eng::Material> GhostOf(const eng::Material& solid, const eng::Material& ghost);

    std::shared_ptr<eng::Material> oldMaterial;
    std::shared_ptr<eng::Material> newMaterial;
    std::shared_ptr<eng::Material> oldSpikeMaterial;
    std::shared_ptr<eng::Material> newSpikeMaterial;
    bool m_setUp = false;
    bool m_solid = false;
};

}  // namespace Game::Mechanisms
