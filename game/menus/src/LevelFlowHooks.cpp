/*
 * Stands between the menu screens and the level that is running. Callers use the LevelFlow
 * functions; each looks for its hook in one shared LevelFlowHooks object and, if that is empty,
 * falls back to the map, player data or gameplay events, to a fixed answer, or to doing nothing.
 * The hooks are read at the moment of the call, so setting one takes effect from the next call on.
 * Functions that take a callback run it themselves when no hook is there to do so, which keeps a
 * screen from getting stuck.
 */
#include "game/menus/LevelFlowHooks.h"

#include "game/menus/RewardedLayoutsQueue.h"

#include "game/core/DataModule.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/FinishPresentation.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "game/mechanisms/bonus/BallsPot.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace Game::MainMenu {

// Created on first use and shared by all callers. It is returned by reference, so hooks are set by
// writing to it.
LevelFlowHooks& LevelFlowHooks::Current()
{
    static LevelFlowHooks hooks;
    return hooks;
}

namespace LevelFlow {

namespace {

using Events::GameplayEvents::GameplayEvents;

const LevelFlowHooks& H()
{
    return LevelFlowHooks::Current();
}

void Call(const std::function<void()>& f)
{
    if (f) {
        f();
    }
}

// The next plant's progress from the plants-from-levels counters ("PfgNextL"
// levels still needed of "PfgNextLtg", both 5 until that record counts).
float NextPlantProgress(int levelsAhead)
{
    const eng::SettingsStore& store = eng::SettingsStore::Main();
    const int remain = store.GetInt("PfgNextL", 5);
    const int toGet = store.GetInt("PfgNextLtg", 5);
    // Also keeps the division below from dividing by zero. With 3 of 5 levels left, progress is 2
    // / 5 = 0.4 before this level and, with levelsAhead 1, 0.6 after it. With both defaults of 5
    // it goes from 0 to 0.2.
    if (toGet <= 0) {
        eng::LogWarning(
            "menu", "The stored length of the wait for the next plant is not positive; the bar shows 0 %");
        return 0.0f;
    }
    const float progress = static_cast<float>(toGet - remain + levelsAhead) / static_cast<float>(toGet);
    return std::clamp(progress, 0.0f, 1.0f);
}

}  // namespace

LevelType CurrentLevelType()
{
    return H().currentLevelType ? H().currentLevelType() : LevelType::Normal;
}
int StarsAmount()
{
    return H().starsAmount ? H().starsAmount() : Map::MapTools::StarsAmount;
}
bool PlantUnlocking()
{
    return H().plantUnlocking ? H().plantUnlocking() : Map::MapTools::PlantUnlocking;
}
int BallsCollected()
{
    return H().ballsCollected ? H().ballsCollected() : 0;
}
bool MapModuleAlive()
{
    // Without a hook the module counts as alive, so callers that test this first are not held
    // back.
    return !H().mapModuleAlive || H().mapModuleAlive();
}
void MarkSkipped()
{
    if (H().markSkipped) {
        H().markSkipped();
        return;
    }
    Map::MapTools::Skipped = true;
}
// The fallback raises the stored user level by 1 and ignores noAnalytics, which goes to the hook
// alone. Without a data module nothing is raised.
void IncrementCurrentAndUserLevel(bool noAnalytics)
{
    if (H().incrementCurrentAndUserLevel) {
        H().incrementCurrentAndUserLevel(noAnalytics);
        return;
    }
    if (Data::DataModule* data = Core::Modules::DataModule()) {
        data->PlayerData().SetUserLevel(data->PlayerData().UserLevel() + 1);
    }
}
void SendPlayNextLevel()
{
    H().sendPlayNextLevel ? H().sendPlayNextLevel() : GameplayEvents::SendPlayNextLevelEvent();
}
void SendReplayLevel()
{
    H().sendReplayLevel ? H().sendReplayLevel() : GameplayEvents::SendReplayLevelEvent();
}
void SendSkipLevel()
{
    H().sendSkipLevel ? H().sendSkipLevel() : GameplayEvents::SendSkipLevelEvent();
}
void TrackLevelCompleted()
{
    // The functions that consist of a single Call have no fallback: with an empty hook they do
    // nothing.
    Call(H().trackLevelCompleted);
}
void TrackLevelToHome()
{
    Call(H().trackLevelToHome);
}
float PlantProgressBefore()
{
    return H().plantProgressBefore ? H().plantProgressBefore() : NextPlantProgress(0);
}
float PlantProgressAfter()
{
    return H().plantProgressAfter ? H().plantProgressAfter() : NextPlantProgress(1);
}
int ChallengeLevelMonth()
{
    return H().challengeLevelMonth ? H().challengeLevelMonth() : Map::MapTools::ChallengeLevelMonth;
}
int ChallengeLevelDay()
{
    return H().challengeLevelDay ? H().challengeLevelDay() : Map::MapTools::ChallengeLevelDay;
}
double TimeLevelStarted()
{
    return H().timeLevelStarted ? H().timeLevelStarted()
                                : static_cast<double>(Map::MapTools::TimeLevelStarted);
}
void ForceLevelCompleted()
{
    Call(H().forceLevelCompleted);
}
void GiveOneMoreCoin()
{
    if (H().giveOneMoreCoin) {
        H().giveOneMoreCoin();
        return;
    }
    if (Mechanisms::BallsPot* pot = eng::World::Main().FindObjectOfType<Mechanisms::BallsPot>()) {
        pot->GiveOneMoreCoin();
    }
}
void ClearEventLevels()
{
    Call(H().clearEventLevels);
}
void SetForceCompleteMovingPlatform()
{
    if (H().setForceCompleteMovingPlatform) {
        H().setForceCompleteMovingPlatform();
        return;
    }
    if (const Map::MapModule* map = Map::MapModule::Instance()) {
        if (Map::MovingPlatformsAnimator* platform = map->FinishPlatform()) {
            platform->ForceSetFull();
        }
    }
}
bool IsDisableAds()
{
    // Without a hook ads count as enabled.
    return H().isDisableAds && H().isDisableAds();
}

// Callers continue their flow in done, so it runs on the paths without an ad as well: at once when
// ads are disabled and at once when no hook is set. With a hook, done waits until the hook calls
// back. An empty done is allowed.
void ShowInterstitial(std::string_view placement, std::function<void()> done)
{
    if (IsDisableAds()) {
        Call(done);
        return;
    }
    // The ad layers promise one call; a second one must not walk on.
    auto once = std::make_shared<bool>(false);
    // The flag is held by a shared pointer because a std::function may be copied: all copies then
    // see the same flag. It is set before done runs, so a report that comes in from within done is
    // ignored too.
    auto wrapped = [once, done = std::move(done)] {
        if (*once) {
            eng::LogWarning("menu", "An interstitial reported its end twice; the second is ignored");
            return;
        }
        *once = true;
        Call(done);
    };
    if (H().showInterstitial) {
        H().showInterstitial(placement, std::move(wrapped));
        return;
    }
    wrapped();
}

// A hook takes over done completely and has to run it when the cup is finished; otherwise it runs
// right here.
void RunAfterLeaderboardCup(std::function<void()> done)
{
    if (H().showLeaderboardCup) {
        H().showLeaderboardCup(std::move(done));
        return;
    }
    Call(done);
}

// This hook is a pointer to a signal, not a function. Listeners stay on the signal they subscribed
// to, so the hook has to be set before they subscribe.
eng::Signal<>& PlayerInput()
{
    return H().playerInput != nullptr ? *H().playerInput : GameplayEvents::OnPlayerInput();
}

void ShowRewardedLayouts(std::function<void(bool)> done)
{
    if (H().rewardedLayoutsQueue) {
        // The hook may be set and still return no queue. That case ends like a missing hook, with
        // done(false).
        if (GameProcess::RewardedLayoutsQueue* queue = H().rewardedLayoutsQueue()) {
            queue->TryShowRewardedLayoutsOnLevelComplete(std::move(done));
            return;
        }
    }
    if (done) {
        done(false);
    }
}

// Gives 0 without a data module, the same value as a player on the first level.
int UserLevel()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->PlayerData().UserLevel() : 0;
}

// Without a map or a flower the view comes back as constructed, with growFlower unset, so callers
// have to test it before use. The default growFlower holds a handle, so calling it after the
// flower is gone does nothing.
FinishFlowerView FinishFlower()
{
    if (H().finishFlower) {
        return H().finishFlower();
    }
    FinishFlowerView view;
    const Map::MapModule* map = Map::MapModule::Instance();
    Map::TempFinishFlower* flower = map != nullptr ? map->FinishFlower() : nullptr;
    if (flower == nullptr) {
        return view;
    }
    view.flower = &flower->transform();
    eng::Handle<Map::TempFinishFlower> h = flower;
    view.growFlower = [h](float delay) {
        if (Map::TempFinishFlower* f = h.Get()) {
            f->GrowFlower(delay);
        }
    };
    return view;
}

}  // namespace LevelFlow

}  // namespace Game::MainMenu
