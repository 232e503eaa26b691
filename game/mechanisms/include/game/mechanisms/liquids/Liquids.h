#pragma once

#include "game/level/MapTools.h"
#include "game/mechanisms/IExplodable.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <array>
#include <cstdint>
#include <memory>

namespace eng {
class Collider2D;
class Physics2D;
class Rigidbody2D;
class Material;
class MeshRenderer;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

class BallObject;
class BallsController;

// One drop of water or lava (its layer follows isLava when it is created).
// Each physics tick it damps and lifts the active balls within 0.2 of it
// (lift 15 / max(distance, 0.2) while the ball rises slower than 4); lava
// kills an in-play ball without an ice coat. A water drop touching a lava
// drop removes both (one lava drop per water drop) with the lava event.
//
// Drops are rigid circles, and rigid circles crowding into a gap narrower
// than a few of them build arches that hold for good (the gap's corners and
// the drops pressing sideways carry the pile). A liquid does not: a drop
// that has stood still for kWedgedTicks with nothing under it slips past the
// drops of its kind beside and below it (their contacts are ignored) and
// falls on through the gap, when the gap is wide enough for it alone; the
// contacts come back as soon as the two no longer overlap.
class WaterDropObject : public eng::Component,
                        public Game::Map::IWaterLavaDrop,
                        public IExplodable,
                        public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(WaterDropObject)
    static void Describe(eng::TypeBuilder<WaterDropObject>& t);

    static constexpr float kReach = 0.2f;
    static constexpr float kDamping = 0.95f;
    static constexpr float kLiftSpeedLimit = 4.0f;
    static constexpr float kLift = 15.0f;
    // A drop slower than this for this many physics ticks is standing still.
    static constexpr float kStillSpeed = 0.05f;
    static constexpr int kWedgedTicks = 25;
    // Nothing solid within this gap under the drop: it hangs over a void.
    static constexpr float kSupportGap = 0.1f;
    static constexpr float kSupportProbe = 0.08f;
    static constexpr std::size_t kMaxSlips = 6;

    // Drops enabled now, over the whole process.
    static inline std::int32_t countWaters = 0;
    // Raised when a drop is enabled while no other is: the level's liquid
    // rendering switches on (heard by the level's water controller).
    static eng::Signal<>& FirstDropEnabled();

    bool isLava = false;
    // Made of a ball by a balls-to-liquid converter (set on the copy, not read from level files).
    bool madeFromBall = false;
    bool IsLava() const { return isLava; }
    bool IsWater() const { return !isLava; }

    static float LiftAt(float distance);
    void Deactivate();
    void Explode() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

    // Drops whose contacts with this one are ignored for now.
    std::size_t SlippingPast() const { return m_slipCount; }

private:
    float Radius() const;
    void ReleaseIfWedged(eng::Physics2D& physics, eng::Collider2D& self, eng::Rigidbody2D& body);
    void RestoreContacts(eng::Collider2D* self, bool all);

    std::array<eng::Collider2D*, 5> ballsInTrigger{};
    std::array<eng::Collider2D*, kMaxSlips> m_nearby{};
    std::array<eng::Handle<eng::Collider2D>, kMaxSlips> m_slips{};
    std::size_t m_slipCount = 0;
    int m_stillTicks = 0;
    bool m_counted = false;
};

// The level's screen for the liquid: a quad (WaterScreen, kept off until
// then) that shows the picture of the drops once liquid rendering is on.
class WaterBackgroundObject : public eng::Component {
public:
    ENG_COMPONENT(WaterBackgroundObject)
    static void Describe(eng::TypeBuilder<WaterBackgroundObject>& t);

    eng::Handle<eng::MeshRenderer> WaterScreen;

    // Switches the screen on with this material.
    void SetBackgroundMaterial(std::shared_ptr<eng::Material> material);
};

// The level's marker of whether it fails on lava.
class LevelWaterPot : public eng::Component {
public:
    ENG_COMPONENT(LevelWaterPot)
    static void Describe(eng::TypeBuilder<LevelWaterPot>& t);

    bool isFailLavaState = true;

    static LevelWaterPot* Instance() { return s_instance.Get(); }
    static bool IsLevelFailLava();
    void Awake() override;

private:
    static inline eng::Handle<LevelWaterPot> s_instance;
};

// Pours active balls, water or lava along a line of `width` across its
// right axis, countPerSecond objects per second of physics time (however
// long the step), from delayTime after the tap-to-start overlay has gone
// until the pot is full (LevelFinished with 1 or more).
class StandpipeObject : public eng::Component {
public:
    ENG_COMPONENT(StandpipeObject)
    static void Describe(eng::TypeBuilder<StandpipeObject>& t);

    enum class BallType : std::int32_t { activeBall = 0, water = 1, lava = 2 };

    eng::Handle<eng::SceneObject> visualObject;
    eng::Handle<BallObject> activeBall;
    eng::Handle<WaterDropObject> water;
    eng::Handle<WaterDropObject> lava;
    BallType ballType = BallType::activeBall;
    float width = 2.0f;
    float countPerSecond = 5.0f;
    float delayTime = 0.0f;
    // The level's ball look for poured balls; set by the level flow.
    BallsController* ballController = nullptr;

    std::int64_t Poured() const { return m_poured; }
    void LevelFinished(float amount);

    void Awake() override;
    void Start() override;

private:
    eng::Routine Co_Update();
    void Pour(const glm::vec3& at);
    eng::RoutineHandle routineUpdate;
    std::int64_t m_poured = 0;
};

}  // namespace Game::Mechanisms
