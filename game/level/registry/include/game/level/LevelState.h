#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Game::Mechanisms {
class BallObject;
class BigBall;
class BallAmountModificator;
}  // namespace Game::Mechanisms

namespace Game::Map {

// Implemented by the level's water and lava drops, so the registry can list
// them without knowing the liquid code.
class IWaterLavaDrop {
public:
    virtual ~IWaterLavaDrop() = default;
};

// Implemented by pinball bumpers: a ball and a bumper are paired once each
// is live. Pairing must be idempotent (a ball enabled again pairs again).
class IBallBumperPairing {
public:
    virtual ~IBallBumperPairing() = default;
    virtual void InitIgnoreCollisionsForBall(Mechanisms::BallObject& ball) = 0;
};

// The running level's own lists and values: its balls, water and lava drops,
// the live pinball bumpers with their ball pairing, the finish pot and the
// values shared by completion, the level advance, the end screens and
// analytics. Nothing is saved; the level set-up resets what it needs.
//
// The map module owns one while it lives and installs it as Current(); when
// it ends, its values go back to the detached state, so the last level's
// values stay readable until the next map module takes them over. With no
// map module (tools, mechanism tests) Current() is that detached state.
// Main thread only; do not add or remove balls inside a walk of Balls().
//
// The operations that act on a ball are templates so that this library sits
// below the ball code: they are compiled where the caller includes
// "game/mechanisms/MapToolsBallTypes.h".
class LevelState {
public:
    using BallList = std::vector<eng::Handle<Mechanisms::BallObject>>;
    using DropList = std::vector<eng::Handle<IWaterLavaDrop>>;

    // The installed state of the live map module, or the detached one.
    static LevelState& Current();
    // Makes `state` the current one; it takes the values of the state that
    // was current over. The owner uninstalls it before it dies.
    static void Install(LevelState& state);
    // When `state` is the installed one: hands its values back to the
    // detached state, which is current again. Otherwise nothing.
    static void Uninstall(LevelState& state);

    // --- per-level values ---------------------------------------------------
    // The finish pot view (a CompletePointView) of the loaded level; the map
    // module keeps it typed, this registry only finds its trigger.
    eng::Handle<eng::Component> completePoint;
    bool plantUnlocking = false;
    std::int32_t challengeLevelIndexForAnalytics = 0;
    std::int32_t challengeLevelDay = 0;
    bool challengeLevelCurrentMonth = false;
    std::int32_t challengeLevelMonth = 0;
    bool completed = false;
    bool skipped = false;
    std::int32_t starsAmount = 0;
    // Game time in seconds at which the level started (or its last failure was counted).
    float timeLevelStarted = 0.0f;

    // --- balls ---------------------------------------------------------------
    // Empties the ball list (before a level is built).
    void ResetBallList() { m_ballObjects.clear(); }
    // The level's balls, the list itself. Dead balls stay listed: walkers
    // test ballIsActive (or the state) and skip entries that read null.
    BallList& Balls() { return m_ballObjects; }
    // Entries of the ball list plus the level's authored corrections; may be negative.
    std::int32_t BallsAmount() const
    {
        return static_cast<std::int32_t>(m_ballObjects.size()) + m_ballAmountModifications;
    }
    std::int32_t BallAmountModifications() const { return m_ballAmountModifications; }

    // Appends the ball. Adding a ball that is already listed is refused
    // (one entry per ball): a twice-listed ball biased every walker that
    // counts (the camera's grouping, completion's count).
    void AddBall(eng::Handle<Mechanisms::BallObject> ball);
    // Removes the first entry of the ball (no kill); false when not listed.
    bool RemoveBallEntry(const eng::Handle<Mechanisms::BallObject>& ball);

