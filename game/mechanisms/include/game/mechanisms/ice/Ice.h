#pragma once

#include "game/mechanisms/IBallIceCoat.h"
#include "game/mechanisms/IExplodable.h"

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Tween.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;
class BallsController;

// The ice coat on a ball (a child of it): it grows towards endGrowSize
// while the ball is in an ice zone, slows the ball by linear drag, and after
// the ball has left melts towards endMeltSize over freezeDuration (unless
// permanent), then breaks. A blast breaks it too (the ball lives).
class IceZoneEffect : public eng::Component, public IBallIceCoat {
public:
    ENG_COMPONENT(IceZoneEffect)
    static void Describe(eng::TypeBuilder<IceZoneEffect>& t);

    glm::vec3 startSize{0.5f};
    glm::vec3 endGrowSize{1.2f};
    glm::vec3 endMeltSize{0.5f};
    float velocityDump = 2.0f;
    float growDuration = 1.0f;
    eng::Handle<eng::SceneObject> breakEffect;
    bool isPermanent = false;
    float freezeDuration = 3.0f;
    bool shouldFloatInLiquids = true;

    bool InIceZone() const { return isInZone; }
    void SetInIceZone(bool inZone) { UpdateStatus(inZone); }
    void UpdateStatus(bool inZone);
    void GrowIce();
    void MeltIce();

    bool IsCoatActive() const override { return true; }
    void BreakIce() override;
    bool ShouldFloatInLiquids() const override { return shouldFloatInLiquids; }

    void Awake() override;
    void Update() override;

private:
    eng::Handle<BallObject> ball;
    eng::Handle<eng::Rigidbody2D> body;
    bool isInZone = false;
    glm::vec3 toggleSize{0.5f};
    float growTimer = 0.0f;
    float growTime = 0.01f;
    float meltTimer = 0.0f;
    float meltTime = 0.01f;
    bool m_broken = false;
};

// A zone that coats every ball passing through it (or refreshes its coat).
class IceZone : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(IceZone)
    static void Describe(eng::TypeBuilder<IceZone>& t);

    eng::Handle<IceZoneEffect> ballEffect;
    bool shouldBallsFloatLiquids = true;

    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;
};

// The icicle's look: it shakes and sparks when struck, hides when it breaks.
class IcicleView : public eng::Component, public IExplodable {
public:
    ENG_COMPONENT(IcicleView)
    static void Describe(eng::TypeBuilder<IcicleView>& t);

    float angle = 10.0f;
    float duration = 0.3f;
    float randomness = 90.0f;
    std::int32_t vibrato = 10;
    eng::Handle<eng::ParticleSystem> breakEffect;
    eng::Handle<eng::SceneObject> hitEffect;
    float hitEffectCooldown = 0.1f;
    eng::Handle<eng::SceneObject> center;
    std::function<void()> OnExplosion;
    bool isShaking = false;
    float cooldown = 0.0f;

    void PlayHitEffect(const glm::vec3& position);
    void Shake();
    void Break();
    void Explode() override;
    void Update() override;

private:
    eng::Tween m_shake;
};

// Breaks after totalLifes distinct objects (balls, grey balls, water drops)
// have struck it, or at once when a blast reaches its view; one frame later
// it releases spawnBalls new active balls around spawnCenter.
class Icicle : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(Icicle)
    static void Describe(eng::TypeBuilder<Icicle>& t);

    eng::Handle<IcicleView> view;
    eng::Handle<eng::SceneObject> spawnCenter;
    eng::Handle<eng::Collider2D> collider;
    eng::Handle<BallObject> ballTemplate;
    std::int32_t totalLifes = 3;
    std::int32_t spawnBalls = 3;
    bool isBroken = false;
    std::int32_t lifes = 0;
    // The level's ball look for released balls; set by the level flow.
    BallsController* ballController = nullptr;

    void Break();
    void Explode();
    void AddBall();

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine Co_ReleaseNextFrame();
    std::vector<eng::Handle<eng::SceneObject>> collidedObjects;
};

// Cycles pause -> (warning effects prepareTime before its end) -> discharge
// for activeTime (chargeCollider on, ObjectsToToggle shown) -> pause; an
// active ball entering its trigger dies.
class ElectricDischarger : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(ElectricDischarger)
    static void Describe(eng::TypeBuilder<ElectricDischarger>& t);

    eng::Handle<eng::Collider2D> chargeCollider;
    float pauseTime = 2.0f;
    float prepareTime = 0.5f;
    float activeTime = 1.0f;
    std::vector<eng::Handle<eng::SceneObject>> ObjectsToToggle;
    std::vector<eng::Handle<eng::ParticleSystem>> EffectToToggle;
    float timer = 0.0f;
    bool isPrepearing = false;
    bool isActive = false;

    void Prepare();
    void Discharge();
    void Restart();

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
};

// The discharger's authored size and laser parts (no behaviour in play).
class ElectricDischargerResizer : public eng::Component {
public:
    ENG_COMPONENT(ElectricDischargerResizer)
    static void Describe(eng::TypeBuilder<ElectricDischargerResizer>& t);
    float Size = 3.5f;
    eng::Handle<eng::SceneObject> LeftLaser;
    eng::Handle<eng::SceneObject> RightLaser;
    std::vector<eng::Handle<eng::SceneObject>> Beams;
};

}  // namespace Game::Mechanisms
