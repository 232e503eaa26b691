#pragma once

#include "game/level/LevelType.h"

#include "eng/core/Signal.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Game::LevelComplete {

using LevelModule::Data::LevelType;

// The level's balls held as water or lava by a balls-to-liquid converter
// that a liquid-to-balls converter of the level will turn back into balls.
int BallsHeldAsLiquid();

// What the referee needs to know of the level's balls.
struct LevelBallsView {
    // Balls still in play (active, not yet counted or dead).
    std::function<int()> activeBallCount;
    // Balls held as liquid for now; they are in play too.
    std::function<int()> ballsHeldAsLiquid = &BallsHeldAsLiquid;
    // Every active ball moves at a squared speed of at most 0.5.
    std::function<bool()> activeBallsSettled;
    // Switches the physics of every active ball off.
    std::function<void()> freezeActiveBalls;
};

// The bonus level's coin pot, when the level has one (BallsPot).
struct BonusPotView {
    // The level has a pot (unset: it has none).
    std::function<bool()> present;
    // Every ball of its queue has been released.
    std::function<bool()> allBallsDetached;
    // The one extra coin ball was given.
    std::function<bool()> oneMoreCoinSpawned;
};

// The per-level referee of the pot: counts the balls that reach it, decides
// completion, not-enough-balls and failure, and runs the completion
// presentation's timing (settle, freeze, close-up, end of the animation).
// Its waits are its own (advanced by Update in game time): a counted ball
// restarts them and leaves every other timed action of the game alone.
// Main thread; one per gameplay scene.
class LevelCompleteController {
public:
    static constexpr float kCompleteDelay = 1.0f;
    static constexpr float kNotEnoughBallsDelay = 2.5f;
    static constexpr float kSettleFirstWait = 0.3f;
    static constexpr float kSettleStep = 0.2f;
    static constexpr float kSettleMaxWait = 2.0f;
    static constexpr float kOldFlowCloseUpDelay = 0.2f;
    static constexpr float kAnimationOverDelayNew = 1.5f;
    static constexpr float kAnimationOverDelayOld = 3.8f;
    // Old flow: the confetti comes this long after the level-complete event.
    static constexpr float kOldFlowConfettiDelay = 1.5f;
    static constexpr float kSettledSpeedSquared = 0.5f;

    struct Setup {
        LevelType levelType = LevelType::Normal;
        // Balls at level start, and the level's override (<= 0: none).
        int totalBallsOnLevelStart = 0;
        int maxBallCountOverride = 0;
        // The configuration's "levelCompleteStarsPercent".
        std::string_view starsPercent = "0.7,0.8,0.9";
        bool newFlow = true;
        LevelBallsView balls;
        BonusPotView bonusPot;
    };

    // Reads the star thresholds; an empty, unreadable or out-of-range list
    // (each entry must lie in (0, 1]) is logged and the defaults 0.7, 0.8, 0.9 are used.
    static std::vector<float> ParseStarsPercent(std::string_view text);
    // 1-based position of the last threshold reached, 0 when none.
    static int EvalStarsAmountForLevel(float fraction, const std::vector<float>& thresholds);

    void CreateLevelCompleteListener(const Setup& setup);
    // Game time passes (the waits, the settle routine and the presentation).
    void Update(float deltaTime);

    // A ball entered the pot (counted unless the level failed).
    void BallCounted();
    // A ball left play (death); may fail the level.
    void BallDeactivated();
    // The level's failure conditions hold.
    void ExternalFailure();
    // The debug panel's completion.
    void ForceLevelCompleted();

    int GetBallsCountToFinish() const;
    int CompleteCounter() const { return m_completeCounter; }
    int StarsAmount() const { return m_stars; }
    bool Completed() const { return m_completeEventSent; }
    bool IsFailed() const { return m_isFailed; }
    bool NewFlow() const { return m_setup.newFlow; }
    // The pot counter shown for a fraction: 0..100 (an unbounded fraction shows 100).
    static int CounterValue(float fraction);

    // Raised once each per level (failure once too).
    eng::Signal<> firstBallCollected;
    eng::Signal<> levelComplete;
    eng::Signal<> levelFailed;
    eng::Signal<> notEnoughBalls;
    // The completion rule fired (once, in both flows, before any
    // presentation): the level's played time is counted.
    eng::Signal<> completed;
    // The balls settled (or stopped waiting) and were frozen: the close-up sound.
    eng::Signal<> frozen;
    // The camera flies to the pot (at the freeze in the new flow, 0.2 s
    // later in the old one): slide the level up; in the old flow the flower grows.
    eng::Signal<> closeUp;
    eng::Signal<> completeAnimationOver;
    // Old flow only, once: the confetti starts to rain.
    eng::Signal<> confetti;
    // A bonus level's pot has released its queue and no ball is in play,
    // and the extra coin was not given yet: offer it (the level completes
    // when the player declines, through ForceLevelCompleted).
    eng::Signal<> offerOneMoreCoin;
    // The pot's fill fraction after every counted ball.
    eng::Signal<float> changeAmount;

private:
    enum class Wait { None, Complete, NotEnough };
    enum class Presentation { None, Settling, FrozenOld, AwaitAnimationOver, Done };

    void LevelCompleteCheck();
    bool HasBonusPot() const;
    void LevelComplete();
    void LevelFailed();
    int BaseCount() const;
    // Balls in play: the active ones and those held as liquid.
    int ActiveBalls() const;
    void Freeze();

    Setup m_setup;
    std::vector<float> m_percents;
    int m_completeCounter = 0;
    int m_stars = 0;
    bool m_firstBallEventSent = false;
    bool m_completeEventSent = false;
    bool m_isFailed = false;
    bool m_failedSent = false;
    bool m_confettiSent = false;
    Wait m_wait = Wait::None;
    float m_waitLeft = 0.0f;
    Presentation m_presentation = Presentation::None;
    float m_presentationTime = 0.0f;
    float m_settleWaited = 0.0f;
    float m_nextSettleTest = 0.0f;
    float m_sinceComplete = 0.0f;
};

}  // namespace Game::LevelComplete
