#pragma once

#include "game/level/MapTools.h"
#include "game/mechanisms/BallQueueData.h"

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class CircleCollider2D;
class MeshRenderer;
class SceneObject;
class TextRenderer;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;
class BallsController;

enum class mathType : std::int32_t { none = 0, add = 1, remove = 2, multiply = 3 };

// The bumper's face: the sign and number of its rule, the face colour, a
// squash on each ruled hit and a hit effect on the rim.
class PinballBumperView : public eng::Component {
public:
    ENG_COMPONENT(PinballBumperView)
    static void Describe(eng::TypeBuilder<PinballBumperView>& t);

    eng::Handle<eng::CircleCollider2D> myCollider;
    eng::Handle<eng::SceneObject> hitEffect;
    eng::Handle<eng::TextRenderer> multiplierText;  // world text on the face
    eng::Handle<eng::MeshRenderer> multiplierRenderer;
    float bounceMinSize = 0.8f;
    float durationA = 0.1f;
    float durationB = 0.2f;
    eng::Color noneColor{0.6f, 0.6f, 0.6f, 1.0f};
    eng::Color addColor{0.3f, 0.8f, 0.4f, 1.0f};
    eng::Color removeColor{0.9f, 0.3f, 0.3f, 1.0f};
    eng::Color multiplyColor{0.95f, 0.75f, 0.2f, 1.0f};

    void SetMathText(mathType math, std::int32_t value);
    void ApplyEffect(const glm::vec3& position);
};

// A round, bouncy obstacle with three concentric colliders of which each ball
// meets exactly one (the others are ignored pair by pair): myCollider
// normally, myCollider1 after nHits contacts of that ball, myCollider2 for
// every ball once the counter is spent. Its rule acts on each contact of a
// ball not cooling down: add spawns one ball on the outer side (counter - 1),
// remove kills the ball (counter - 1), multiply queues count - 1 copies (at
// least one, perFrameLimit per frame; the counter is never spent).
class PinballBumper : public eng::Component,
                      public Game::Map::IBallBumperPairing,
                      public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(PinballBumper)
    static void Describe(eng::TypeBuilder<PinballBumper>& t);

    struct BallAndHits {
        eng::Handle<BallObject> ball;
        std::int32_t hits = 0;
    };
    struct BouncedBallData {
        eng::Handle<BallObject> ball;
        bool isCollide = false;
        float cooldown = 0.0f;
    };

    eng::Handle<eng::CircleCollider2D> myCollider;
    eng::Handle<eng::CircleCollider2D> myCollider1;
    eng::Handle<eng::CircleCollider2D> myCollider2;
    eng::Handle<PinballBumperView> view;
    eng::Handle<BallObject> ballTemplate;
    std::int32_t perFrameLimit = 1;
    mathType math = mathType::none;
    std::int32_t mathValue = 0;
    float bounceMultiplier = 0.8f;
    float bounceMultiplierAfterNHits = 0.8f;
    float bounceMultiplierWhenCounterHasEnded = 0.8f;
    std::int32_t nHits = 0;
    float cooldown = 0.5f;
    std::int32_t count = 0;
    // The level's ball look (colour, size, skin) for the balls made here; set
    // by the level flow, which outlives the bumper. Null: copies keep the
    // template's look.
    BallsController* ballController = nullptr;

    std::vector<BouncedBallData> bouncedBalls;
    std::vector<BallQueueData> queue;

    void InitIgnoreCollisionsForBall(BallObject& ball) override;
    void ApplyMultiplier(BallObject& ball, const glm::vec3& position);
    void AddBall(const glm::vec3& position, BallObject& oldBall);
    void RemoveBall(BallObject& ball);
    std::int32_t HitsOf(const BallObject& ball) const;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;

private:
    void QueueCheck();
    void CooldownCheck();
    std::vector<BallAndHits> _ballsAndHits;
    bool m_registered = false;
};

}  // namespace Game::Mechanisms
