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
// their win panels. LevelCompleteLayoutOld is the old flow's look and timing.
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

    bool isOldFlow() const { return m_oldFlow; }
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
    bool m_oldFlow = false;

private:
    std::function<void()> Continuation();
    void MoveWindow(float up, float backgroundLower);
    void StartShowing();
    eng::Routine ActivateSuccessfulButtons(float delaySeconds);
    eng::Routine ActivateBonusLevelState(float delaySeconds);
    eng::Routine ShowStarsRoutine();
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
    void ShowBonusResult();
    void MoveMainButtonsUp();
    bool IsRouletteOffered() const;
    void CalculateLevelText(LevelType type);

    void NavigateToNextLevel();
    void FlowerClick();
    void GreenhouseTransition();

    double m_rewardSoft = 0.0;
    double m_rewardSoftForOneStar = 0.0;
    WayChosen m_way;
    int m_softRewardMultiplier = 3;
    LevelType m_currentLevelType = LevelType::Normal;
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

class LevelCompleteLayoutOld : public LevelCompleteLayout {
public:
    ENG_COMPONENT(LevelCompleteLayoutOld)
    LevelCompleteLayoutOld() { m_oldFlow = true; }
    LevelCompleteLayoutOld(const LevelCompleteLayoutOld&) = default;
};

}  // namespace Game::MainMenu
