#pragma once

#include "game/menus/LevelEndParts.h"
#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFlowHooks.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class CanvasGroup;
class RawImage;
class RectTransform;
class ReferenceMap;
class RenderTexture;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {

class CoinCounter;
class CoinFlyAnimator;
class GradientBackground;
class LevelCompleteMultiplyRewardButton;
class LevelCompletePlantProgress;
class LevelCompleteSoftRewardGroup;
class LevelCompletedRoulette;
class RewardedVideoButton;
class UiBurst;

// The screen after a completed level. It first lets the gameplay module's
// queue of screens run, then shows the plant progress, the stars, the coins
// and the offer (the roulette, the fixed multiply button or nothing), and
// pays the coins and advances the level only when the player chooses a way
// on (next, claim plant, greenhouse or a watched multiplier). A restart pays
// nothing. The first press wins; the chosen way's continuation (fade,
// interstitial, event) runs once. Daily-challenge and riddle levels go to
// their win panels. This class is the new flow; LevelCompleteLayoutOld
// overrides the steps where the old flow's look and timing differ.
class LevelCompleteLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LevelCompleteLayout)

    static constexpr std::string_view kNextInterstitial = "ad_interstitial_next_after_complete";
    static constexpr std::string_view kHomeInterstitial = "ad_interstitial_home_after_complete";
    static constexpr std::string_view kRestartInterstitial = "ad_interstitial_restart_after_complete";
    static constexpr std::string_view kMultiplyRewarded = "ad_rewarded_multiply_reward_level_complete";
    static constexpr std::string_view kRouletteRewarded = "ad_rewarded_normal_level_roulette";

    LevelCompleteLayout();
    LevelCompleteLayout(const LevelCompleteLayout& other);
    ~LevelCompleteLayout() override;

    // The screen, switched off, under the menu container; `oldFlow` makes
    // the old flow's screen ("LevelCompleteLayoutOld").
    static LevelCompleteLayout& Create(eng::SceneObject& container, bool oldFlow = false);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    void OnPlayNextButtonClick();
    void OnClaimPlantClick();
    void OnRestartButtonClick();
    void OnGreenhouseButtonClick();
    void OnMultiplyRewardClick();
    void OnMultiplyNormalRouletteClicked();

    virtual bool isOldFlow() const { return false; }
    double rewardSoft() const { return m_rewardSoft; }
    bool navigationActionSelected() const { return m_way.chosen(); }
    bool isSoftCollected() const { return m_isSoftCollected; }
    bool shouldShowRoulette() const { return m_shouldShowRoulette; }
    // The screen's live pictures (created once, kept for reuse, freed with the screen).
    const std::shared_ptr<eng::RenderTexture>& plantRenderTexture() const { return m_plantPicture.target(); }

    // Scene parts (set by Create).
    eng::Handle<eng::RectTransform> window;
    // Old flow: the window's rounded background, its own rectangle behind
    // the rows, so that its lower edge can reach below the window.
    eng::Handle<eng::RectTransform> windowBackground;
    eng::Handle<eng::CanvasGroup> _bgGradient;
    eng::Handle<GradientBackground> _gradient;
    eng::Handle<eng::CanvasGroup> _tittleCanvas;
    eng::Handle<eng::CanvasGroup> _forwardGradient;
    eng::Handle<eng::RawImage> plantTexture;
    eng::Handle<eng::RawImage> backTexture;
    eng::Handle<eng::Text> _softPrize;
    eng::Handle<eng::CanvasGroup> _softPrizeParent;
    eng::Handle<eng::Button> playNextButton;
    eng::Handle<eng::Button> claimPlantButton;
    eng::Handle<eng::Button> restartButton;
    eng::Handle<eng::Button> greenhouseButton;
    std::array<eng::Handle<eng::RectTransform>, 3> stars;
    std::array<eng::Handle<UiBurst>, 3> starFillEffect;
    eng::Handle<UiBurst> growEffect;
    eng::Handle<UiBurst> progressEffect;
    eng::Handle<CoinCounter> currencyField;
    eng::Handle<CoinFlyAnimator> currencyFlyAnimator;
    eng::Handle<eng::SceneObject> starsParent;
    eng::Handle<eng::Text> levelText;
    eng::Handle<LevelCompletePlantProgress> plantProgress;
    eng::Handle<eng::CanvasGroup> plantProgressGroup;
    eng::Handle<LevelCompleteSoftRewardGroup> rewardSoftGroup;
    eng::Handle<LevelCompleteMultiplyRewardButton> multiplyRewardButton;
    eng::Handle<eng::SceneObject> bonusGroup;
    eng::Handle<eng::CanvasGroup> bonusPig;
    eng::Handle<eng::Text> rouletteNormalRewardText;
    eng::Handle<eng::Text> rouleteSkipText;
    eng::Handle<LevelCompletedRoulette> normalRoulette;
    eng::Handle<RewardedVideoButton> multiplyNormalRouletteButton;
    eng::Handle<eng::Button> skipNormalRouletteButton;
    eng::Handle<eng::SceneObject> bonusNewFlowGroup;
    eng::Handle<eng::Text> softReward;
    eng::Handle<eng::Text> softMaximumReward;

