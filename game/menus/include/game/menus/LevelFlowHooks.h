#pragma once

#include "eng/core/Signal.h"

#include <functional>
#include <string_view>

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace Game::GameProcess {
class RewardedLayoutsQueue;
}

namespace Game::MainMenu {

// The type of the running level, as the level flow reports it.
enum class LevelType { Normal = 0, Bonus = 1, DailyChallenge = 2, Riddle = 3 };

// The finish pot's flower as the new flow's level-complete sequence moves
// it: squashed and lifted while the bar fills, grown when the plant is won.
struct FinishFlowerView {
    // The flower's own transform; none: the flower steps only keep their time.
    eng::Transform* flower = nullptr;
    // The local y of the flower's pot bottom; 0 without one.
    float potBottomLocalY = 0.0f;
    // Switches the flower's turning animation; nothing without one.
    std::function<void(bool)> setRotationAnimation;
    // Its idle animation; nothing without one.
    std::function<void()> playIdleAnimation;
    // Grows it to its won stage after the delay.
    std::function<void(float)> growFlower;
};

// What the screens of the gameplay scene ask of the running level and how
// they hand the player's choice back to it. The level flow fills these at
// start-up (or when a level is built); an empty hook has the default in its
// comment, so the screens also run on their own (headless tests, a scene
// started without the level flow). Main thread only.
struct LevelFlowHooks {
    // Normal.
    std::function<LevelType()> currentLevelType;
    // Stars of the completed level, 1 to 3; MapTools::StarsAmount.
    std::function<int()> starsAmount;
    // Completing this level gives the next plant; MapTools::PlantUnlocking.
    std::function<bool()> plantUnlocking;
    // Balls collected by the level's completion controller (bonus coins); 0.
    std::function<int()> ballsCollected;
    // The level's map module still exists; true.
    std::function<bool()> mapModuleAlive;
    // Marks the running level skipped; MapTools::Skipped.
    std::function<void()> markSkipped;
    // Advances the player's level (counts the next plant and, unless
    // skipped, the win streak); reports the completion unless noAnalytics.
    // Default: raises the player profile's level by one.
    std::function<void(bool noAnalytics)> incrementCurrentAndUserLevel;
    // The player's choice; the gameplay event hub's play-next, replay and skip sends.
    std::function<void()> sendPlayNextLevel;
    std::function<void()> sendReplayLevel;
    std::function<void()> sendSkipLevel;
    // Analytics: the completed level (level event and first-levels funnel)
    // and the way from a level to the greenhouse; nothing.
    std::function<void()> trackLevelCompleted;
    std::function<void()> trackLevelToHome;
    // The next-plant progress before and after this level, 0..1; from the
    // stored plants-from-levels counters ("PfgNextL" of "PfgNextLtg", 5 of 5:
    // 0 before, 0.2 after).
    std::function<float()> plantProgressBefore;
    std::function<float()> plantProgressAfter;
    // The daily-challenge day being played; MapTools' month and day.
    std::function<int()> challengeLevelMonth;
    std::function<int()> challengeLevelDay;
    // Game time in seconds when the level started; MapTools::TimeLevelStarted.
    std::function<double()> timeLevelStarted;
    // Completes a bonus level at once (first-ball event when not sent); nothing.
    std::function<void()> forceLevelCompleted;
    // The bonus pot's extra coin ball; the scene's bonus pot's.
    std::function<void()> giveOneMoreCoin;
    // Drops a preloaded challenge or riddle level; nothing.
    std::function<void()> clearEventLevels;
    // Plays the leaderboard cup and calls done at its end; empty while no
    // competition runs (done is then called at once by the screen).
    std::function<void(std::function<void()> done)> showLeaderboardCup;
    // An interstitial for the placement; done is called exactly once.
    // Default: no advertisement, done at once (the composition sets the
    // game's ads module here).
    std::function<void(std::string_view placement, std::function<void()> done)> showInterstitial;
    // The level's input signal; the gameplay event hub's.
    eng::Signal<>* playerInput = nullptr;
    // The gameplay module's queue of screens after a completed level; none.
    std::function<GameProcess::RewardedLayoutsQueue*()> rewardedLayoutsQueue;
    // The win panels of daily-challenge and riddle levels (later areas);
    // unset: such a level gets the normal sequence.
    std::function<void()> showDailyChallengeWin;
    std::function<void()> showRiddleWin;
    // The riddle lose panel of the old failed screen; nothing.
    std::function<void()> showRiddleLose;
    // The finish pot's cameras whose pictures the end screens show; none.
    std::function<eng::Camera*()> plantTextureCamera;
    std::function<eng::Camera*()> backTextureCamera;
    // Fills the finish pot's moving platform at once; the running map's.
    std::function<void()> setForceCompleteMovingPlatform;
    // The finish pot's cat, done at its end; done at once.
    std::function<void(std::function<void()> done)> catAppearanceAnimation;
    // The finish pot's flower; the running map's finish plant (its grow step,
    // no pot bottom, no animations), none without a map.
    std::function<FinishFlowerView()> finishFlower;
    // The debug switch that skips interstitials; off.
    std::function<bool()> isDisableAds;

    static LevelFlowHooks& Current();
};

// The hooks with their defaults applied.
namespace LevelFlow {
LevelType CurrentLevelType();
int StarsAmount();
bool PlantUnlocking();
int BallsCollected();
bool MapModuleAlive();
void MarkSkipped();
void IncrementCurrentAndUserLevel(bool noAnalytics);
void SendPlayNextLevel();
void SendReplayLevel();
void SendSkipLevel();
void TrackLevelCompleted();
void TrackLevelToHome();
float PlantProgressBefore();
float PlantProgressAfter();
int ChallengeLevelMonth();
int ChallengeLevelDay();
double TimeLevelStarted();
void ForceLevelCompleted();
void GiveOneMoreCoin();
void ClearEventLevels();
void SetForceCompleteMovingPlatform();
bool IsDisableAds();
FinishFlowerView FinishFlower();
// Interstitial unless ads are off for debugging; done runs once either way.
void ShowInterstitial(std::string_view placement, std::function<void()> done);
// The cup when a competition runs, else done at once.
void RunAfterLeaderboardCup(std::function<void()> done);
// The player's input signal (the hook's, else the gameplay event hub's).
eng::Signal<>& PlayerInput();
// Runs the queue's screens, then done(shown); done(false) at once without a queue.
void ShowRewardedLayouts(std::function<void(bool)> done);
// The player's level (0 for the first level); 0 without a data module.
int UserLevel();
}  // namespace LevelFlow

}  // namespace Game::MainMenu
