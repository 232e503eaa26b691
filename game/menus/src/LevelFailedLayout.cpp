/*
 * Builds and runs the screen shown after a failed level, in an older flow and a newer one with an
 * animated entrance and a live picture of the pot. Create makes the widgets, LayoutInit binds the
 * clicks and hides what must not show yet, and OnTransitionIn sets up the buttons for the level
 * type each time the screen opens. In the new flow it ends by starting ShowAnimation, which
 * reveals the parts in turn. The buttons share m_way, so one opening of the screen leads to one
 * way out. Level data and ads are reached through LevelFlow.
 */
#include "game/menus/LevelFailedLayout.h"

#include "game/menus/LevelCompleteWidgets.h"
#include "game/menus/ScreenBuilder.h"

#include "MenuSounds.h"
#include "ScreenFade.h"

#include "game/core/AnimationBuilder.h"
#include "game/core/GameStateEvents.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderTexture.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Game::MainMenu {

using Config::LumenoConfig;

namespace {

// The background's colours, peach at the top to apricot, and where its four
// alpha keys stand (the second one, across the window, fills last).
const eng::Color kFailedTop = eng::Color::FromHex(0xFCE6D4);
const eng::Color kFailedBottom = eng::Color::FromHex(0xF4B994);
constexpr float kAlphaTimes[4] = {0.0f, 0.45f, 0.8f, 1.0f};
// The front light: a warm white.
const eng::Color kFailedLight = eng::Color::FromHex(0xFFF8F0);

// Rebuilds the whole gradient for entrance position x. The two colours stay fixed and the alphas
// change, each paired by index with its place in kAlphaTimes.
void SetEntrance(GradientBackground& background, float x)
{
    std::vector<float> alphas;
    LevelFailedLayout::EntranceAlphas(x, alphas);
    std::vector<eng::GradientAlphaKey> keys;
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        keys.push_back({alphas[i], kAlphaTimes[i]});
    }
    background.gradient.SetKeys({{kFailedTop, 0.0f}, {kFailedBottom, 1.0f}}, std::move(keys));
}

// Gives null both when the text is gone and when it carries no LocalizedText, so callers need a
// single check.
Core::I18n::LocalizedText* LocalizedOf(const eng::Handle<eng::Text>& text)
{
    return text ? text->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr;
}

}  // namespace

LevelFailedLayout::LevelFailedLayout() : BaseLayout("Game.MainMenu.LevelFailedLayout") {}

// Besides the base, the flow flag is all that is copied. Widget references, click bindings and the
// live picture are left to their default initialisation and are not shared with the other layout.
LevelFailedLayout::LevelFailedLayout(const LevelFailedLayout& other) : BaseLayout(other)
{
    m_newFlow = other.m_newFlow;
}

LevelFailedLayout::~LevelFailedLayout() = default;