protected:
    // The steps in which the two flows differ; this class has the new flow's.
    // Hides the flow's own parts until they are shown.
    virtual void HideFlowParts();
    // Reads the flow's rules of the offer as the screen opens.
    virtual void ReadFlowRules();
    // The screen's opacity as it opens (the old flow fades in after the queue).
    virtual float OpeningAlpha() const { return 1.0f; }
    // Moves the window for what it will show before the queue runs.
    virtual void PlaceWindow() {}
    // The queue of screens has run (delay: 1 s when one showed).
    virtual void OnQueueDone(float delaySeconds);
    // The plant, the title and the stars, before the coins.
    virtual eng::Routine ShowLevelResult(float delaySeconds);
    virtual eng::Routine ShowStarsRoutine();
    // The multiplier (roulette or button) is offered on this level.
    virtual bool IsMultiplierOffered() const { return m_shouldShowRoulette; }
    virtual bool IsRouletteOffered() const;
    // Shows the flow's own way on instead of next; false: next (or the roulette) it is.
    virtual bool ShowOwnWayOn(bool multiplyShown);
    // Restart is offered beside the roulette's buttons.
    virtual bool RestartBesideRoulette() const { return true; }
    // The greenhouse way, where the flow offers it.
    virtual void ShowGreenhouseWay() {}
    // What runs once the coins are in: the chosen way's continuation.
    virtual std::function<void()> WayOn();
    // A press once the coins are in may start a way on that has not started.
    virtual bool MarksCoinsCollected() const { return true; }
    // How long the multiplied coins count up before they fly.
    virtual float MultipliedCountSeconds() const { return 0.3f; }

    eng::Routine ActivateSuccessfulButtons(float delaySeconds);
    eng::Routine ActivateBonusLevelState(float delaySeconds);
    void MoveWindow(float up, float backgroundLower);
    void NavigateToNextLevel();
    void ShowBonusResult();

    double m_rewardSoft = 0.0;
    LevelType m_currentLevelType = LevelType::Normal;

private:
    std::function<void()> Continuation();
    void StartShowing();
    eng::Routine ShowSoftRewardRoutine();
    eng::Routine CollectRewardAndChangeLevel(std::function<void()> onComplete, bool changeData);
    eng::Routine MultiplyRewardCollectAndChangeLevel(std::function<void()> onComplete, float multiplier);
    void RunContinuation();
    void BounceSoftPrizeText(float delay);
    void FlyStar(int index);
    float FlyCoins();
    // Scales the screen's buttons out, all but `pressed`, which keeps its
    // place and its press feedback.
    void HideButtons(eng::SceneObject* pressed = nullptr);
    void SetUpLivePictures();
    void MoveMainButtonsUp();
    void CalculateLevelText(LevelType type);

    void FlowerClick();
    void GreenhouseTransition();

    double m_rewardSoftForOneStar = 0.0;
    WayChosen m_way;
    int m_softRewardMultiplier = 3;
    bool m_isSoftCollected = false;
    bool m_shouldShowRoulette = false;
    bool m_rouletteShown = false;
    bool m_buttonsMovedUp = false;
    // The chosen way's continuation; runs once.
    std::shared_ptr<OneShot> m_continuation;
    LivePicture m_plantPicture;
    LivePicture m_backPicture;
    ButtonBindings<LevelCompleteLayout> m_clicks;
};

// The old flow ("LevelCompleteLayoutOld"): the screen fades in once the
// queue has run, the window moves up for the roulette and down for a bonus
// level, the stars bounce in, a bonus level's coins and the claim-plant
// button are the way on, and the greenhouse button stands beside them.
class LevelCompleteLayoutOld : public LevelCompleteLayout {
public:
    ENG_COMPONENT(LevelCompleteLayoutOld)
    LevelCompleteLayoutOld() = default;
    LevelCompleteLayoutOld(const LevelCompleteLayoutOld&) = default;

    bool isOldFlow() const override { return true; }

protected:
    void HideFlowParts() override;
    void ReadFlowRules() override {}
    float OpeningAlpha() const override { return 0.0f; }
    void PlaceWindow() override;
    void OnQueueDone(float delaySeconds) override;
    eng::Routine ShowLevelResult(float delaySeconds) override;
    eng::Routine ShowStarsRoutine() override;
    bool IsMultiplierOffered() const override;
    bool IsRouletteOffered() const override;
    bool ShowOwnWayOn(bool multiplyShown) override;
    bool RestartBesideRoulette() const override { return false; }
    void ShowGreenhouseWay() override;
    std::function<void()> WayOn() override;
    bool MarksCoinsCollected() const override { return false; }
    float MultipliedCountSeconds() const override { return 2.0f; }
};

}  // namespace Game::MainMenu
