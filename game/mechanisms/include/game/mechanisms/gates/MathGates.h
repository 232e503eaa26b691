#pragma once

#include "game/mechanisms/IHideable.h"

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Tween.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class AudioSource;
class Collider2D;
class Material;
class MeshRenderer;
class ParticleSystem;
class SceneObject;
class TextRenderer;
class Transform;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;
class BallsController;
class MathObjectSideMover;

// Relays the trigger and contact events of its object to listeners: enter
// listeners add up, an exit listener replaces the one before.
class CollisionDetector : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(CollisionDetector)
    static void Describe(eng::TypeBuilder<CollisionDetector>&) {}

    using ColliderListener = std::function<void(eng::Collider2D&)>;
    using ContactListener = std::function<void(const eng::Collision2D&)>;

    void SetTriggerListeners(ColliderListener enter, ColliderListener exit);
    void SetCollisionListeners(ContactListener enter, ContactListener exit);

    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerExit2D(const eng::Collision2D& collision) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;

private:
    std::vector<ColliderListener> _onTriggerEnter;
    ColliderListener _onTriggerExit;
    std::vector<ContactListener> _onCollisionEnter;
    ContactListener _onCollisionExit;
};

// Helpers shared by the gates.
struct MathObjectsUtil {
    static constexpr float ScaleTarget = 1.5f;
    // The object's ball when it is an ACTIVE one, else null.
    static BallObject* TryGetActiveBall(eng::SceneObject& object);
    // The label pop (to 1.5 x 1.5 over 0.06 s and back over 0.06 s), unless
    // the previous one still plays.
    static eng::Tween RestartLabelScale(const eng::Tween& previous, eng::Transform& label);
};

// Gate vibrations, at most one per 0.23 s of game time across all gates.
struct MathObjectVibration {
    static constexpr float vibrateMinInterval = 0.23f;
    static inline double lastVibratedTime = 0.0;
    static void Vibrate();
};

// Plays its particle systems at each multiplication.
class MultiplierEffectController : public eng::Component {
public:
    ENG_COMPONENT(MultiplierEffectController)
    static void Describe(eng::TypeBuilder<MultiplierEffectController>& t);
    std::vector<eng::Handle<eng::ParticleSystem>> particleSystems;
    void PlayEffect();
};

// Picks the impact sound by the contact's relative speed: low below 3,
// medium below 5, high from 5; a random pitch 0.9..1.1.
class CollisionSoundPlayer : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(CollisionSoundPlayer)
    static void Describe(eng::TypeBuilder<CollisionSoundPlayer>& t);
    eng::Handle<eng::AudioSource> CollisionLow;
    eng::Handle<eng::AudioSource> CollisionMed;
    eng::Handle<eng::AudioSource> CollisionHigh;
    eng::AudioSource* SourceFor(float speed) const;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
};

// The common part of a gate: its number label (world text), hidden behind
// "?" until the first ball, and its optional side mover.
class MathGateBase : public eng::Component, public IHideable {
public:
    eng::Handle<CollisionDetector> collisionDetector;
    eng::Handle<eng::TextRenderer> label;
    eng::Handle<MathObjectSideMover> sideMover;
    bool isHidden = false;
    // The level's ball look for copies; set by the level flow. Null: copies
    // keep the look of what they were made from.
    BallsController* ballController = nullptr;

    bool IsHidden() const override { return isHidden; }
    std::function<void()>& OnUnhide() override { return m_onUnhide; }
    void RefreshLabel();
    void UnhideCheck();

protected:
    virtual std::string LabelText() const = 0;
    void FirstBall();
    void PopLabel();
    // A fresh ball of the level at a world point: from the pool when
    // pooling is on, else a copy of `like` (null when neither can be had).
    BallObject* NewBallAt(BallObject* like, const glm::vec3& position, eng::Transform* parent);
    // The gate's Awake: refreshes the label and hands the detector's trigger
    // entries (and exits, when given) to the gate while it lives.
    template <class Gate>
    void AwakeGate(Gate& gate, void (Gate::*enter)(eng::Collider2D&),
                   void (Gate::*exit)(eng::Collider2D&) = nullptr)
    {
        RefreshLabel();
        CollisionDetector* detector = collisionDetector.Get();
        if (detector == nullptr) {
            return;
        }
        const eng::Handle<Gate> self(&gate);
        auto relay = [self](void (Gate::*handler)(eng::Collider2D&)) -> CollisionDetector::ColliderListener {
            if (handler == nullptr) {
                return nullptr;
            }
            return [self, handler](eng::Collider2D& c) {
                if (Gate* g = self.Get()) {
                    (g->*handler)(c);
                }
            };
        };
        detector->SetTriggerListeners(relay(enter), relay(exit));
    }
    eng::Tween _labelTween;

private:
    std::function<void()> m_onUnhide;
};