// Both flows get the same panel, title, picture frame and buttons. The gradient, the front light
// and the window group are made for the new flow alone, so code that uses them has to accept null.
LevelFailedLayout& LevelFailedLayout::Create(eng::SceneObject& container, bool newFlow)
{
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, newFlow ? "LevelFailedLayoutNew" : "LevelFailedLayout");
    LevelFailedLayout& layout =
        newFlow ? root.AddComponent<LevelFailedLayoutNew>() : root.AddComponent<LevelFailedLayout>();
    if (newFlow) {
        eng::SceneObject& background = eng::CreateUiObject(root.world(), "BgGradient", &root.transform());
        eng::RectTransform::Ensure(background).StretchToParent();
        auto& gradient = background.AddComponent<GradientBackground>();
        gradient.raycastTarget = false;
        SetEntrance(gradient, 0.0f);
        layout._gradientBg = &gradient;
        layout._forwardGradient = &AddFrontLight(root, kFailedLight);
    }
    eng::SceneObject& panel = LevelEndPanel(root);
    const LevelEndTitle title = AddLevelEndTitle(panel, "fail_panel_label_header");
    layout._tittleGroup = title.group;
    layout.levelText = title.levelText;

    if (newFlow) {
        layout._windowGroup = &panel.AddComponent<eng::CanvasGroup>();
    }

    // The finish pot's live picture, in a rounded frame.
    const PotPictureFrame picture =
        AddPotPictureFrame(panel, "PlantTextureParent", {360.0f, 300.0f}, {"PlantTexture"});
    eng::SceneObject& frame = *picture.frame;
    layout._plantTexture = picture.images.front();
    layout._plantTextureParent = &frame;
    layout._plantGroup = &frame.AddComponent<eng::CanvasGroup>();
    // The old flow does not call SetUpLivePicture, so its frame would stand empty; switched off,
    // it stays out of sight.
    if (!newFlow) {
        frame.SetActive(false);
    }

    eng::SceneObject& buttons = ScreenBuilder::Column(panel, "Buttons", 20.0f);
    layout._buttonGroup = &buttons.AddComponent<eng::CanvasGroup>();
    RewardedVideoButton& skip = ScreenBuilder::RewardedButton(buttons, "SkipButton", "fail_panel_button_ads");
    layout.rewardedSkipButton = &skip;
    layout._rewardTittle = skip.gameObject().GetComponentInChildren<eng::Text>(true);
    eng::Button& replay =
        ScreenBuilder::Button(buttons, "ReplayButton", "winscreen_button_restart", ButtonStyle::Second);
    layout.replayButton = &replay;
    layout._restartTittle = replay.gameObject().GetComponentInChildren<eng::Text>(true);
    eng::Text& icon = ScreenBuilder::Text(replay.gameObject(), "RestartIcon", "\u21BB", 56, true);
    icon.color = eng::Color::White();
    auto& iconRect = eng::RectTransform::Ensure(icon.gameObject());
    // Both anchors sit at the middle of the button's left edge, so the icon keeps its distance of
    // 64 from that edge whatever the button's width.
    iconRect.anchorMin = iconRect.anchorMax = {0.0f, 0.5f};
    iconRect.sizeDelta = {80.0f, 80.0f};
    iconRect.anchoredPosition = {64.0f, 0.0f};
    layout._restartIcon = &icon.gameObject();
    layout.greenhouseButton = &ScreenBuilder::Button(buttons, "GreenhouseButton", "fail_panel_button_home",
                                                     ButtonStyle::Quiet, 640.0f, 110.0f);
    return layout;
}

void LevelFailedLayout::LayoutInit()
{
    // The callbacks hold a handle instead of a bare pointer, because a rewarded video may report
    // back after the layout has been destroyed.
    eng::Handle<LevelFailedLayout> self = this;
    m_clicks.Bind(replayButton, self, &LevelFailedLayout::OnReplayButtonClick);
    m_clicks.Bind(greenhouseButton, self, &LevelFailedLayout::OnGreenhouseButtonClick);
    // Escape takes the screen's replay once it is offered.
    Core::Menu::OnBackKey(*this, {replayButton});
    // In the old flow the rewarded listener has one fixed key and can be set here. In the new flow
    // the key depends on the level type, so OnTransitionIn sets it.
    if (!m_newFlow) {
        if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
            skip->SetRewardedListener(std::string(kSkipRewarded), [self] {
                if (LevelFailedLayout* layout = self.Get()) {
                    layout->OnSkipButtonClick();
                }
            });
        }
    } else {
        // The new flow starts fully transparent, so nothing flashes up before ShowAnimation brings
        // the parts in.
        for (eng::CanvasGroup* group :
             {_tittleGroup.Get(), _forwardGradient.Get(), _plantGroup.Get(), _windowGroup.Get()}) {
            if (group != nullptr) {
                group->alpha = 0.0f;
            }
        }
        if (GradientBackground* background = _gradientBg.Get()) {
            SetEntrance(*background, 0.0f);
        }
    }
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        // Hidden until OnTransitionIn decides: a normal level shows it in both flows, a riddle in
        // the new flow alone.
        skip->gameObject().SetActive(false);
    }
    BaseLayout::LayoutInit();
}

// Daily challenge and bonus levels are named by their date, normal ones by number. Any other type,
// such as a riddle, leaves the label as it was. The stored user level counts from 0, so 0 is shown
// as level 1.
void LevelFailedLayout::SetLevelLabel(LevelType type)
{
    Core::I18n::LocalizedText* label = LocalizedOf(levelText);
    if (label == nullptr) {
        return;
    }
    if (type == LevelType::DailyChallenge || type == LevelType::Bonus) {
        label->SetKey("gameplay_label_challenge_level");
        label->SetVal1(ChallengeDayLabel(LevelFlow::ChallengeLevelMonth(), LevelFlow::ChallengeLevelDay()));
    } else if (type == LevelType::Normal) {
        label->SetKey("gameplay_label_level");
        label->SetVal1(std::to_string(LevelFlow::UserLevel() + 1));
    }
}

