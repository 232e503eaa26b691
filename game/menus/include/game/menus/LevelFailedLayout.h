#pragma once

#include "game/menus/LevelEndParts.h"
#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFlowHooks.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class CanvasGroup;
class RawImage;
class RenderTexture;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {

class GradientBackground;
class RewardedVideoButton;

// The screen after a failed level: replay (with an interstitial when the
// configuration allows it), home to the greenhouse, or skip the level for a
// rewarded advertisement. The first press wins: once a way on is chosen
// (a replay, the fade home, a watched skip) every later press is ignored.
// LevelFailedLayoutNew adds an entrance with the finish pot's live picture
// and handles riddle levels itself (close goes on, the rewarded button
// retries); LevelFailedLayout shows the riddle lose panel.
class LevelFailedLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(LevelFailedLayout)

    static constexpr std::string_view kReplayInterstitial = "ad_interstitial_restart_after_failed";
    static constexpr std::string_view kNextInterstitial = "ad_interstitial_next_after_complete";
    static constexpr std::string_view kSkipRewarded = "ad_rewarded_skip_level";
    static constexpr std::string_view kRiddleRetryRewarded = "ad_rewarded_riddle_retry";

    LevelFailedLayout();
    LevelFailedLayout(const LevelFailedLayout& other);
    ~LevelFailedLayout() override;

    // The screen, switched off, under the menu container: "LevelFailedLayoutNew"
    // (newFlow) or "LevelFailedLayout".
    static LevelFailedLayout& Create(eng::SceneObject& container, bool newFlow);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void OnDestroy() override;

    // The background's entrance at x (0..1): alpha keys 0, 2 and 3 at 2x,
    // key 1 at 2 (x - 0.5) from half-way, each at most 1.
    static void EntranceAlphas(float x, std::vector<float>& alphas);

    void OnReplayButtonClick();
    void OnGreenhouseButtonClick();
    void OnSkipButtonClick();

    bool isNewFlow() const { return m_newFlow; }
    bool wayChosen() const { return m_way.chosen(); }
    const std::shared_ptr<eng::RenderTexture>& plantRenderTexture() const { return m_plantPicture.target(); }

    eng::Handle<eng::Button> replayButton;
    eng::Handle<eng::Button> greenhouseButton;
    eng::Handle<RewardedVideoButton> rewardedSkipButton;
    eng::Handle<eng::CanvasGroup> _buttonGroup;
    eng::Handle<eng::Text> levelText;
    eng::Handle<eng::RawImage> _plantTexture;
    // New flow: the picture's frame, which rises into its place, and the
    // background that comes in over the level (four alpha keys, clear at first).
    eng::Handle<eng::SceneObject> _plantTextureParent;
    // New flow: holds the picture; clear until the entrance starts.
    eng::Handle<eng::CanvasGroup> _plantGroup;
    eng::Handle<GradientBackground> _gradientBg;
    // New flow: the window, clear while the background comes in; it fades
    // in as the pot's picture rises into it, so it never stands empty.
    eng::Handle<eng::CanvasGroup> _windowGroup;
    eng::Handle<eng::CanvasGroup> _tittleGroup;
    // New flow: the front light over the background, faded in after it.
    eng::Handle<eng::CanvasGroup> _forwardGradient;
    eng::Handle<eng::Text> _rewardTittle;
    eng::Handle<eng::Text> _restartTittle;
    eng::Handle<eng::SceneObject> _restartIcon;

protected:
    bool m_newFlow = false;

private:
    eng::Routine ShowAnimation();
    void ShowButton(eng::SceneObject* button, bool alphaIn);
    void SetLevelLabel(LevelType type);
    void CloseRiddle();
    void RestartRiddleClick();
    void SetUpLivePicture();

    WayChosen m_way;
    LivePicture m_plantPicture;
    ButtonBindings<LevelFailedLayout> m_clicks;
};

class LevelFailedLayoutNew : public LevelFailedLayout {
public:
    ENG_COMPONENT(LevelFailedLayoutNew)
    LevelFailedLayoutNew() { m_newFlow = true; }
    LevelFailedLayoutNew(const LevelFailedLayoutNew&) = default;
};

// "Date" label of challenge days: the month and day in the current
// language's month-day form, upper case ("MARCH 05" in the invariant form).
std::string ChallengeDayLabel(int month, int day);

}  // namespace Game::MainMenu
