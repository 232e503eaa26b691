#pragma once

#include "game/level/MaterialKeyUser.h"
#include "game/mechanisms/IActivatableMechanic.h"
#include "game/mechanisms/TutorialInfoProvider.h"
#include "game/mechanisms/cannons/Cannons.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/render/AnimationCurve.h"
#include "eng/render/Color.h"
#include "eng/render/Gradient.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class BoxCollider2D;
class BoxCollider3D;
class Material;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class SphereCollider3D;
}  // namespace eng

namespace Game::Map {

// The field in front of the bar: every dynamic ball, bomb, water or lava
// drop inside it gains `force` units per second of speed each second
// towards the bar (attracting) or away from it (repelling). A body counts
// once per collider inside.
class MagneticPlatformForceField : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(MagneticPlatformForceField)
    static void Describe(eng::TypeBuilder<MagneticPlatformForceField>& t);

    eng::Handle<eng::BoxCollider2D> boxCollider2d;
    std::vector<Game::Mechanisms::InputBody> inputBodies;
    bool isAttract = true;
    float force = 1.0f;
    float length = 4.0f;
    float radius = 4.0f;

    void UpdateForceField(bool attract, float newForce);
    void UpdateLength(float newLength);
    void UpdateRadius(float newRadius);
    void UpdateSize();

    void Awake() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;
    void FixedUpdate() override;
};

// The bar's colour (blended blue to red over timeEnd) and the handle's half turn.
class MagneticPlatformMeshes : public eng::Component, public MaterialKeyUser {
public:
    ENG_COMPONENT(MagneticPlatformMeshes)
    static void Describe(eng::TypeBuilder<MagneticPlatformMeshes>& t);
    // The end materials named by the data file's keys.
    void ResolveMaterials(const MaterialLookup& materialFor) override;

    eng::Signal<eng::Color> OnChangeColor;
    float timeEnd = 0.33333334f;
    eng::Handle<eng::SceneObject> magnet;
    eng::AnimationCurve animationCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<eng::Handle<eng::MeshRenderer>> meshRenderers;
    // The two end materials (repelling, attracting), named by the data
    // file's "materialRed" and "materialBlue" keys; without both the bar
    // keeps its own look.
    std::string materialRedKey;
    std::string materialBlueKey;
    std::shared_ptr<eng::Material> materialRed;
    std::shared_ptr<eng::Material> materialBlue;
    float time = 0.0f;
    bool isAttract = true;

    void UpdateAttract(bool attract) { isAttract = attract; }
    void Update() override;
};

// One arrow drifting along z in 0..1.5, scaled and faded by its path fraction.
class MagneticPlatformArrow : public eng::Component {
public:
    ENG_COMPONENT(MagneticPlatformArrow)
    static void Describe(eng::TypeBuilder<MagneticPlatformArrow>& t);

    eng::Handle<eng::MeshRenderer> meshRenderer;
    eng::AnimationCurve animationScale = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    eng::AnimationCurve animationAlpha = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    bool isAttract = true;

    bool IsAttract() const { return isAttract; }
    void SetIsAttract(bool attract);
    void UpdateAttract();
    void UpdateMeshColor(const eng::Color& color);
    void UpdatePos(float deltaTime);
};

// The arrows: they follow the bar's colour and the platform's state.
class MagneticPlatformArrows : public eng::Component {
public:
    ENG_COMPONENT(MagneticPlatformArrows)
    static void Describe(eng::TypeBuilder<MagneticPlatformArrows>& t);

    eng::Handle<MagneticPlatformMeshes> meshes;
    std::vector<eng::Handle<MagneticPlatformArrow>> arrows;
    bool isAttract = true;

    bool IsAttract() const { return isAttract; }
    void SetIsAttract(bool attract);
    void UpdateColor(const eng::Color& color);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    eng::Handle<MagneticPlatformMeshes> m_subscribed;
    eng::Subscription m_subscription;
};

// The particle stream: its rate follows the bar's length, its direction and
// colours the state (blended over timeEnd).
class MagneticPlatformParticles : public eng::Component {
public:
    ENG_COMPONENT(MagneticPlatformParticles)
    static void Describe(eng::TypeBuilder<MagneticPlatformParticles>& t);

    float timeEnd = 0.33333334f;
    eng::Handle<eng::ParticleSystem> particles;
    eng::AnimationCurve sizeOverLifetime0 = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    eng::AnimationCurve sizeOverLifetime1 = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    eng::Gradient gradient0;
    eng::Gradient gradient1;
    bool isAttract = true;
    float length = 4.0f;
    float time = 0.0f;

    void UpdateLength(float newLength);
    void UpdateAttract(bool attract);
    void Update() override;
};

// The tappable handle.
class MagneticPlatformButtonObject;

// The magnet hub: holds the state and sizes and passes each change to its parts.
class MagneticPlatformObject : public eng::Component,
                               public Game::Mechanisms::IActivatableMechanic,
                               public Game::MainMenu::TutorialLayout::TutorialInfoProvider {
public:
    ENG_COMPONENT(MagneticPlatformObject)
    static void Describe(eng::TypeBuilder<MagneticPlatformObject>& t);

    eng::Handle<MagneticPlatformButtonObject> button;
    eng::Handle<MagneticPlatformForceField> forceField;
    eng::Handle<MagneticPlatformParticles> particles;
    eng::Handle<MagneticPlatformMeshes> meshes;
    eng::Handle<MagneticPlatformArrows> arrows;
    eng::Handle<eng::BoxCollider2D> platformCollider2d;
    eng::Handle<eng::BoxCollider3D> platformCollider;
    eng::Handle<eng::MeshRenderer> magnetHandle;
    eng::Handle<eng::SphereCollider3D> magnetCollider;
    eng::Handle<eng::SceneObject> platformMesh;
    float platformLength = 4.0f;
    bool isAttract = true;
    float force = 1.0f;
    float radius = 4.0f;

    bool GetState() const override { return isAttract; }
    void RegisterStateSwitchListener(std::function<void()> listener) override;
    void Activate() override;
    void Init() override;
    void ChangeAttract();
    void OnChangeAttract();
    void OnChangeLength();
    void OnChangeRadius();
    // A tap on the handle: ignored while the tap-to-start overlay is up.
    void Tap();

    void Start() override;

private:
    std::vector<std::function<void()>> _tutorialStateSwitchListener;
};

class MagneticPlatformButtonObject : public eng::Component, public eng::PointerDownHandler {
public:
    ENG_COMPONENT(MagneticPlatformButtonObject)
    static void Describe(eng::TypeBuilder<MagneticPlatformButtonObject>& t);

    eng::Handle<MagneticPlatformObject> magneticPlatform;

    // Presses are ignored while this says the gameplay debug panel is open
    // (set by the debug tools; unset: never open).
    static inline std::function<bool()> isDebugPanelOpen;

    void OnPointerDown(const eng::PointerEventData& data) override;
};

}  // namespace Game::Map
