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

// The registry of the running level: its balls, water and lava drops, the
// live pinball bumpers with their ball pairing, the finish pot view and the
// per-level values shared by completion, the level advance, the end screens
// and analytics. Nothing is saved; the level set-up resets what it needs.
// Main thread only; do not add or remove balls inside a walk of GetBalls().
//
// The operations that act on a ball are templates so that this library sits
// below the ball code: they are compiled where the caller includes
// "game/mechanisms/MapToolsBallTypes.h".
class MapTools {
public:
    using BallList = std::vector<eng::Handle<Mechanisms::BallObject>>;
    using DropList = std::vector<eng::Handle<IWaterLavaDrop>>;

    // --- per-level values ---------------------------------------------------
    // The finish pot view (a CompletePointView) of the loaded level; never
    // cleared, so between levels it still names the last level's pot.
    static inline eng::Handle<eng::Component> CompletePoint;
    static inline bool PlantUnlocking = false;
    static inline std::int32_t ChallengeLevelIndexForAnalytics = 0;
    static inline std::int32_t ChallengeLevelDay = 0;
    static inline bool ChallengeLevelCurrentMonth = false;
    static inline std::int32_t ChallengeLevelMonth = 0;
    static inline bool Completed = false;
    static inline bool Skipped = false;
    static inline std::int32_t StarsAmount = 0;
    // Game time in seconds at which the level started (or its last failure was counted).
    static inline float TimeLevelStarted = 0.0f;

    // --- balls ---------------------------------------------------------------
    // Empties the ball list (before a level is built).
    static void ResetBallList();
    // The level's balls, the list itself. Dead balls stay listed: walkers
    // test ballIsActive (or the state) and skip entries that read null.
    static BallList& GetBalls() { return s_ballObjects; }
    // Entries of the ball list plus the level's authored corrections; may be negative.
    static std::int32_t GetBallsAmount();
    static std::int32_t BallAmountModifications() { return s_ballAmountModifications; }

    // Appends the ball. Adding a ball that is already listed is refused
    // (one entry per ball): a twice-listed ball biased every walker that
    // counts (the camera's grouping, completion's count).
    static void AddBall(eng::Handle<Mechanisms::BallObject> ball);
    // Kills the ball silently (back to the pool when pooling is on), then
    // removes its entry (nothing when it is not listed).
    template <class Ball = Mechanisms::BallObject>
    static void RemoveBall(Ball& ball)
    {
        ball.DeactivateBallStilly();
        RemoveBallEntry(eng::Handle<Ball>(&ball));
    }
    // For mechanisms that swallow a ball and keep it to give back later:
    // takes it out of play and off the list WITHOUT returning it to the pool,
    // so the pool can never hand the same object out while it is held.
    template <class Ball = Mechanisms::BallObject>
    static void HoldBall(Ball& ball)
    {
        ball.DeactivateBallStilly(false);
        RemoveBallEntry(eng::Handle<Ball>(&ball));
    }
    // Removes the first entry of the ball (no kill); false when not listed.
    static bool RemoveBallEntry(const eng::Handle<Mechanisms::BallObject>& ball);

    // Rebuilds the ball list, the drop list and the ball-count corrections
    // from the level's hierarchy: the active Normal balls in hierarchy order,
    // then for each active big ball every ball of its own hierarchy (inactive
    // inner balls included), the active drops and the sum of the active
    // BallAmountModificator markers.
    template <class Ball = Mechanisms::BallObject, class Big = Mechanisms::BigBall,
              class Modificator = Mechanisms::BallAmountModificator>
    static void FindBalls(eng::Transform& levelRoot)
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
        s_ballObjects = std::move(balls);
        s_waterDropObjects = std::move(dropHandles);
        s_ballAmountModifications = modifications;
    }

    // --- drops ---------------------------------------------------------------
    static DropList& GetWaterLavaDrop() { return s_waterDropObjects; }
    static void AddWaterLavaDrop(IWaterLavaDrop& drop);
    static void RemoveWaterLavaDrop(IWaterLavaDrop& drop);

    // --- pinball bumper pairing ------------------------------------------------
    // Every ball enabled and not yet destroyed, each once.
    static const BallList& PairedBalls() { return s_balls; }
    static const std::vector<eng::Handle<IBallBumperPairing>>& PinballBumpers() { return s_pinballBumpers; }
    template <class Ball = Mechanisms::BallObject>
    static void AddPinballBumper(IBallBumperPairing& bumper)
    {
        s_pinballBumpers.emplace_back(&bumper);
        for (std::size_t i = 0; i < s_balls.size(); ++i) {
            if (Ball* b = eng::Handle<Ball>(s_balls[i]).Get()) {
                bumper.InitIgnoreCollisionsForBall(*b);
            }
        }
    }
    static void RemovePinballBumper(IBallBumperPairing& bumper);
    template <class Ball = Mechanisms::BallObject>
    static void AddBallToBumpers(Ball& ball)
    {
        const eng::Handle<Ball> handle(&ball);
        if (std::find(s_balls.begin(), s_balls.end(), handle) == s_balls.end()) {
            s_balls.push_back(handle);
        }
        for (std::size_t i = 0; i < s_pinballBumpers.size(); ++i) {
            if (IBallBumperPairing* bumper = s_pinballBumpers[i].Get()) {
                bumper->InitIgnoreCollisionsForBall(ball);
            }
        }
    }
    static void RemoveBallFromBumpers(const eng::Handle<Mechanisms::BallObject>& ball);

    // The child "CompleteTrigger" of the pot view; null (with a failed
    // assertion, which logs nothing) when there is none.
    static eng::Transform* GetCompleteTrigger();

    // Back to the state at process start (tests, and nothing else).
    static void ResetAll();

private:
    static inline BallList s_ballObjects;
    static inline DropList s_waterDropObjects;
    static inline std::vector<eng::Handle<IBallBumperPairing>> s_pinballBumpers;
    static inline BallList s_balls;
    static inline std::int32_t s_ballAmountModifications = 0;
};

}  // namespace Game::Map