// Activates the button and plays its scale animation; a null button is ignored. With alphaIn it
// also fades in by itself. The new flow passes false, as its buttons sit in a group that is faded
// as a whole.
void LevelFailedLayout::ShowButton(eng::SceneObject* button, bool alphaIn)
{
    if (button == nullptr) {
        return;
    }
    button->SetActive(true);
    AnimationBuilder::CreateScaleAnimation(eng::RectTransform::Ensure(*button), true);
    if (alphaIn) {
        // Through the button's own group: its image keeps the button's colour
        // (a fade of the image's tint to white would wash it out).
        auto* group = button->GetComponent<eng::CanvasGroup>();
        if (group == nullptr) {
            // The group is added on the first showing and found again on later ones.
            group = &button->AddComponent<eng::CanvasGroup>();
        }
        group->alpha = 0.0f;
        FadeGroupTo(eng::Handle<eng::CanvasGroup>(group), 1.0f, AnimationBuilder::kSeconds);
    }
}

void LevelFailedLayout::OnTransitionIn()
{
    // The layout is used again for later openings, so the choice made last time has to be cleared,
    // or every button would be dead.
    m_way.Reset();
    const LevelType type = LevelFlow::CurrentLevelType();
    const bool homeAllowed = LevelEndRules::IsHomeAllowed(LevelFlow::UserLevel());
    // The old flow leaves the entrance to the base class and shows its buttons at once. The new
    // flow returns to neither: it does not call the base version, sets the layout's alpha to 1
    // itself and leaves the rest to ShowAnimation.
    if (!m_newFlow) {
        BaseLayout::OnTransitionIn();
        ShowButton(replayButton ? &replayButton->gameObject() : nullptr, true);
        SetLevelLabel(type);
        if (type == LevelType::Normal) {
            ShowButton(rewardedSkipButton ? &rewardedSkipButton->gameObject() : nullptr, true);
        } else if (type == LevelType::Riddle) {
            // In the old flow a lost riddle gets no skip button; what follows is up to the hook,
            // if one is set.
            if (LevelFlowHooks::Current().showRiddleLose) {
                LevelFlowHooks::Current().showRiddleLose();
            }
        }
        if (homeAllowed) {
            ShowButton(greenhouseButton ? &greenhouseButton->gameObject() : nullptr, true);
        } else if (greenhouseButton) {
            greenhouseButton->gameObject().SetActive(false);
        }
        return;
    }
    eng::Handle<LevelFailedLayout> self = this;
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        // Set at every opening, since the same layout may serve a riddle one time and another
        // level type the next, and the two use different reward keys.
        skip->SetRewardedListener(
            std::string(type == LevelType::Riddle ? kRiddleRetryRewarded : kSkipRewarded), [self] {
                if (LevelFailedLayout* layout = self.Get()) {
                    layout->OnSkipButtonClick();
                }
            });
    }
    SetUpLivePicture();
    // The skip button may be activated further down, but it lies in the button group and stays
    // unseen until ShowAnimation fades that group in.
    for (eng::CanvasGroup* group : {_buttonGroup.Get(), _windowGroup.Get()}) {
        if (group != nullptr) {
            group->alpha = 0.0f;
        }
    }
    // A riddle replaces both button texts further down, so the usual keys are put back first for
    // an opening that is not a riddle.
    if (auto* reward = LocalizedOf(_rewardTittle)) {
        reward->SetKey("fail_panel_button_ads");
    }
    if (auto* restart = LocalizedOf(_restartTittle)) {
        restart->SetKey("winscreen_button_restart");
    }
    if (eng::CanvasGroup* group = layoutGroup()) {
        group->alpha = 1.0f;
    }
    // For a riddle the replay button serves as close and the rewarded button as retry. The click
    // handlers make the same distinction by level type, so texts and handlers must be changed
    // together.
    if (type == LevelType::Riddle) {
        if (levelText) {
            levelText->gameObject().SetActive(false);
        }
        if (eng::SceneObject* icon = _restartIcon.Get()) {
            icon->SetActive(false);
        }
        if (auto* reward = LocalizedOf(_restartTittle)) {
            reward->SetKey("levelshop_button_close");
        }
        if (auto* reward = LocalizedOf(_rewardTittle)) {
            reward->SetKey("riddle_level_retry");
        }
        // The retry button stands beside close in the group that fades in.
        if (rewardedSkipButton) {
            rewardedSkipButton->gameObject().SetActive(true);
        }
    } else {
        SetLevelLabel(type);
        if (type == LevelType::Normal) {
            ShowButton(rewardedSkipButton ? &rewardedSkipButton->gameObject() : nullptr, false);
        }
    }
    // Replay and home stay inactive during the entrance. ShowAnimation activates them at its end,
    // home on condition that the user level allows it.
    if (replayButton) {
        replayButton->gameObject().SetActive(false);
    }
    if (greenhouseButton) {
        greenhouseButton->gameObject().SetActive(false);
    }
    StartRoutine(ShowAnimation());
}