    // Rebuilds the ball list, the drop list and the ball-count corrections
    // from the level's hierarchy: the active Normal balls in hierarchy order,
    // then for each active big ball every ball of its own hierarchy (inactive
    // inner balls included), the active drops and the sum of the active
    // BallAmountModificator markers.
    template <class Ball = Mechanisms::BallObject, class Big = Mechanisms::BigBall,
              class Modificator = Mechanisms::BallAmountModificator>
    void FindBalls(eng::Transform& levelRoot)
    {
        eng::SceneObject& root = levelRoot.gameObject();
        BallList balls;
        std::vector<Ball*> found;
        root.GetComponentsInChildren(found);
        for (Ball* b : found) {
            if (b->ballKind == Ball::BallKind::Normal) {
                balls.emplace_back(b);
            }
        }
        std::vector<Big*> bigBalls;
        root.GetComponentsInChildren(bigBalls);
        for (Big* big : bigBalls) {
            found.clear();
            big->gameObject().GetComponentsInChildren(found, true);
            for (Ball* b : found) {
                balls.emplace_back(b);
            }
        }
        std::vector<IWaterLavaDrop*> drops;
        root.GetComponentsInChildren(drops);
        DropList dropHandles;
        for (IWaterLavaDrop* d : drops) {
            dropHandles.emplace_back(d);
        }
        std::vector<Modificator*> markers;
        root.GetComponentsInChildren(markers);
        std::int32_t modifications = 0;
        for (Modificator* m : markers) {
            modifications += m->TotalLevelBallAmountChange;
        }
        m_ballObjects = std::move(balls);
        m_waterDropObjects = std::move(dropHandles);
        m_ballAmountModifications = modifications;
    }

    // --- drops ---------------------------------------------------------------
    DropList& WaterLavaDrops() { return m_waterDropObjects; }
    void AddWaterLavaDrop(IWaterLavaDrop& drop) { m_waterDropObjects.emplace_back(&drop); }
    void RemoveWaterLavaDrop(IWaterLavaDrop& drop);

    // --- pinball bumper pairing ------------------------------------------------
    // Every ball enabled and not yet destroyed, each once.
    const BallList& PairedBalls() const { return m_pairedBalls; }
    const std::vector<eng::Handle<IBallBumperPairing>>& PinballBumpers() const { return m_pinballBumpers; }
    template <class Ball = Mechanisms::BallObject>
    void AddPinballBumper(IBallBumperPairing& bumper)
    {
        m_pinballBumpers.emplace_back(&bumper);
        for (std::size_t i = 0; i < m_pairedBalls.size(); ++i) {
            if (Ball* b = eng::Handle<Ball>(m_pairedBalls[i]).Get()) {
                bumper.InitIgnoreCollisionsForBall(*b);
            }
        }
    }
    void RemovePinballBumper(IBallBumperPairing& bumper);
    template <class Ball = Mechanisms::BallObject>
    void AddBallToBumpers(Ball& ball)
    {
        const eng::Handle<Ball> handle(&ball);
        if (std::find(m_pairedBalls.begin(), m_pairedBalls.end(), handle) == m_pairedBalls.end()) {
            m_pairedBalls.push_back(handle);
        }
        for (std::size_t i = 0; i < m_pinballBumpers.size(); ++i) {
            if (IBallBumperPairing* bumper = m_pinballBumpers[i].Get()) {
                bumper->InitIgnoreCollisionsForBall(ball);
            }
        }
    }
    void RemoveBallFromBumpers(const eng::Handle<Mechanisms::BallObject>& ball);

    // The child "CompleteTrigger" of the pot view; null (with a failed
    // assertion) when there is none.
    eng::Transform* CompleteTrigger() const;

    // Back to the state of a fresh level.
    void Reset() { *this = LevelState(); }

private:
    BallList m_ballObjects;
    DropList m_waterDropObjects;
    std::vector<eng::Handle<IBallBumperPairing>> m_pinballBumpers;
    BallList m_pairedBalls;
    std::int32_t m_ballAmountModifications = 0;
};

}  // namespace Game::Map
