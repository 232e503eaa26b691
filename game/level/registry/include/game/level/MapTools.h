#pragma once

#include "game/level/LevelState.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/Transform.h"

#include <cstdint>

namespace Game::Map {

// The static face of the running level's LevelState (LevelState::Current()):
// every function forwards to it, and each per-level value reads and writes
// the current state's field. Code that has the map module or a LevelState
// at hand uses that instead.
class MapTools {
public:
    using BallList = LevelState::BallList;
    using DropList = LevelState::DropList;

    // One per-level value of the current level state, read and written like
    // a variable; it holds nothing itself.
    template <class T, T LevelState::*Member>
    struct Value {
        operator T() const { return LevelState::Current().*Member; }
        const Value& operator=(T value) const
        {
            LevelState::Current().*Member = value;
            return *this;
        }
    };
    // The finish pot view of the current level state, as a handle.
    struct PotValue {
        eng::Component* Get() const { return LevelState::Current().completePoint.Get(); }
        eng::Component* operator->() const { return Get(); }
        operator eng::Handle<eng::Component>() const { return LevelState::Current().completePoint; }
        const PotValue& operator=(eng::Handle<eng::Component> point) const
        {
            LevelState::Current().completePoint = point;
            return *this;
        }
        void Reset() const { LevelState::Current().completePoint.Reset(); }
    };

    // --- per-level values ---------------------------------------------------
    // The finish pot view (a CompletePointView) of the loaded level; never
    // cleared, so between levels it still names the last level's pot.
    static constexpr PotValue CompletePoint{};
    static constexpr Value<bool, &LevelState::plantUnlocking> PlantUnlocking{};
    static constexpr Value<std::int32_t, &LevelState::challengeLevelIndexForAnalytics>
        ChallengeLevelIndexForAnalytics{};
    static constexpr Value<std::int32_t, &LevelState::challengeLevelDay> ChallengeLevelDay{};
    static constexpr Value<bool, &LevelState::challengeLevelCurrentMonth> ChallengeLevelCurrentMonth{};
    static constexpr Value<std::int32_t, &LevelState::challengeLevelMonth> ChallengeLevelMonth{};
    static constexpr Value<bool, &LevelState::completed> Completed{};
    static constexpr Value<bool, &LevelState::skipped> Skipped{};
    static constexpr Value<std::int32_t, &LevelState::starsAmount> StarsAmount{};
    // Game time in seconds at which the level started (or its last failure was counted).
    static constexpr Value<float, &LevelState::timeLevelStarted> TimeLevelStarted{};

    // --- balls ---------------------------------------------------------------
    static void ResetBallList() { LevelState::Current().ResetBallList(); }
    static BallList& GetBalls() { return LevelState::Current().Balls(); }
    static std::int32_t GetBallsAmount() { return LevelState::Current().BallsAmount(); }
    static std::int32_t BallAmountModifications() { return LevelState::Current().BallAmountModifications(); }
    static void AddBall(eng::Handle<Mechanisms::BallObject> ball) { LevelState::Current().AddBall(ball); }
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
    static bool RemoveBallEntry(const eng::Handle<Mechanisms::BallObject>& ball)
    {
        return LevelState::Current().RemoveBallEntry(ball);
    }
    template <class Ball = Mechanisms::BallObject, class Big = Mechanisms::BigBall,
              class Modificator = Mechanisms::BallAmountModificator>
    static void FindBalls(eng::Transform& levelRoot)
    {
        LevelState::Current().FindBalls<Ball, Big, Modificator>(levelRoot);
    }

    // --- drops ---------------------------------------------------------------
    static DropList& GetWaterLavaDrop() { return LevelState::Current().WaterLavaDrops(); }
    static void AddWaterLavaDrop(IWaterLavaDrop& drop) { LevelState::Current().AddWaterLavaDrop(drop); }
    static void RemoveWaterLavaDrop(IWaterLavaDrop& drop) { LevelState::Current().RemoveWaterLavaDrop(drop); }

    // --- pinball bumper pairing ------------------------------------------------
    static const BallList& PairedBalls() { return LevelState::Current().PairedBalls(); }
    static const std::vector<eng::Handle<IBallBumperPairing>>& PinballBumpers()
    {
        return LevelState::Current().PinballBumpers();
    }
    template <class Ball = Mechanisms::BallObject>
    static void AddPinballBumper(IBallBumperPairing& bumper)
    {
        LevelState::Current().AddPinballBumper<Ball>(bumper);
    }
    static void RemovePinballBumper(IBallBumperPairing& bumper)
    {
        LevelState::Current().RemovePinballBumper(bumper);
    }
    template <class Ball = Mechanisms::BallObject>
    static void AddBallToBumpers(Ball& ball)
    {
        LevelState::Current().AddBallToBumpers(ball);
    }
    static void RemoveBallFromBumpers(const eng::Handle<Mechanisms::BallObject>& ball)
    {
        LevelState::Current().RemoveBallFromBumpers(ball);
    }

    static eng::Transform* GetCompleteTrigger() { return LevelState::Current().CompleteTrigger(); }

    // Back to the state of a fresh level (tests, and nothing else).
    static void ResetAll() { LevelState::Current().Reset(); }
};

}  // namespace Game::Map