// Turns x from 0 to 1 into the four alphas, in the order of kAlphaTimes. The outer three fill in
// the first half and the second one in the second half. At x = 0.25 they are 0.5, 0, 0.5, 0.5; at
// 0.5 they are 1, 0, 1, 1; at 0.75 the second reaches 0.5.
void LevelFailedLayout::EntranceAlphas(float x, std::vector<float>& alphas)
{
    const float edges = std::clamp(2.0f * x, 0.0f, 1.0f);
    const float middle = std::clamp(2.0f * std::max(x - 0.5f, 0.0f), 0.0f, 1.0f);
    alphas.assign({edges, middle, edges, edges});
}

// The background takes the first 0.5 s; then light, window and picture come in together. Title and
// buttons follow at about 1.3 s, or on a normal level 0.6 s after the cat has finished, so at
// about 1.9 s when no cat hook is set.
eng::Routine LevelFailedLayout::ShowAnimation()
{
    const LevelType type = LevelFlow::CurrentLevelType();
    // The picture waits a frame's height below its place while the
    // background comes in over the level.
    eng::SceneObject* frame = _plantTextureParent.Get();
    // The distance is the frame's own height, 300 as Create makes it. A duration of 0 puts the
    // frame there at once.
    const float drop = frame != nullptr ? eng::RectTransform::Ensure(*frame).sizeDelta.y : 0.0f;
    if (frame != nullptr) {
        OffsetFromLayoutTo(*frame, {0.0f, -drop}, 0.0f);
    }
    if (eng::CanvasGroup* plant = _plantGroup.Get()) {
        plant->alpha = 1.0f;
    }
    if (GradientBackground* background = _gradientBg.Get()) {
        // The tween outlives this block, so it holds a handle and does nothing once the background
        // is gone. SetLink also ties it to the background's object.
        eng::Handle<GradientBackground> h = background;
        eng::TweenManager::Main()
            .To([] { return 0.0f; },
                [h](float x) {
                    if (GradientBackground* g = h.Get()) {
                        SetEntrance(*g, x);
                    }
                },
                1.0f, 0.5f)
            .SetEase(eng::Ease::Linear)
            .SetLink(background->gameObject().Id());
    }
    co_await eng::WaitSeconds(0.5f);
    FadeGroupTo(_forwardGradient, 1.0f, 0.5f);
    FadeGroupTo(_windowGroup, 1.0f, 0.5f);
    LevelFlow::SetForceCompleteMovingPlatform();
    // The handle is read again after the wait, because the frame found at the start may have been
    // destroyed in the meantime.
    if (eng::SceneObject* f = _plantTextureParent.Get()) {
        OffsetFromLayoutTo(*f, {0.0f, 0.0f}, 0.5f).SetEase(eng::Ease::OutCubic);
    }
    co_await eng::WaitSeconds(0.8f);
    if (type == LevelType::Normal) {
        // The flag is shared by the routine and the callback, so a callback that arrives after the
        // routine has ended still writes to living memory. The hook has to call back: title and
        // buttons wait for it, checked every 0.05 s.
        auto catDone = std::make_shared<bool>(false);
        if (LevelFlowHooks::Current().catAppearanceAnimation) {
            LevelFlowHooks::Current().catAppearanceAnimation([catDone] { *catDone = true; });
            while (!*catDone) {
                co_await eng::WaitSeconds(0.05f);
            }
        }
        co_await eng::WaitSeconds(0.6f);
    }
    FadeGroupTo(_tittleGroup, 1.0f, 0.5f);
    FadeGroupTo(_buttonGroup, 1.0f, 0.5f);
    // The buttons need no fade of their own here, since their group is already fading in.
    ShowButton(replayButton ? &replayButton->gameObject() : nullptr, false);
    if (LevelEndRules::IsHomeAllowed(LevelFlow::UserLevel())) {
        ShowButton(greenhouseButton ? &greenhouseButton->gameObject() : nullptr, false);
    }
}

