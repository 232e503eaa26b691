#pragma once

#include "eng/anim/AnimationEventReceiver.h"
#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/physics/RaycastHit2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace eng {
class Animator;
class AudioSource;
class ParticleSystem;
class SceneObject;
class Transform;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;
class BallsController;
class BallsToBombConverter;

// A bomb: a contact from a body on a triggerMask layer sets it off (the
// animator trigger "Boom" starts the fuse, whose clip ends with the event
// "BlowAnimationOver"); then it explodes. The blast reaches every explodable
// within explosionRadius that it sees (a ray against rayMask: triggers and
// other explodables let it through, anything else shields), sets off bombs
// closer than radiusOtherBombsTriggered and those of blastChain, switches
// the bomb off and raises OnExplode. A bomb without a fuse animation
// (no animator or no controller) explodes at the next frame.
class Bomb : public eng::Component, public eng::CollisionHandler2D, public eng::AnimationEventReceiver {
public:
    ENG_COMPONENT(Bomb)
    static void Describe(eng::TypeBuilder<Bomb>& t);

    // Every explosion: position, radius, power.
    static eng::Signal<glm::vec3, float, float>& OnExplode();

    eng::LayerMask triggerMask = 0;
    eng::LayerMask rayMask = 0;
    eng::Handle<eng::Animator> animator;
    eng::Handle<eng::SceneObject> explosionTemplate;
    float explosionRadius = 5.0f;
    float radiusOtherBombsTriggered = 3.5f;
    float ballsShakePower = 3.0f;
    std::vector<eng::Handle<Bomb>> blastChain;
    bool isTriggered = false;

    BallsToBombConverter* BombSource() const { return m_source.Get(); }
    void SetBombSource(BallsToBombConverter* source);

    // Sets the bomb off; relativeSpeed is the contact's (none for a blast).
    void Trigger(const eng::Collision2D* contact);
    void BlowAnimationOver();
    void Explode();

    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnAnimationEvent(const eng::AnimationEvent& event) override;

private:
    eng::Routine Co_ExplodeNextFrame();
    eng::Handle<BallsToBombConverter> m_source;
    std::vector<eng::RaycastHit2D> m_hits;
};

// Swallows active balls (held out of play, never given to the ball pool)
// and IntervalBetweenBalls after the last one reveals its hidden bomb,
// which remembers this converter.
class BallsToBombConverter : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BallsToBombConverter)
    static void Describe(eng::TypeBuilder<BallsToBombConverter>& t);

    float IntervalBetweenBalls = 0.3f;
    eng::Handle<Bomb> BombToActivate;
    float timeToSpawnBomb = std::numeric_limits<float>::infinity();
    bool bombSpawned = false;

    const std::vector<eng::Handle<eng::SceneObject>>& BallsInConverter() const { return m_balls; }

    void Update() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    std::vector<eng::Handle<eng::SceneObject>> m_balls;
};

// Swallows bombs (they do not explode) and pays out balls at Output, one per
// Cooldown: the balls a converter's bomb holds (back in play), or
// BallsFromNormalBomb new ones for any other bomb.
class BombToBallsConverter : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BombToBallsConverter)
    static void Describe(eng::TypeBuilder<BombToBallsConverter>& t);

    static constexpr float Cooldown = 0.05f;

    std::int32_t BallsFromNormalBomb = 10;
    eng::Handle<BallObject> BallTemplate;
    eng::Handle<eng::SceneObject> Output;
    std::vector<eng::Handle<eng::SceneObject>> BallsToReactivate;
    std::int32_t countOfBallsToSpawn = 0;
    float timeToSpawnBall = 0.0f;
    // The level's ball look for new balls; set by the level flow. Null:
    // they keep the template's look.
    BallsController* ballController = nullptr;

    void SpawnBallIfRequired();
    void Update() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

// A platform removed by a blast reaching one of its detection points, with
// its debris flying out from the blast and its smoke left behind.
class DestructiblePlatformObject : public eng::Component {
public:
    ENG_COMPONENT(DestructiblePlatformObject)
    static void Describe(eng::TypeBuilder<DestructiblePlatformObject>& t);

    eng::Handle<eng::SceneObject> parentPointsExplosionDetection;
    eng::Handle<eng::SceneObject> parentParticlesBoom;
    eng::Handle<eng::SceneObject> ParentParticlesSmoke;

    void Bomb_OnExplode(const glm::vec3& position, float radius, float power);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<eng::Handle<eng::SceneObject>> pointsExplosionDetection;
    std::vector<eng::Handle<eng::ParticleSystem>> particlesBoom;
    std::vector<eng::Handle<eng::ParticleSystem>> particlesSmoke;
    eng::Subscription m_subscription;
};

// Breaks a plank struck hard (relative speed above Durability x 8.5, or
// x 3.5 when EasierBreak) once it has moved away from its start (more than
// Durability x 5, or x 1): it shrinks away over a second.
class PlankDestroyer : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(PlankDestroyer)
    static void Describe(eng::TypeBuilder<PlankDestroyer>& t);

    bool EasierBreak = false;
    eng::Handle<eng::AudioSource> BreakSound;
    float Durability = 1.0f;
    glm::vec2 initialPosition{0.0f};
    bool animationPlaying = false;

    void DestroyNicely();
    void StartDestroyAnimation();
    void Split();

    void Start() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine DestroyAnimation(eng::Handle<eng::SceneObject> target);
    void CreateFragment(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
};

// Shrinks every active ball larger than minBallSize passing through it to
// that size.
class BlenderFunnel : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BlenderFunnel)
    static void Describe(eng::TypeBuilder<BlenderFunnel>& t);

    float minBallSize = 0.35f;

    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
};

// Turns every active ball that touches it into a water or lava drop (a copy
// of DropTemplate) at Output; the ball dies quietly (back to the pool when
// pooling is on).
class ConverterFromBalls : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(ConverterFromBalls)
    static void Describe(eng::TypeBuilder<ConverterFromBalls>& t);

    eng::Handle<eng::SceneObject> DropTemplate;
    eng::Handle<eng::SceneObject> Output;

    // The balls the level holds as liquid: drops of the level's drop list
    // made of balls by these converters, still on, that a liquid-to-balls
    // converter switched on in the level accepts. They come back as balls,
    // so the level counts them as balls in play.
    static int BallsHeldAsLiquid();

    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

// Turns every drop it accepts (water when AcceptWater, lava when
// AcceptLava) that touches it into a new active ball at Output; the drop is
// switched off without the lava event.
class ConverterFromLiquid : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(ConverterFromLiquid)
    static void Describe(eng::TypeBuilder<ConverterFromLiquid>& t);

    bool AcceptWater = true;
    bool AcceptLava = false;
    eng::Handle<BallObject> BallTemplate;
    eng::Handle<eng::SceneObject> Output;
    // The level's ball look for new balls; set by the level flow. Null:
    // they keep the template's look.
    BallsController* ballController = nullptr;

    bool IsObjectFits(const eng::SceneObject& object) const;
    // The converters switched on now, over every loaded scene.
    static const std::vector<eng::Handle<ConverterFromLiquid>>& Enabled() { return s_enabled; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    static inline std::vector<eng::Handle<ConverterFromLiquid>> s_enabled;
};

}  // namespace Game::Mechanisms