// "+N": the first active ball opens it; then one copy every 0.05 s at that
// ball's current position, N in all, and the gate switches off.
class ComponentAddition : public MathGateBase {
public:
    ENG_COMPONENT(ComponentAddition)
    static void Describe(eng::TypeBuilder<ComponentAddition>& t);
    static constexpr float Cooldown = 0.05f;

    std::int32_t value = 2;
    eng::Handle<BallObject> ball;
    eng::Handle<eng::AudioSource> SpawnSound;

    bool Activated() const { return _activated; }
    void Awake() override;
    void FixedUpdate() override;

protected:
    std::string LabelText() const override;

private:
    void OnEnter(eng::Collider2D& collider);
    float _timeTillNextSpawn = 0.0f;
    eng::Handle<eng::SceneObject> _spawnRoot;
    float _spawnerScale = 1.0f;
    bool _activated = false;
    glm::vec3 m_lastBallPosition{0.0f};
};

// "xN": every active ball passing down through it becomes N balls (N - 1
// copies placed yOffset below it, at most spawnLimit per frame); a ball and
// its copies are protected from this gate for good (or for 0.5 s).
class ComponentMultiplier : public MathGateBase {
public:
    ENG_COMPONENT(ComponentMultiplier)
    static void Describe(eng::TypeBuilder<ComponentMultiplier>& t);
    static constexpr float Cooldown = 0.5f;

    std::int32_t multiplier = 2;
    bool affectBallOnlyOnce = true;
    eng::Handle<MultiplierEffectController> multiplierEffectController;
    eng::Handle<eng::AudioSource> MultiplySound;
    float yOffset = 0.0f;
    std::int32_t spawnLimit = 5;

    bool IsProtected(const BallObject& ball) const;
    std::size_t QueuedBalls() const { return ballsInQueue.size(); }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

protected:
    std::string LabelText() const override;

private:
    struct BallCooldown {
        eng::Handle<BallObject> Ball;
        float TimeLeft = 0.0f;
    };
    void OnEnter(eng::Collider2D& collider);
    void OnExit(eng::Collider2D& collider);
    void AddBallToCooldown(BallObject& ball);
    void AddBalls(int limit);
    std::vector<std::pair<eng::Handle<BallObject>, glm::vec3>> _ballsInCollision;
    std::vector<BallCooldown> _ballsInCooldown;
    std::vector<std::pair<eng::Handle<BallObject>, std::int32_t>> ballsInQueue;
};

// "-N": kills the next N active balls that touch it, then switches off.
class ComponentSubtraction : public MathGateBase {
public:
    ENG_COMPONENT(ComponentSubtraction)
    static void Describe(eng::TypeBuilder<ComponentSubtraction>& t);

    std::int32_t value = 2;

    void Awake() override;
    void Start() override;

protected:
    std::string LabelText() const override;

private:
    void OnEnter(eng::Collider2D& collider);
};

// Gives a hidden gate's label plate the hidden material until the gate is
// revealed, then the plate's own (active) material. The plate is `label`,
// or when unset the first mesh renderer under an object named "Plane";
// activeMaterial defaults to the plate's material when it starts. The two
// materials are set by code (data files carry no material references).
class HideLabelChanger : public eng::Component {
public:
    ENG_COMPONENT(HideLabelChanger)
    static void Describe(eng::TypeBuilder<HideLabelChanger>& t);

    eng::Handle<eng::MeshRenderer> label;
    std::shared_ptr<eng::Material> hiddenMaterial;
    std::shared_ptr<eng::Material> activeMaterial;

    void UpdateLabel();
    void Start() override;
};

}  // namespace Game::Mechanisms