// Takes the way out before doing anything else, so a second tap or a tap on another button has no
// effect. In the new flow a riddle is closed here, not replayed.
void LevelFailedLayout::OnReplayButtonClick()
{
    if (!m_way.TryChoose()) {
        return;
    }
    if (m_newFlow && LevelFlow::CurrentLevelType() == LevelType::Riddle) {
        CloseRiddle();
        return;
    }
    if (!LevelFlow::IsDisableAds() && LevelEndRules::IsReplayInterstitialAfterFail(LumenoConfig::Current())) {
        // No callback is passed: the replay event below goes out without waiting for the ad to
        // end.
        LevelFlow::ShowInterstitial(kReplayInterstitial, nullptr);
    }
    LevelFlow::SendReplayLevel();
    MenuSounds::Click();
}

void LevelFailedLayout::OnGreenhouseButtonClick()
{
    if (!m_way.TryChoose()) {
        return;
    }
    // The level is left inside the fade's callback, while the click sound plays at once. The
    // callback captures nothing, so it does not depend on this layout still being there.
    FadeThen([] {
        LevelFlow::TrackLevelToHome();
        Events::GameStateEvents::GameStateEvents::SendEnterGalleryStateEvent();
    });
    MenuSounds::Click();
}

// The way out is tested here but not taken. It is taken in the video's callback, so a player whose
// video yields no callback can still use the other buttons.
void LevelFailedLayout::OnSkipButtonClick()
{
    if (m_way.chosen()) {
        return;
    }
    if (m_newFlow && LevelFlow::CurrentLevelType() == LevelType::Riddle) {
        RestartRiddleClick();
        return;
    }
    eng::Handle<LevelFailedLayout> self = this;
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        skip->ShowRewarded([self] {
            LevelFailedLayout* layout = self.Get();
            // TryChoose stands last because it uses up the choice: if the layout or the map module
            // is gone, the condition stops before reaching it. It also turns the callback away
            // when another button was used while the video ran.
            if (layout == nullptr || !LevelFlow::MapModuleAlive() || !layout->m_way.TryChoose()) {
                return;
            }
            // The level goes up before the event for the next one is sent. With the default
            // counter, a listener that reads the user level during that event therefore sees the
            // raised number.
            LevelFlow::MarkSkipped();
            LevelFlow::IncrementCurrentAndUserLevel(false);
            LevelFlow::SendPlayNextLevel();
        });
    }
    MenuSounds::Click();
}

// Works like the skip, but the level counter stays as it is and the same riddle is played again.
void LevelFailedLayout::RestartRiddleClick()
{
    eng::Handle<LevelFailedLayout> self = this;
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        skip->ShowRewarded([self] {
            LevelFailedLayout* layout = self.Get();
            if (layout == nullptr || !layout->m_way.TryChoose()) {
                return;
            }
            LevelFlow::SendReplayLevel();
        });
    }
    MenuSounds::Click();
}

// The event levels are cleared at once; the next level is asked for when the interstitial ends.
// With ads off or no ad hook ShowInterstitial runs its callback straight away, so the game moves
// on in those cases too.
void LevelFailedLayout::CloseRiddle()
{
    LevelFlow::ClearEventLevels();
    MenuSounds::Click();
    FadeThen([] { LevelFlow::ShowInterstitial(kNextInterstitial, [] { LevelFlow::SendPlayNextLevel(); }); });
}

// The frame is switched on or off at each opening, because the hook may give a camera in one level
// and none in another.
void LevelFailedLayout::SetUpLivePicture()
{
    const LevelFlowHooks& hooks = LevelFlowHooks::Current();
    eng::Camera* camera = hooks.plantTextureCamera ? hooks.plantTextureCamera() : nullptr;
    eng::RawImage* image = _plantTexture.Get();
    if (image == nullptr) {
        return;
    }
    // Without the finish pot's camera the frame takes no room.
    image->transform().parent()->gameObject().SetActive(camera != nullptr);
    if (camera == nullptr) {
        return;
    }
    // Made once: the screen may open several times in a level (extra balls).
    m_plantPicture.Show(camera, image);
}

void LevelFailedLayout::ControllerDestroy()
{
    BaseLayout::ControllerDestroy();
    m_clicks.UnbindAll();
    m_plantPicture.Release();
}

// The picture is released here as well as in ControllerDestroy, so its texture is freed whichever
// of them runs. Release allows a second call.
void LevelFailedLayout::OnDestroy()
{
    m_plantPicture.Release();
}

}  // namespace Game::MainMenu
