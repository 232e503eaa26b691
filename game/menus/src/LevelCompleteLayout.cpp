/*
 * Runs the screen that follows a won level, from building its objects to paying the coins and
 * leaving for the next level, a replay or the greenhouse. Create fills the layout's handles,
 * LayoutInit binds the clicks and hides the parts, and OnTransitionIn reads the level's result and
 * waits for the queue of rewarded layouts. OnQueueDone then starts a coroutine that plays the
 * result, the coins and the buttons in order. The handlers share the m_way latch: the first to
 * take it hides the buttons and starts the way on, and later presses are turned away.
 * LevelCompleteLayoutOld replaces single steps of this sequence and reuses the rest.
 */
#include "game/menus/LevelCompleteLayout.h"

#include "game/menus/LevelCompleteWidgets.h"
#include "game/menus/ScreenBuilder.h"

#include "MenuSounds.h"
#include "ScreenFade.h"

#include "game/core/AnimationBuilder.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/SoftIncomeType.h"

#include "eng/anim/Animator.h"
#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderTexture.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Game::MainMenu {

using Config::LumenoConfig;
using Core::Menu::LayoutNames;

namespace {

// The coin fly-in: 12 coins scattering for up to 0.3 s, flying 0.5 s, 0.05 s apart.
constexpr int kFlyCoins = 12;
constexpr float kFlySpread = 0.3f;
constexpr float kFlySeconds = 0.5f;
constexpr float kFlyBetween = 0.05f;
// How far the coin count sinks as it fades when a multiplier is offered.
constexpr float kSoftPrizeSink = 50.0f;

// The background's colours, lighter at the top (mint to sage).
const eng::Color kGradientTop = eng::Color::FromHex(0xDFF3E4);
const eng::Color kGradientBottom = eng::Color::FromHex(0xA9D8B8);

// Scales a transform to `to` over `seconds`; the tween dies with its object.
eng::Tween ScaleTo(eng::Transform& t, glm::vec3 to, float seconds, eng::Ease ease)
{
    // The callbacks run long after this function returns, so they hold a handle and not the
    // reference. If the object is gone, the getter falls back to a scale of 1 and the setter does
    // nothing.
    eng::Handle<eng::SceneObject> h = &t.gameObject();
    return eng::TweenManager::Main()
        .To([h] { return h ? h->transform().localScale() : glm::vec3(1.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetLocalScale(v);
                }
            },
            to, seconds)
        .SetEase(ease)
        .SetLink(t.gameObject().Id());
}

// Moves a transform's local position by `by` over `seconds`.
eng::Tween MoveBy(eng::Transform& t, glm::vec3 by, float seconds, eng::Ease ease)
{
    eng::Handle<eng::SceneObject> h = &t.gameObject();
    // The target is fixed here from the current position, not when the tween ends. Two opposite
    // moves therefore cancel out only if the first has finished before the second is created.
    const glm::vec3 to = t.localPosition() + by;
    return eng::TweenManager::Main()
        .To([h] { return h ? h->transform().localPosition() : glm::vec3(0.0f); },
            [h](glm::vec3 v) {
                if (h) {
                    h->transform().SetLocalPosition(v);
                }
            },
            to, seconds)
        .SetEase(ease)
        .SetLink(t.gameObject().Id());
}

// The pot's picture: its size and how far it reaches down into the window
// (less than the window's padding, so it never covers the title).
constexpr float kPotPictureSize = 320.0f;
constexpr float kPotPictureOverlap = 40.0f;

// Out of the window's rows: centred on its top edge, the lower side
// kPotPictureOverlap inside it.
void PlaceOnTopEdge(eng::SceneObject& element)
{
    auto* layout = element.GetComponent<eng::LayoutElement>();
    if (layout == nullptr) {
        layout = &element.AddComponent<eng::LayoutElement>();
    }
    // Takes the element out of the layout group's rows, so that the anchors set below decide its
    // place.
    layout->ignoreLayout = true;
    auto& rect = eng::RectTransform::Ensure(element);
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    // With the pivot at the bottom centre and the anchor on the top edge, an offset of -40 puts
    // the lower side 40 inside the window. A picture 320 high then stands out by 280.
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0.0f, -kPotPictureOverlap};
}

// An empty handle or a destroyed group is skipped, so callers need not check whether a part exists
// in the current flow.
void SetAlpha(const eng::Handle<eng::CanvasGroup>& group, float alpha)
{
    if (eng::CanvasGroup* g = group.Get()) {
        g->alpha = alpha;
    }
}

template <class T>
void SetShown(const eng::Handle<T>& element, bool shown)
{
    if (T* e = element.Get()) {
        e->gameObject().SetActive(shown);
    }
}

// Overload for handles that point at the scene object itself. It is preferred to the template,
// which would look for a gameObject() on it.
void SetShown(const eng::Handle<eng::SceneObject>& element, bool shown)
{
    if (eng::SceneObject* e = element.Get()) {
        e->SetActive(shown);
    }
}

// Switched on and scaled in from 0.
template <class T>
void ScaleIn(const eng::Handle<T>& element)
{
    if (T* e = element.Get()) {
        // Only the direct parent is woken below. LayoutInit switches off the row that holds the
        // restart and greenhouse buttons, and whichever of the two scales in first brings that row
        // back.
        e->gameObject().SetActive(true);
        // A row that only holds hidden buttons takes no room until one shows.
        if (eng::Transform* parent = e->transform().parent();
            parent != nullptr && !parent->gameObject().activeSelf()) {
            parent->gameObject().SetActive(true);
        }
        AnimationBuilder::CreateScaleAnimation(eng::RectTransform::Ensure(e->gameObject()), true);
    }
}

// Scales an object out and switches it off when the animation ends. Null and already hidden
// objects are ignored, which lets callers pass whole lists without checking them.
void HideButton(eng::SceneObject* object)
{
    if (object == nullptr || !object->activeSelf()) {
        return;
    }
    if (auto* animator = object->GetComponent<eng::Animator>()) {
        // The animator is stopped first, so that it no longer drives the button while the scale
        // animation shrinks it.
        animator->SetEnabled(false);
    }
    eng::Handle<eng::SceneObject> h = object;
    AnimationBuilder::CreateScaleAnimation(eng::RectTransform::Ensure(*object), false).OnComplete([h] {
        if (h) {
            h->SetActive(false);
        }
    });
}

// Gives null for a button that is gone; HideButton accepts that.
eng::SceneObject* ObjectOf(const eng::Handle<eng::Button>& button)
{
    eng::Button* b = button.Get();
    return b != nullptr ? &b->gameObject() : nullptr;
}

void EnterGreenhouse()
{
    Events::GameStateEvents::GameStateEvents::SendEnterGalleryStateEvent();
}

eng::Text& Labelled(eng::SceneObject& parent, std::string name, std::string_view key, int size, bool bold)
{
    return ScreenBuilder::Label(parent, std::move(name), key, size, bold);
}

}  // namespace

namespace {

// The screen's parts, in the order Create puts them together.

// New flow: the gradient that sweeps in over the level, and the light in front of it.
void AddBackdrop(eng::SceneObject& root, LevelCompleteLayout& layout)
{
    // The background sweeps in over the level: clear at first, opaque at the end.
    eng::SceneObject& background = eng::CreateUiObject(root.world(), "BgGradient", &root.transform());
    // Stretched over the whole screen, so the sweep covers the level whatever the screen's size.
    eng::RectTransform::Ensure(background).StretchToParent();
    layout._bgGradient = &background.AddComponent<eng::CanvasGroup>();
    auto& gradient = background.AddComponent<GradientBackground>();
    // Touches pass through the gradient to whatever lies behind it.
    gradient.raycastTarget = false;
    // The colour keys run from the top colour at 0 to the bottom colour at 1. Both alpha keys are
    // 0, so the background starts clear and comes in only through the sweep in ShowLevelResult.
    gradient.gradient.SetKeys({{kGradientTop, 0.0f}, {kGradientBottom, 1.0f}}, {{0.0f, 0.0f}, {0.0f, 0.0f}});
    layout._gradient = &gradient;
    layout._forwardGradient = &AddFrontLight(root, eng::Color::White());
}

// Old flow: the window's look moves onto a background of its own, the first
// child (drawn behind the rows), which the layout leaves alone.
void AddWindowBackground(eng::SceneObject& root, eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // The panel has to carry an Image already, because sprite, type, border and colour are all
    // copied from it.
    eng::Image* look = panel.GetComponent<eng::Image>();
    eng::SceneObject& background = eng::CreateUiObject(root.world(), "WindowBackground", &panel.transform());
    auto& backgroundRect = eng::RectTransform::Ensure(background);
    backgroundRect.StretchToParent();
    // Without this the background would count as a row of the window and push the real rows down.
    background.AddComponent<eng::LayoutElement>().ignoreLayout = true;
    auto& image = background.AddComponent<eng::Image>();
    image.sprite = look->sprite;
    image.type = look->type;
    image.border = look->border;
    image.color = look->color;
    image.raycastTarget = false;
    // Has to come after the colour was copied, or the new background would be clear as well.
    // Clearing only the alpha leaves the panel's Image component in place.
    look->color.a = 0.0f;
    // MoveWindow uses this rect to lower the background's bottom edge apart from the window's own
    // position.
    layout.windowBackground = &backgroundRect;
}

void AddStars(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    eng::SceneObject& starsRow = ScreenBuilder::Row(panel, "Stars", 16.0f, 190.0f);
    // The stars differ in width, so the row must not even them out.
    starsRow.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    layout.starsParent = &starsRow;
    for (int i = 0; i < 3; ++i) {
        // The middle star is the large one: 190 against 150 at the sides, which fills the row's
        // height of 190.
        const float size = i == 1 ? 190.0f : 150.0f;
        eng::Image& slot = ScreenBuilder::Star(starsRow, "StarSlot" + std::to_string(i), size, false);
        // The filled star is a child of its empty slot. An anchored position of 0 therefore means
        // resting in the slot, and a bounce of the slot carries the star with it.
        eng::Image& star = ScreenBuilder::Star(slot.gameObject(), "Star", size, true);
        eng::RectTransform::Ensure(star.gameObject()).StretchToParent();
        layout.stars[static_cast<std::size_t>(i)] = &eng::RectTransform::Ensure(star.gameObject());
        // The burst grows with its star: 190 * 0.9 = 171 for the middle one and 135 for the
        // others.
        layout.starFillEffect[static_cast<std::size_t>(i)] =
            &UiBurst::Create(slot.gameObject(), "StarBurst", 10, Look::kGold, size * 0.9f);
    }
}

void AddSoftPrize(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // The coins counted while the stars fly in.
    eng::SceneObject& prize = ScreenBuilder::Row(panel, "SoftPrize", 12.0f, 90.0f);
    prize.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    // One canvas group over the row lets the coin and the number fade as a single thing.
    layout._softPrizeParent = &prize.AddComponent<eng::CanvasGroup>();
    ScreenBuilder::Coin(prize, "Coin", 72.0f);
    eng::Text& prizeText = ScreenBuilder::Text(prize, "Amount", "0", 64, true);
    // A fixed width with left alignment keeps the number beside the coin while its digits change.
    ScreenBuilder::SetPreferredSize(prizeText.gameObject(), {220.0f, 90.0f});
    prizeText.alignment = eng::TextAnchor::MiddleLeft;
    layout._softPrize = &prizeText;
}

void AddPlantProgress(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // The next plant's bar.
    eng::SceneObject& progress = ScreenBuilder::Column(panel, "PlantProgress", 8.0f);
    layout.plantProgressGroup = &progress.AddComponent<eng::CanvasGroup>();
    Labelled(progress, "Caption", "winscreen_label_next_plant", Look::kBodySize, false);
    eng::Image& track = ScreenBuilder::Block(progress, "Track", {640.0f, 56.0f}, Look::kTrack);
    eng::Image& fill = ScreenBuilder::Block(track.gameObject(), "Fill", {640.0f, 56.0f}, Look::kMint);
    auto& fillRect = eng::RectTransform::Ensure(fill.gameObject());
    // Anchor and pivot both sit at the middle of the left edge, so a change of the fill's width
    // moves only its right end.
    fillRect.anchorMin = fillRect.anchorMax = {0.0f, 0.5f};
    fillRect.pivot = {0.0f, 0.5f};
    // Created after the fill, so the percentage is drawn over it.
    eng::Text& percent = ScreenBuilder::Text(track.gameObject(), "Percent", "0%", 36, true);
    eng::RectTransform::Ensure(percent.gameObject()).StretchToParent();
    layout.progressEffect = &UiBurst::Create(track.gameObject(), "ProgressEffect", 8, Look::kMint, 90.0f);
    auto& bar = progress.AddComponent<LevelCompletePlantProgress>();
    bar.PercentsText = &percent;
    // Both bars show the percentage with a fill as well.
    bar.BarFill = &fillRect;
    layout.plantProgress = &bar;
}

void AddBonusResult(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // Bonus levels: the coin pig and the result.
    eng::SceneObject& bonus = ScreenBuilder::Column(panel, "BonusGroup", 8.0f);
    layout.bonusGroup = &bonus;
    eng::Image& pig = ScreenBuilder::Coin(bonus, "BonusPig", 200.0f);
    layout.bonusPig = &pig.gameObject().AddComponent<eng::CanvasGroup>();
    // The result is a row of the window and not a child of the pig's column, which lets the two be
    // shown at different moments: the pig first, the result together with the coins.
    eng::SceneObject& result = ScreenBuilder::Row(panel, "BonusResult", 16.0f, 100.0f);
    result.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    layout.bonusNewFlowGroup = &result;
    // The order of these two children matters. ShowSoftRewardRoutine animates them by index and
    // delays child 0, the coins won, behind child 1, the maximum.
    eng::Text& got = ScreenBuilder::Text(result, "SoftReward", "+0", 72, true);
    ScreenBuilder::SetPreferredSize(got.gameObject(), {220.0f, 100.0f});
    eng::Text& max = ScreenBuilder::Text(result, "SoftMaximumReward", "0", 48, false);
    ScreenBuilder::SetPreferredSize(max.gameObject(), {200.0f, 100.0f});
    max.color = Look::kGrey;
    layout.softReward = &got;
    layout.softMaximumReward = &max;
}

void AddLevelCoins(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // The level's coins with a plus sign.
    eng::SceneObject& coins = ScreenBuilder::Row(panel, "RewardSoftGroup", 12.0f, 100.0f);
    coins.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    ScreenBuilder::Coin(coins, "Coin", 84.0f);
    eng::Text& amount = ScreenBuilder::Text(coins, "Amount", "+0", 72, true);
    ScreenBuilder::SetPreferredSize(amount.gameObject(), {260.0f, 100.0f});
    // The group component sits on the row itself, so switching it off removes coin and amount
    // together and frees their place in the window.
    auto& softGroup = coins.AddComponent<LevelCompleteSoftRewardGroup>();
    softGroup.labelAmount = &amount;
    layout.rewardSoftGroup = &softGroup;
}

LevelCompletedRoulette& AddRoulette(eng::SceneObject& panel, LevelCompleteLayout& layout, bool oldFlow)
{
    // The roulette: five cells and a marker sliding over them.
    eng::SceneObject& roulette = ScreenBuilder::Column(panel, "Roulette", 12.0f);
    eng::Image& cells = ScreenBuilder::Block(roulette, "Cells", {520.0f, 96.0f}, Look::kTrack);
    auto& cellRow = cells.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    cellRow.childAlignment = eng::TextAnchor::MiddleCenter;
    // The cells keep the widths given to them: five of 100 take 500 of the 520 available.
    cellRow.childControlWidth = false;
    cellRow.childControlHeight = false;
    auto& wheel = roulette.AddComponent<LevelCompletedRoulette>();
    const char* marks[5] = {"x2", "x3", "x5", "x3", "x2"};
    for (int i = 0; i < 5; ++i) {
        eng::Text& cell = ScreenBuilder::Text(cells.gameObject(), std::string("Cell") + std::to_string(i),
                                              marks[i], 44, true);
        ScreenBuilder::SetPreferredSize(cell.gameObject(), {100.0f, 96.0f});
        wheel.CellTexts[static_cast<std::size_t>(i)] = &cell;
    }
    eng::Image& marker = ScreenBuilder::Block(cells.gameObject(), "Marker", {16.0f, 120.0f}, Look::kBlue);
    // Keeps the marker from being laid out as a sixth cell, so that it can slide freely over the
    // row.
    marker.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
    auto& markerRect = eng::RectTransform::Ensure(marker.gameObject());
    // Two cell widths of 100, the distance from the middle cell's centre to the last one's.
    markerRect.anchoredPosition = {200.0f, 0.0f};
    wheel.Slider = &markerRect;
    eng::SceneObject& money = ScreenBuilder::Row(roulette, "Money", 12.0f, 90.0f);
    money.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    ScreenBuilder::Coin(money, "Coin", 64.0f);
    eng::Text& moneyText = ScreenBuilder::Text(money, "Amount", "0", 60, true);
    ScreenBuilder::SetPreferredSize(moneyText.gameObject(), {220.0f, 90.0f});
    // This text has several users: the roulette writes its amount into it,
    // ActivateSuccessfulButtons fills it when the roulette's buttons appear, and FlyCoins lets the
    // coins start from it while it is visible.
    layout.rouletteNormalRewardText = &moneyText;
    if (oldFlow) {
        // The old window's roulette amount is a localized number whose value is
        // the unmultiplied reward until the roulette writes its own.
        moneyText.gameObject().AddComponent<Core::I18n::LocalizedText>().Key =
            "winscreen_label_roulette_amount";
    }
    layout.normalRoulette = &wheel;
    // Returned because AddButtons still has to give the wheel the text that shows the current
    // multiplier.
    return wheel;
}

void AddButtons(eng::SceneObject& panel, LevelCompleteLayout& layout, LevelCompletedRoulette& wheel)
{
    // The buttons, in the order they stack.
    eng::SceneObject& buttons = ScreenBuilder::Column(panel, "Buttons", 20.0f);
    RewardedVideoButton& multiply =
        ScreenBuilder::RewardedButton(buttons, "MultiplyRewardButton", "winscreen_button_multiply");
    auto& multiplyWidget = multiply.gameObject().AddComponent<LevelCompleteMultiplyRewardButton>();
    multiplyWidget.button = &multiply;
    eng::Text& factor = ScreenBuilder::Text(multiply.gameObject(), "Factor", "X3", 48, true);
    factor.color = eng::Color::White();
    auto& factorRect = eng::RectTransform::Ensure(factor.gameObject());
    // Anchored to the middle of the right edge. With a centred pivot, a width of 120 at -72 covers
    // the strip from 12 to 132 units inside that edge.
    factorRect.anchorMin = factorRect.anchorMax = {1.0f, 0.5f};
    factorRect.sizeDelta = {120.0f, 80.0f};
    factorRect.anchoredPosition = {-72.0f, 0.0f};
    multiplyWidget.multiplierText = &factor;
    // The first text found is meant to be the button's own label, which exists before the factor
    // is added. Its right side is pulled in by 150, clear of the 132 that the factor reaches.
    eng::RectTransform::Ensure(multiply.gameObject().GetComponentInChildren<eng::Text>(true)->gameObject())
        .SetOffsetMax({-150.0f, 0.0f});
    layout.multiplyRewardButton = &multiplyWidget;
    RewardedVideoButton& rouletteButton =
        ScreenBuilder::RewardedButton(buttons, "RouletteMultiplyButton", "winscreen_button_multiply");
    eng::Text& rouletteFactor = ScreenBuilder::Text(rouletteButton.gameObject(), "Factor", "X5", 48, true);
    rouletteFactor.color = eng::Color::White();
    auto& rouletteFactorRect = eng::RectTransform::Ensure(rouletteFactor.gameObject());
    rouletteFactorRect.anchorMin = rouletteFactorRect.anchorMax = {1.0f, 0.5f};
    rouletteFactorRect.sizeDelta = {120.0f, 80.0f};
    rouletteFactorRect.anchoredPosition = {-72.0f, 0.0f};
    // The roulette gets its own factor text, apart from the plain multiply button's. X5 is just
    // the text it starts with.
    wheel.CurrentMultiplierText = &rouletteFactor;
    eng::RectTransform::Ensure(
        rouletteButton.gameObject().GetComponentInChildren<eng::Text>(true)->gameObject())
        .SetOffsetMax({-150.0f, 0.0f});
    layout.multiplyNormalRouletteButton = &rouletteButton;
    layout.playNextButton = &ScreenBuilder::Button(buttons, "NextButton", "winscreen_button_next");
    layout.claimPlantButton = &ScreenBuilder::Button(buttons, "ClaimPlantButton", "winscreen_button_claim");
    // The way on breathes while it is the one thing offered ("isLoad").
    ScreenBuilder::ReadyAnimator(layout.playNextButton->gameObject(), ScreenBuilder::kButtonReadyAnimator);
    ScreenBuilder::ReadyAnimator(layout.claimPlantButton->gameObject(), ScreenBuilder::kButtonReadyAnimator);
    eng::Button& skip = ScreenBuilder::Button(buttons, "RouletteSkipButton", "winscreen_button_no_thanks",
                                              ButtonStyle::Quiet, 640.0f, 110.0f);
    layout.skipNormalRouletteButton = &skip;
    // Kept because the label carries the unmultiplied reward, which ShowSoftRewardRoutine puts in
    // as its localized value.
    layout.rouleteSkipText = skip.gameObject().GetComponentInChildren<eng::Text>(true);
    // Restart and greenhouse share this row. LayoutInit switches it off so that it takes no room
    // until ScaleIn wakes it.
    eng::SceneObject& lower = ScreenBuilder::Row(buttons, "LowerRow", 24.0f, 140.0f);
    lower.GetComponent<eng::HorizontalLayoutGroup>()->childControlWidth = false;
    layout.greenhouseButton =
        &ScreenBuilder::IconButton(lower, "GreenhouseButton", "\u2302", ButtonStyle::Second);
    layout.restartButton = &ScreenBuilder::IconButton(lower, "RestartButton", "\u21BB", ButtonStyle::Second);
}

void AddPotPictures(eng::SceneObject& panel, LevelCompleteLayout& layout)
{
    // The finish pot's live pictures (background, then the plant) in one
    // rounded frame that stands on the window's top edge, overlapping it a
    // little; the window sits lower by half of what stands out, so the two
    // together keep the middle of the screen.
    const PotPictureFrame pictures = AddPotPictureFrame(
        panel, "PotPicture", {kPotPictureSize, kPotPictureSize}, {"BackTexture", "PlantTexture"});
    PlaceOnTopEdge(*pictures.frame);
    // The images come back in the order of the names passed above: background first, plant second.
    layout.backTexture = pictures.images[0];
    layout.plantTexture = pictures.images[1];
    // Moves the window down by (320 - 40) * 0.5 = 140. This is a change to the current position,
    // so Create has to set layout.window before it calls this function.
    layout.window->anchoredPosition.y -= (kPotPictureSize - kPotPictureOverlap) * 0.5f;
    UiBurst& grow = UiBurst::Create(panel, "GrowEffect", 12, Look::kMint, 220.0f);
    PlaceOnTopEdge(grow.gameObject());
    // PlaceOnTopEdge left the burst at -40. Adding 160 gives 120, which is the height of the
    // picture's middle above the window's edge.
    eng::RectTransform::Ensure(grow.gameObject()).anchoredPosition.y += kPotPictureSize * 0.5f;
    layout.growEffect = &grow;
}

void AddCoinCounter(eng::SceneObject& root, LevelCompleteLayout& layout)
{
    // The player's coins at the top right; the level's coins fly into them.
    eng::SceneObject& strip = ScreenBuilder::EdgeStrip(root, "CoinCounterStrip", true, 110.0f);
    // The spacer comes before the pill and takes up the free width, which pushes the pill to the
    // right end of the strip.
    ScreenBuilder::Spacer(strip);
    eng::Image& pill = ScreenBuilder::Block(strip, "CurrencyField", {300.0f, 96.0f}, Look::kPanel);
    pill.color.a = 1.0f;
    auto& pillRow = pill.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    pillRow.childAlignment = eng::TextAnchor::MiddleCenter;
    pillRow.childControlWidth = false;
    pillRow.childControlHeight = false;
    pillRow.spacing = 12.0f;
    eng::Image& counterCoin = ScreenBuilder::Coin(pill.gameObject(), "Coin", 72.0f);
    eng::Text& counterText = ScreenBuilder::Text(pill.gameObject(), "Amount", "0", 48, true);
    ScreenBuilder::SetPreferredSize(counterText.gameObject(), {180.0f, 90.0f});
    counterText.alignment = eng::TextAnchor::MiddleLeft;
    auto& counter = pill.gameObject().AddComponent<CoinCounter>();
    counter.amountText = &counterText;
    counter.icon = &eng::RectTransform::Ensure(counterCoin.gameObject());
    layout.currencyField = &counter;

    // A full-screen layer for the flying coins. Create adds it as the last child of the root, so
    // the coins are drawn over the window.
    eng::SceneObject& fly = eng::CreateUiObject(root.world(), "CurrencyFly", &root.transform());
    eng::RectTransform::Ensure(fly).StretchToParent();
    auto& flyAnimator = fly.AddComponent<CoinFlyAnimator>();
    // The fly animation needs the counter as its target.
    flyAnimator.counter = &counter;
    layout.currencyFlyAnimator = &flyAnimator;
}

}  // namespace

LevelCompleteLayout::LevelCompleteLayout() : BaseLayout("Game.MainMenu.LevelCompleteLayout") {}

// Only the base part is copied. The handles to the screen's parts start out empty, so a copy has
// nothing to show, and the warning points to Create instead.
LevelCompleteLayout::LevelCompleteLayout(const LevelCompleteLayout& other) : BaseLayout(other)
{
    eng::LogWarning("menu", "The level-complete screen is made by LevelCompleteLayout::Create, not copied");
}

LevelCompleteLayout::~LevelCompleteLayout() = default;

// Builds the whole screen for either flow. The order of the calls is also the order of the
// window's rows, so moving one changes the look. Some calls depend on earlier ones: the pot
// pictures need layout.window, the buttons need the wheel from AddRoulette, and the old window's
// background has to be the first child to lie behind the rows.
LevelCompleteLayout& LevelCompleteLayout::Create(eng::SceneObject& container, bool oldFlow)
{
    const std::string name(oldFlow ? LayoutNames::LEVEL_COMPLETE_LAYOUT_OLD
                                   : std::string_view("LevelCompleteLayout"));
    eng::SceneObject& root = ScreenBuilder::Screen(container, name);
    // Both branches give a reference to the base class, so the functions below fill either flow's
    // handles in the same way.
    LevelCompleteLayout& layout =
        oldFlow ? root.AddComponent<LevelCompleteLayoutOld>() : root.AddComponent<LevelCompleteLayout>();
    if (!oldFlow) {
        AddBackdrop(root, layout);
    }
    eng::SceneObject& panel = LevelEndPanel(root);
    layout.window = &eng::RectTransform::Ensure(panel);
    if (oldFlow) {
        AddWindowBackground(root, panel, layout);
    }
    const LevelEndTitle title = AddLevelEndTitle(panel, "winscreen_label_complete");
    layout._tittleCanvas = title.group;
    layout.levelText = title.levelText;
    AddStars(panel, layout);
    AddSoftPrize(panel, layout);
    AddPlantProgress(panel, layout);
    AddBonusResult(panel, layout);
    AddLevelCoins(panel, layout);
    LevelCompletedRoulette& wheel = AddRoulette(panel, layout, oldFlow);
    AddButtons(panel, layout, wheel);
    AddPotPictures(panel, layout);
    AddCoinCounter(root, layout);
    return layout;
}

// Binds the buttons and brings the parts into their hidden starting state. The routines started
// later only switch parts on, so anything left visible here would show before its turn.
void LevelCompleteLayout::LayoutInit()
{
    eng::Handle<LevelCompleteLayout> self = this;
    m_clicks.Bind(playNextButton, self, &LevelCompleteLayout::OnPlayNextButtonClick);
    m_clicks.Bind(claimPlantButton, self, &LevelCompleteLayout::OnClaimPlantClick);
    m_clicks.Bind(restartButton, self, &LevelCompleteLayout::OnRestartButtonClick);
    m_clicks.Bind(greenhouseButton, self, &LevelCompleteLayout::OnGreenhouseButtonClick);
    // Turning down the roulette is the same as pressing next, so both buttons share one handler.
    m_clicks.Bind(skipNormalRouletteButton, self, &LevelCompleteLayout::OnPlayNextButtonClick);
    // Escape goes on the way the screen offers at that moment: next, the plant, past the roulette.
    Core::Menu::OnBackKey(*this, {playNextButton, claimPlantButton, skipNormalRouletteButton});

    SetShown(playNextButton, false);
    SetShown(claimPlantButton, false);
    SetShown(restartButton, false);
    SetShown(greenhouseButton, false);
    if (eng::Button* restart = restartButton.Get()) {
        if (eng::Transform* row = restart->transform().parent()) {
            row->gameObject().SetActive(false);
        }
    }
    SetShown(multiplyNormalRouletteButton, false);
    SetShown(skipNormalRouletteButton, false);
    SetShown(normalRoulette, false);
    SetShown(bonusNewFlowGroup, false);
    SetShown(bonusGroup, false);
    HideFlowParts();
    // The stars are shrunk and not switched off. Width and height go to 0 while z stays at 1, and
    // the star routines scale them up from there.
    for (const auto& star : stars) {
        if (eng::RectTransform* s = star.Get()) {
            s->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
        }
    }
    // Read once here and used twice: for the multiply button's setup and for the payment in
    // OnMultiplyRewardClick. The factor on offer and the factor paid therefore agree.
    m_softRewardMultiplier = LumenoConfig::Current().levelCompleteFlow.levelCompleteSoftRewardMultiplier;
    if (LevelCompleteMultiplyRewardButton* multiply = multiplyRewardButton.Get()) {
        multiply->Setup(
            m_softRewardMultiplier,
            [self] {
                if (LevelCompleteLayout* layout = self.Get()) {
                    layout->OnMultiplyRewardClick();
                }
            },
            std::string(kMultiplyRewarded));
        multiply->gameObject().SetActive(false);
    }
    SetShown(rewardSoftGroup, false);
    if (CoinCounter* counter = currencyField.Get()) {
        counter->Init();
    }
    BaseLayout::LayoutInit();
}

// Clears the parts that the new flow fades in one after another. The coin count is also switched
// off; ShowStarsRoutine switches it on while it is still clear, and the first star's bounce makes
// it visible.
void LevelCompleteLayout::HideFlowParts()
{
    SetAlpha(_softPrizeParent, 0.0f);
    SetShown(_softPrizeParent, false);
    SetAlpha(_tittleCanvas, 0.0f);
    SetAlpha(_forwardGradient, 0.0f);
    SetAlpha(plantProgressGroup, 0.0f);
    if (GradientBackground* gradient = _gradient.Get()) {
        gradient->SetTransparent();
    }
}

// Picks the caption above the stars. A label without a LocalizedText component is left as it is.
void LevelCompleteLayout::CalculateLevelText(LevelType type)
{
    auto* localized = levelText ? levelText->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr;
    if (localized == nullptr) {
        return;
    }
    if (type == LevelType::Bonus) {
        localized->SetKey("gameplay_label_bonus_level");
        return;
    }
    localized->SetKey("gameplay_label_level");
    // The user level counts from 0, so index 0 reads as level 1. This has to run before the
    // collect routines raise the level, or the caption would name the next one.
    localized->SetVal1(std::to_string(LevelFlow::UserLevel() + 1));
}

// Entry point each time the screen opens. It gathers the level's type, stars and reward first and
// starts the show after that, because the routines read these members and do not ask again.
void LevelCompleteLayout::OnTransitionIn()
{
    LevelFlow::TrackLevelCompleted();
    const LumenoConfig& config = LumenoConfig::Current();
    m_currentLevelType = LevelFlow::CurrentLevelType();
    ReadFlowRules();
    const LevelFlowHooks& hooks = LevelFlowHooks::Current();
    // A won daily challenge or riddle is handed to its own screen when a hook for it is set.
    // Returning here means that no routine starts and no coins are paid by this layout. Without a
    // hook the level is treated like a normal one.
    if (m_currentLevelType == LevelType::DailyChallenge && hooks.showDailyChallengeWin) {
        hooks.showDailyChallengeWin();
        return;
    }
    if (m_currentLevelType == LevelType::Riddle && hooks.showRiddleWin) {
        hooks.showRiddleWin();
        return;
    }
    eng::Handle<LevelCompleteLayout> self = this;
    if (RewardedVideoButton* rouletteButton = multiplyNormalRouletteButton.Get()) {
        rouletteButton->SetRewardedListener(std::string(kRouletteRewarded), [self] {
            if (LevelCompleteLayout* layout = self.Get()) {
                layout->OnMultiplyNormalRouletteClicked();
            }
        });
    }
    CalculateLevelText(m_currentLevelType);
    m_rewardSoftForOneStar = config.coinsFor1Star;
    // This is the amount that will be paid. MultiplyRewardCollectAndChangeLevel later scales the
    // same member.
    m_rewardSoft = LevelEndRules::LevelSoftReward(config, m_currentLevelType, LevelFlow::StarsAmount(),
                                                  LevelFlow::BallsCollected());
    if (m_currentLevelType == LevelType::Bonus) {
        // Bonus levels show no progress towards a plant. The old flow's ShowLevelResult relies on
        // the bar being inactive to skip its animation.
        SetShown(plantProgressGroup, false);
    } else if (LevelCompletePlantProgress* bar = plantProgress.Get()) {
        bar->gameObject().SetActive(true);
        bar->InitForNormalLevels();
    }
    // Level type, reward and bar have to be ready by now, since the queue's callback starts the
    // routine that uses them.
    StartShowing();
    if (eng::CanvasGroup* group = layoutGroup()) {
        group->alpha = OpeningAlpha();
    }
    SetUpLivePictures();
}

// Stores whether a multiplier is offered for the level just played, before the user level is
// raised. IsRouletteOffered and the fade of the coin count use the stored answer. The rules are
// also logged as one JSON-like line.
void LevelCompleteLayout::ReadFlowRules()
{
    const LumenoConfig& config = LumenoConfig::Current();
    const auto& flow = config.levelCompleteFlow;
    m_shouldShowRoulette = LevelEndRules::IsMultiplierOffered(config, LevelFlow::UserLevel());
    eng::LogInfo(
        "menu",
        eng::Str("levelCompleteFlow {\"newFlow\":", flow.newFlow ? "true" : "false",
                 ",\"multiplierEnabled\":", flow.multiplierEnabled ? "true" : "false",
                 ",\"levelCompleteSoftRewardMultiplyButtonStartLevelIndex\":",
                 flow.levelCompleteSoftRewardMultiplyButtonStartLevelIndex,
                 ",\"levelCompleteSoftRewardMultiplyButtonLevelInterval\":",
                 flow.levelCompleteSoftRewardMultiplyButtonLevelInterval,
                 ",\"levelCompleteSoftRewardMultiplier\":", flow.levelCompleteSoftRewardMultiplier,
                 ",\"simpleMultiplierEnabled\":", flow.simpleMultiplierEnabled ? "true" : "false", "}"));
}

// Connects the cameras that film the plant and its background to the two images. A missing hook
// gives a null camera. The targets are released in ControllerDestroy and OnDestroy.
void LevelCompleteLayout::SetUpLivePictures()
{
    const LevelFlowHooks& hooks = LevelFlowHooks::Current();
    // One target per picture, made on the first opening and reused.
    m_plantPicture.Show(hooks.plantTextureCamera ? hooks.plantTextureCamera() : nullptr, plantTexture.Get());
    m_backPicture.Show(hooks.backTextureCamera ? hooks.backTextureCamera() : nullptr, backTexture.Get());
}

void LevelCompleteLayout::StartShowing()
{
    // Frees the latch from the last opening; otherwise the buttons would ignore the first press on
    // a reopened screen.
    m_way.Reset();
    PlaceWindow();
    eng::Handle<LevelCompleteLayout> self = this;
    // Other rewarded screens may come first. If one was shown, the result starts a second later,
    // and otherwise at once. The layout may be gone by the time the callback runs, hence the
    // handle.
    LevelFlow::ShowRewardedLayouts([self](bool shown) {
        if (LevelCompleteLayout* layout = self.Get()) {
            layout->OnQueueDone(shown ? 1.0f : 0.0f);
        }
    });
}

// A bonus level has no stars or plant bar to play, so it gets a routine of its own here.
void LevelCompleteLayout::OnQueueDone(float delaySeconds)
{
    if (m_currentLevelType == LevelType::Bonus) {
        StartRoutine(ActivateBonusLevelState(delaySeconds));
    } else {
        StartRoutine(ActivateSuccessfulButtons(delaySeconds));
    }
}

// Shifts the window by `up` and stretches its background downwards by `backgroundLower`. Both are
// amounts to add, not target positions. With 91 and 236 the window rises by 91, the background's
// lower edge drops by 236 relative to it, and the column's bottom padding shrinks by 236. Without
// a separate background only the shift takes place.
void LevelCompleteLayout::MoveWindow(float up, float backgroundLower)
{
    eng::RectTransform* w = window.Get();
    if (w == nullptr) {
        return;
    }
    w->anchoredPosition.y += up;
    eng::RectTransform* background = windowBackground.Get();
    if (background == nullptr) {
        return;
    }
    const glm::vec2 lowerLeft = background->offsetMin();
    background->SetOffsetMin({lowerLeft.x, lowerLeft.y - backgroundLower});
    // The window keeps the height of its rows without that strip: the rows
    // run on down into the background's lower part.
    if (auto* column = w->gameObject().GetComponent<eng::VerticalLayoutGroup>()) {
        column->padding.bottom -= backgroundLower;
    }
}

namespace {

// Gives an element's height even while it is hidden and the layout skips it. A negative preferred
// height means that none is set, and the current rect is used instead.
float PreferredHeightOf(eng::SceneObject& element)
{
    if (const auto* layout = element.GetComponent<eng::LayoutElement>();
        layout != nullptr && layout->preferredHeight >= 0.0f) {
        return layout->preferredHeight;
    }
    return eng::RectTransform::Ensure(element).rect().height;
}

}  // namespace

// Without coins the claim-plant, next and restart buttons keep their x and
// take the multiply button's y, and the window keeps its full height: the
// coin row's place stays free above the buttons and the multiply button's
// below them, so the first button shown stands where the multiply button
// stands on a level that pays. A bonus level has neither in its window (its
// result takes the coins' place and the way on has a place of its own), so
// nothing moves there.
void LevelCompleteLayout::MoveMainButtonsUp()
{
    // The padding below is added to what is there, so the flag makes sure it is added once.
    if (m_buttonsMovedUp || m_currentLevelType == LevelType::Bonus) {
        return;
    }
    m_buttonsMovedUp = true;
    eng::SceneObject* multiply = multiplyRewardButton ? &multiplyRewardButton->gameObject() : nullptr;
    eng::RectTransform* w = window.Get();
    if (multiply == nullptr || w == nullptr || multiply->transform().parent() == nullptr) {
        return;
    }
    auto* buttons = multiply->transform().parent()->gameObject().GetComponent<eng::VerticalLayoutGroup>();
    const auto* column = w->gameObject().GetComponent<eng::VerticalLayoutGroup>();
    if (buttons == nullptr || column == nullptr) {
        return;
    }
    if (LevelCompleteSoftRewardGroup* coins = rewardSoftGroup.Get();
        coins != nullptr && !coins->gameObject().activeSelf()) {
        // Reserves the hidden coin row's place above the buttons: its height plus the gap that the
        // column would put after it. A row 100 high adds 100 plus the spacing.
        buttons->padding.top += PreferredHeightOf(coins->gameObject()) + column->spacing;
    }
    if (!multiply->activeSelf()) {
        // The same for the hidden multiply button, this time below the others and with the button
        // column's own spacing.
        buttons->padding.bottom += PreferredHeightOf(*multiply) + buttons->spacing;
    }
}

// Uses the answer stored by ReadFlowRules, so a user level raised in the meantime cannot change
// it.
bool LevelCompleteLayout::IsRouletteOffered() const
{
    return m_shouldShowRoulette && LumenoConfig::Current().rouletteOnNormalLevels;
}

// Writes the bonus level's coins beside the cap and offers the next button. Both flows end a bonus
// level here: the new one from ActivateBonusLevelState, the old one through ShowOwnWayOn.
void LevelCompleteLayout::ShowBonusResult()
{
    if (eng::Text* text = softReward.Get()) {
        text->text = "+" + std::to_string(LevelEndRules::RoundHalfEven(m_rewardSoft));
    }
    if (eng::Text* text = softMaximumReward.Get()) {
        // The configured cap: the most a bonus level can pay.
        text->text = "/ " + std::to_string(LumenoConfig::Current().bonusLevelsMaxCoins);
    }
    // The bonus result row already shows the amount, so the normal coin row stays hidden.
    SetShown(rewardSoftGroup, false);
    ScaleIn(playNextButton);
    ButtonReadyLook::SetIsLoad(ObjectOf(playNextButton), true);
}

// Main sequence of a normal level: result, then coins, then the buttons. The buttons depend on
// what the coin step did, so they are chosen only after it has been awaited.
eng::Routine LevelCompleteLayout::ActivateSuccessfulButtons(float delaySeconds)
{
    // Read before the first wait. The next button can be pressed while this routine is still
    // running, and that press raises the user level.
    const bool replayActive =
        LevelEndRules::IsRestartAllowedOnComplete(LevelFlow::UserLevel(), LevelFlow::StarsAmount());
    co_await ShowLevelResult(delaySeconds);
    // With no coins to show, the coin step is skipped and the buttons are shifted to take up its
    // place.
    if (m_rewardSoft > 0.0) {
        if (LevelCompleteSoftRewardGroup* group = rewardSoftGroup.Get()) {
            group->SetActive(true);
            group->SetText(m_rewardSoft);
        }
        co_await ShowSoftRewardRoutine();
    } else {
        MoveMainButtonsUp();
    }
    // The way on invites ("isLoad") unless the multiply button is offered beside it.
    const bool multiplyShown = multiplyRewardButton && multiplyRewardButton->gameObject().activeSelf();
    // The flow is asked first. Only when it has nothing of its own are the roulette's buttons or
    // the plain next button shown.
    if (ShowOwnWayOn(multiplyShown)) {
        // The flow showed its own way on.
    } else if (!m_rouletteShown) {
        ScaleIn(playNextButton);
        ButtonReadyLook::SetIsLoad(ObjectOf(playNextButton), !multiplyShown);
        // Restart follows the next button after 0.4 s, so the way on is seen first.
        co_await eng::WaitSeconds(0.4f);
        if (replayActive) {
            ScaleIn(restartButton);
        }
    } else {
        ScaleIn(multiplyNormalRouletteButton);
        ScaleIn(skipNormalRouletteButton);
        if (eng::Text* money = rouletteNormalRewardText.Get()) {
            // Shows the stars' share of the reward: at 10 coins a star, three stars give 30.
            money->text = std::to_string(
                LevelEndRules::RoundHalfEven(m_rewardSoftForOneStar * LevelFlow::StarsAmount()));
        }
        if (RestartBesideRoulette() && replayActive) {
            ScaleIn(restartButton);
        }
    }
    ShowGreenhouseWay();
}

// The base flow has no way on of its own. Returning false makes ActivateSuccessfulButtons show the
// usual buttons.
bool LevelCompleteLayout::ShowOwnWayOn(bool)
{
    return false;
}

// Plays the level's result: backdrop, plant bar, flower, title, then the stars. Without a start
// delay the waits before the stars add up to 0.5 + kFillSeconds + 0.5 + 0.1 + 0.5 s, and a bar
// that becomes full adds 1.4 s. The flower's callbacks may be empty, so each is checked before it
// is called.
eng::Routine LevelCompleteLayout::ShowLevelResult(float delaySeconds)
{
    // The background sweeps in over 0.7 s.
    if (GradientBackground* gradient = _gradient.Get()) {
        eng::Handle<GradientBackground> g = gradient;
        // The tween is not awaited, so the sweep overlaps the steps that follow.
        eng::TweenManager::Main()
            .To([] { return 0.0f; },
                [g](float x) {
                    if (g) {
                        g->SetSweep(x);
                    }
                },
                1.0f, 0.7f)
            .SetEase(eng::Ease::Linear)
            .SetLink(gradient->gameObject().Id());
    }
    FadeGroupTo(_forwardGradient, 1.0f, 0.3f);
    FinishFlowerView flower = LevelFlow::FinishFlower();
    if (flower.setRotationAnimation) {
        // The rotation pauses for the squash and the move and is switched on again near the end.
        flower.setRotationAnimation(false);
    }
    if (delaySeconds > 0.0f) {
        co_await eng::WaitSeconds(delaySeconds);
    }
    FadeGroupTo(plantProgressGroup, 1.0f, 0.5f);
    co_await eng::WaitSeconds(0.5f);
    SetShown(bonusGroup, false);
    // The flower squashes and rises while the bar fills, then bounces back.
    eng::Handle<eng::SceneObject> flowerObject =
        flower.flower != nullptr ? &flower.flower->gameObject() : nullptr;
    // A fifth of the pot's depth: a bottom at -2 gives a rise of 0.4. The value is kept because
    // the way back has to undo the same amount.
    const float potOffset = std::abs(flower.potBottomLocalY) * 0.2f;
    if (flower.flower != nullptr) {
        ScaleTo(*flower.flower, {0.8f, 1.2f, 0.8f}, 1.0f, eng::Ease::OutCubic);
        MoveBy(*flower.flower, {0.0f, potOffset, 0.0f}, 1.0f, eng::Ease::OutCubic);
    }
    if (UiBurst* effect = progressEffect.Get()) {
        effect->Play();
    }
    // Ten rising ticks while the bar fills.
    for (int k = 0; k < 10; ++k) {
        // The pitch climbs by 0.1 from 0.8 to 1.6 over the first nine ticks, and the last jumps to
        // 2.1 to mark the end.
        const float pitch = k == 9 ? 2.1f : 0.8f + 0.1f * static_cast<float>(k);
        // An empty tween serves as a timer: the sound plays when it completes, 0.1 s after the one
        // before. The added 0.0001 keeps the first one from having no length. The link ends
        // pending ticks together with the screen.
        eng::TweenManager::Main()
            .To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f * static_cast<float>(k) + 0.0001f)
            .OnComplete([pitch] { MenuSounds::PlantProgress(pitch); })
            .SetLink(Id());
    }
    if (LevelCompletePlantProgress* bar = plantProgress.Get()) {
        bar->AnimateProgress();
    }
    co_await eng::WaitSeconds(LevelCompletePlantProgress::kFillSeconds);
    if (UiBurst* effect = progressEffect.Get()) {
        effect->Stop();
    }
    // Seconds have passed since the flower was looked up, so it is reached through the handle
    // again. The scale goes back to 1 and the move takes off the offset added before.
    if (eng::SceneObject* f = flowerObject.Get()) {
        ScaleTo(f->transform(), glm::vec3(1.0f), 0.5f, eng::Ease::OutBounce);
        MoveBy(f->transform(), {0.0f, -potOffset, 0.0f}, 0.5f, eng::Ease::OutBounce);
    }
    co_await eng::WaitSeconds(0.5f);
    // A value of 1 or more means that the bar is full and the plant grows. The 1.4 s give the
    // growth and its burst time before the title appears.
    if (LevelFlow::PlantProgressAfter() >= 1.0f) {
        if (flower.setRotationAnimation && flowerObject) {
            flower.setRotationAnimation(true);
        }
        if (flower.growFlower && flowerObject) {
            flower.growFlower(0.0f);
        }
        if (UiBurst* effect = growEffect.Get()) {
            effect->Play();
        }
        co_await eng::WaitSeconds(1.4f);
    }
    co_await eng::WaitSeconds(0.1f);
    if (flowerObject) {
        if (flower.setRotationAnimation) {
            flower.setRotationAnimation(true);
        }
        if (flower.playIdleAnimation) {
            flower.playIdleAnimation();
        }
    }
    FadeGroupTo(_tittleCanvas, 1.0f, 0.5f);
    co_await eng::WaitSeconds(0.5f);
    // Awaited, so the caller goes on to the coins only after the stars have landed.
    co_await ShowStarsRoutine();
}

// The bonus level's sequence: title, coin pig, coins, result. The stars' row is switched off
// before the pig appears, so the two do not take up room together.
eng::Routine LevelCompleteLayout::ActivateBonusLevelState(float delaySeconds)
{
    if (delaySeconds > 0.0f) {
        co_await eng::WaitSeconds(delaySeconds);
    }
    FadeGroupTo(_tittleCanvas, 1.0f, 0.5f);
    co_await eng::WaitSeconds(0.5f);
    SetShown(starsParent, false);
    co_await eng::WaitSecondsRealtime(0.2f);
    SetShown(bonusGroup, true);
    // Set to clear after the group is switched on, so that the fade starts from nothing on a
    // reopened screen too.
    SetAlpha(bonusPig, 0.0f);
    FadeGroupTo(bonusPig, 1.0f, 0.7f);
    co_await eng::WaitSecondsRealtime(0.2f);
    if (m_rewardSoft > 0.0) {
        if (LevelCompleteSoftRewardGroup* group = rewardSoftGroup.Get()) {
            group->SetActive(true);
            group->SetText(m_rewardSoft);
        }
        co_await ShowSoftRewardRoutine();
    } else {
        MoveMainButtonsUp();
    }
    ShowBonusResult();
}

// Starts all the stars at once with staggered delays and waits for the whole group, then sends the
// coin count away. With no stars the count stays clear, because only a star's bounce fades it in.
eng::Routine LevelCompleteLayout::ShowStarsRoutine()
{
    const int count = std::clamp(LevelFlow::StarsAmount(), 0, 3);
    SetShown(_softPrizeParent, true);
    if (eng::Text* prize = _softPrize.Get()) {
        prize->text = std::to_string(LevelEndRules::RoundHalfEven(m_rewardSoftForOneStar));
    }
    co_await eng::WaitSeconds(0.5f);
    for (int i = 0; i < count; ++i) {
        FlyStar(i);
        // The count reacts at 0.3, 0.6 and 0.9 s, each time 0.1 s before its star lands at 0.4,
        // 0.7 and 1.0 s.
        BounceSoftPrizeText(0.3f * static_cast<float>(i) + 0.3f);
    }
    // Three stars give 0.3 * 2 + 1.5 = 2.1 s. One star gives 1.5 s, and max() keeps the wait at
    // 1.5 s for none.
    co_await eng::WaitSeconds(0.3f * static_cast<float>(std::max(0, count - 1)) + 1.5f);
    // With a multiplier offered the count sinks 50 units as it fades out;
    // otherwise it moves down onto the coin label's place (below the plant
    // bar) as the label takes over. Either way it is switched off when its
    // fade ends.
    if (eng::Handle<eng::CanvasGroup> prize = _softPrizeParent) {
        if (m_shouldShowRoulette) {
            OffsetFromLayoutTo(prize->gameObject(), {0.0f, -kSoftPrizeSink}, 0.5f);
        } else if (eng::CanvasGroup* bar = plantProgressGroup.Get();
                   bar != nullptr && bar->gameObject().activeInHierarchy()) {
            const auto* column =
                window ? window->gameObject().GetComponent<eng::VerticalLayoutGroup>() : nullptr;
            // One row further down: the height of the plant bar plus the gap between the rows. If
            // the bar is hidden, the count fades where it stands.
            const float down = eng::RectTransform::Ensure(bar->gameObject()).rect().height +
                               (column != nullptr ? column->spacing : 0.0f);
            OffsetFromLayoutTo(prize->gameObject(), {0.0f, -down}, 0.3f);
        }
        FadeGroupTo(prize, 0.0f, m_shouldShowRoulette ? 0.5f : 0.3f).OnComplete([prize] {
            SetShown(prize, false);
        });
    }
    // Matches the shorter fade. With a multiplier on offer the fade takes 0.5 s and is still
    // running as the next step begins.
    co_await eng::WaitSeconds(0.3f);
}

// Flies one star into its slot along a curve and reacts when it lands. The scale and the flight
// share the same delay and the same 0.4 s, so the star reaches full size as it arrives.
void LevelCompleteLayout::FlyStar(int index)
{
    eng::RectTransform* star = stars[static_cast<std::size_t>(index)].Get();
    if (star == nullptr) {
        return;
    }
    const float delay = 0.3f * static_cast<float>(index);
    eng::Handle<eng::RectTransform> h = star;
    // The star rests at its slot (offset 0); it comes in from below left
    // along the curve while it grows.
    const glm::vec2 target{0.0f, 0.0f};
    const glm::vec2 start = StarPath::Start(target);
    const glm::vec2 middle = StarPath::Middle(start, target);
    // Shrunk and placed at the start before it is switched on, so nothing shows in the slot while
    // the delay runs.
    star->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    star->anchoredPosition = start;
    star->gameObject().SetActive(true);
    ScaleTo(star->transform(), {1.0f, 1.0f, 1.0f}, 0.4f, eng::Ease::OutBack).SetDelay(delay);
    eng::Handle<LevelCompleteLayout> self = this;
    // A running total and not this star's share: at 10 coins a star, index 2 gives 30. Each
    // landing can then simply overwrite the text.
    const double amount = (index + 1) * m_rewardSoftForOneStar;
    eng::TweenManager::Main()
        .To([] { return 0.0f; },
            [h, start, middle, target](float t) {
                if (h) {
                    h->anchoredPosition = StarPath::At(start, middle, target, t);
                }
            },
            1.0f, 0.4f)
        .SetDelay(delay)
        .SetEase(eng::Ease::InSine)
        .OnStart([index] { MenuSounds::Star(index); })
        .OnComplete([self, h, index, amount] {
            // The star and the layout are held by separate handles, because either may be gone
            // when the flight ends.
            LevelCompleteLayout* layout = self.Get();
            if (layout == nullptr) {
                return;
            }
            if (UiBurst* burst = layout->starFillEffect[static_cast<std::size_t>(index)].Get()) {
                burst->Play();
            }
            if (eng::RectTransform* s = h.Get()) {
                if (eng::Transform* slot = s->transform().parent()) {
                    eng::Handle<eng::SceneObject> slotObject = &slot->gameObject();
                    // The slot swells to 1.2 and returns, 0.1 s each way, and takes the star
                    // inside it along.
                    ScaleTo(*slot, {1.2f, 1.2f, 1.0f}, 0.1f, eng::Ease::OutCubic).OnComplete([slotObject] {
                        if (slotObject) {
                            ScaleTo(slotObject->transform(), {1.0f, 1.0f, 1.0f}, 0.1f, eng::Ease::OutCubic);
                        }
                    });
                }
            }
            MenuSounds::Pop();
            if (eng::Text* prize = layout->_softPrize.Get()) {
                prize->text = std::to_string(LevelEndRules::RoundHalfEven(amount));
            }
        })
        .SetLink(star->gameObject().Id());
}

// After `delay`, makes the coin count visible and gives it a short swell to 1.3. The first call
// fades it in; the fades of later stars have the same target of 1.
void LevelCompleteLayout::BounceSoftPrizeText(float delay)
{
    eng::CanvasGroup* prize = _softPrizeParent.Get();
    if (prize == nullptr) {
        return;
    }
    eng::Handle<eng::CanvasGroup> h = prize;
    // Moves nothing; it only waits out the delay. Linked to the count, it is dropped if the count
    // is destroyed.
    eng::TweenManager::Main()
        .To([] { return 0.0f; }, [](float) {}, 1.0f, delay)
        .SetLink(prize->gameObject().Id())
        .OnComplete([h] {
            eng::CanvasGroup* group = h.Get();
            if (group == nullptr) {
                return;
            }
            FadeGroupTo(h, 1.0f, 0.5f);
            eng::Handle<eng::SceneObject> object = &group->gameObject();
            ScaleTo(group->transform(), {1.3f, 1.3f, 1.0f}, 0.2f, eng::Ease::OutBack).OnComplete([object] {
                if (object) {
                    ScaleTo(object->transform(), {1.0f, 1.0f, 1.0f}, 0.3f, eng::Ease::OutBack);
                }
            });
        });
}

// Shows the coins in the form that fits the level: the bonus result, the roulette, or the plain
// coin row with or without the multiply button. At most one of the first three branches runs, and
// bonus is tested first, so a bonus level never gets the roulette.
eng::Routine LevelCompleteLayout::ShowSoftRewardRoutine()
{
    const auto& config = LumenoConfig::Current();
    const bool bonus = m_currentLevelType == LevelType::Bonus;
    const bool offered = IsMultiplierOffered();
    if (bonus) {
        SetShown(bonusNewFlowGroup, true);
        if (eng::SceneObject* result = bonusNewFlowGroup.Get()) {
            // Its first two children pop in, the coins 0.3 s after the maximum starts.
            const auto& children = result->transform().children();
            // Bounded by the real number of children, so a shorter row is not read past its end.
            for (std::size_t i = 0; i < std::min<std::size_t>(2, children.size()); ++i) {
                eng::RectTransform& child = eng::RectTransform::Ensure(children[i]->gameObject());
                // Shrunk right away, since the animation of the first child starts 0.3 s later and
                // it would show at full size until then.
                child.transform().SetLocalScale({0.0f, 0.0f, 1.0f});
                AnimationBuilder::CreateScaleAnimation(child, true).SetDelay(i == 0 ? 0.3f : 0.0f);
            }
        }
        if (eng::Text* text = softReward.Get()) {
            text->text = "+" + std::to_string(LevelEndRules::RoundHalfEven(m_rewardSoft));
        }
        if (eng::Text* text = softMaximumReward.Get()) {
            text->text = "/ " + std::to_string(config.bonusLevelsMaxCoins);
        }
        SetShown(rewardSoftGroup, false);
    } else if (offered && IsRouletteOffered()) {
        // Later steps depend on this flag: the plain coin row stays hidden below, and
        // ActivateSuccessfulButtons shows the roulette's buttons instead of next.
        m_rouletteShown = true;
        if (LevelCompletedRoulette* roulette = normalRoulette.Get()) {
            // The roulette gets its text and the base reward before it appears, because it works
            // out the amounts it displays from them.
            roulette->CurrentMoneyText = rouletteNormalRewardText;
            roulette->CurrentUnmultipliedReward =
                static_cast<int>(LevelEndRules::RoundHalfEven(m_rewardSoft));
            roulette->Appear();
        }
        // Only the old window's amount is a localized number.
        if (eng::Text* money = rouletteNormalRewardText.Get()) {
            if (auto* localized = money->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetVal1(std::to_string(LevelEndRules::RoundHalfEven(m_rewardSoft)));
            }
        }
        if (eng::Text* skip = rouleteSkipText.Get()) {
            if (auto* localized = skip->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
                localized->SetVal1(std::to_string(LevelEndRules::RoundHalfEven(m_rewardSoft)));
            }
        }
        // The roulette has an amount of its own, and a second one would repeat the reward.
        SetShown(rewardSoftGroup, false);
    } else if (offered && config.levelCompleteFlow.simpleMultiplierEnabled) {
        if (LevelCompleteMultiplyRewardButton* multiply = multiplyRewardButton.Get()) {
            ScaleIn(eng::Handle<LevelCompleteMultiplyRewardButton>(multiply));
        }
    }
    if (!bonus && !m_rouletteShown) {
        ScaleIn(rewardSoftGroup);
    }
    // With a multiplier on offer, the configured delay holds back the buttons that would pass it
    // up. Otherwise 0.6 s are enough for the coin row to pop in.
    co_await eng::WaitSeconds(offered ? config.nextAppearDelay : 0.6f);
}

// Hides the ways on except the one pressed; with null, all five go. The roulette's own skip and
// multiply buttons are not in this list.
void LevelCompleteLayout::HideButtons(eng::SceneObject* pressed)
{
    std::array<eng::SceneObject*, 5> buttons{
        ObjectOf(playNextButton), ObjectOf(claimPlantButton), ObjectOf(restartButton),
        ObjectOf(greenhouseButton), multiplyRewardButton ? &multiplyRewardButton->gameObject() : nullptr};
    for (eng::SceneObject* button : buttons) {
        // The null test comes first, so that a missing button is not taken for the pressed one
        // when `pressed` is null too. HideButton then ignores it.
        if (button == nullptr || button != pressed) {
            HideButton(button);
            continue;
        }
        // The pressed one stays and gives its press (0.95 and back) as the
        // screen goes on; its breath settles.
        ButtonReadyLook::SetIsLoad(button, false);
    }
}

// The way on behind next, skip and the roulette. It is kept apart from Continuation because the
// old flow leads somewhere else from these buttons.
std::function<void()> LevelCompleteLayout::WayOn()
{
    return Continuation();
}

std::function<void()> LevelCompleteLayout::Continuation()
{
    eng::Handle<LevelCompleteLayout> self = this;
    // Decided now and captured by value. By the time the callback runs, the level has been raised
    // and the question could get a different answer.
    const bool toGreenhouse = LevelFlow::PlantUnlocking();
    return [self, toGreenhouse] {
        if (LevelCompleteLayout* layout = self.Get()) {
            if (toGreenhouse) {
                layout->FlowerClick();
            } else {
                layout->NavigateToNextLevel();
            }
        }
    };
}

// Does nothing until CollectRewardAndChangeLevel has stored a way on.
void LevelCompleteLayout::RunContinuation()
{
    if (m_continuation) {
        (*m_continuation)();
    }
}

// Handles both next and the roulette's skip. The first press takes the latch, hides the buttons
// and starts collecting; a later one does nothing except in the case described below.
void LevelCompleteLayout::OnPlayNextButtonClick()
{
    if (m_way.chosen()) {
        // A press once the coins are in may only start a way on that has not
        // started yet (its first run was handed to a cup that never ended).
        if (m_isSoftCollected && m_continuation && !m_continuation->fired()) {
            RunContinuation();
        }
        return;
    }
    m_way.TryChoose();
    HideButtons(ObjectOf(playNextButton));
    StartRoutine(CollectRewardAndChangeLevel(WayOn(), true));
    MenuSounds::Click();
    // Skipping leaves the roulette on screen, so its marker is stopped while the coins fly.
    if (LevelCompletedRoulette* roulette = normalRoulette.Get()) {
        roulette->StopRoulette();
    }
}

// Pays like next but leads to the greenhouse, where the new plant stands. TryChoose tests and
// takes the latch in one step, so a double press pays once.
void LevelCompleteLayout::OnClaimPlantClick()
{
    if (!m_way.TryChoose()) {
        return;
    }
    HideButtons(ObjectOf(claimPlantButton));
    MenuSounds::Click();
    eng::Handle<LevelCompleteLayout> self = this;
    StartRoutine(CollectRewardAndChangeLevel(
        [self] {
            if (LevelCompleteLayout* layout = self.Get()) {
                layout->FlowerClick();
            }
        },
        true));
}

void LevelCompleteLayout::OnGreenhouseButtonClick()
{
    if (!m_way.TryChoose()) {
        return;
    }
    HideButtons(ObjectOf(greenhouseButton));
    eng::Handle<LevelCompleteLayout> self = this;
    // The level counts as done and the coins are paid before the player leaves for the greenhouse.
    StartRoutine(CollectRewardAndChangeLevel(
        [self] {
            if (LevelCompleteLayout* layout = self.Get()) {
                layout->GreenhouseTransition();
            }
        },
        true));
    MenuSounds::Click();
}

// Replays the level. CollectRewardAndChangeLevel is not called, so the level is not raised and no
// coins are added.
void LevelCompleteLayout::OnRestartButtonClick()
{
    if (!m_way.TryChoose()) {
        return;
    }
    HideButtons(ObjectOf(restartButton));
    // A replay pays nothing: the level's coins on offer go with the offer.
    eng::SceneObject* rouletteButton =
        multiplyNormalRouletteButton ? &multiplyNormalRouletteButton->gameObject() : nullptr;
    for (eng::SceneObject* offer : {rewardSoftGroup ? &rewardSoftGroup->gameObject() : nullptr,
                                    normalRoulette ? &normalRoulette->gameObject() : nullptr,
                                    ObjectOf(skipNormalRouletteButton), rouletteButton}) {
        HideButton(offer);
    }
    if (!LevelFlow::IsDisableAds()) {
        // The ad gets no callback: the replay is sent by the fade below and does not wait for the
        // ad to report back.
        LevelFlow::ShowInterstitial(kRestartInterstitial, nullptr);
    }
    FadeThen([] { LevelFlow::SendReplayLevel(); });
    MenuSounds::Click();
}

// Offers a video for a fixed multiple of the reward. The latch is only looked at here and is taken
// inside the reward callback, so a video without a reward leaves the other buttons working.
void LevelCompleteLayout::OnMultiplyRewardClick()
{
    if (m_way.chosen()) {
        return;
    }
    eng::Handle<LevelCompleteLayout> self = this;
    if (LevelCompleteMultiplyRewardButton* multiply = multiplyRewardButton.Get()) {
        multiply->ShowRewarded([self] {
            LevelCompleteLayout* layout = self.Get();
            // Another way on may have been chosen while the video ran. TryChoose then fails and
            // the reward is not paid a second time.
            if (layout == nullptr || !layout->m_way.TryChoose()) {
                return;
            }
            eng::SceneObject* pressed =
                layout->multiplyRewardButton ? &layout->multiplyRewardButton->gameObject() : nullptr;
            layout->HideButtons(pressed);
            // Uses Continuation and not WayOn, so a plant that is unlocking leads to the
            // greenhouse in the old flow as well.
            layout->StartRoutine(layout->MultiplyRewardCollectAndChangeLevel(
                layout->Continuation(), static_cast<float>(layout->m_softRewardMultiplier)));
        });
    }
    MenuSounds::Click();
}

void LevelCompleteLayout::OnMultiplyNormalRouletteClicked()
{
    if (m_way.chosen()) {
        return;
    }
    // Stopped before the video starts, so that the multiplier read in the callback is the one the
    // player stopped at.
    if (LevelCompletedRoulette* roulette = normalRoulette.Get()) {
        roulette->StopRoulette();
    }
    eng::Handle<LevelCompleteLayout> self = this;
    if (RewardedVideoButton* button = multiplyNormalRouletteButton.Get()) {
        button->ShowRewarded([self] {
            LevelCompleteLayout* layout = self.Get();
            if (layout == nullptr || !layout->m_way.TryChoose()) {
                return;
            }
            layout->HideButtons();
            // A factor of 1 leaves the reward as it is if the roulette is gone.
            const float multiplier =
                layout->normalRoulette ? layout->normalRoulette->CurrentMultiplier() : 1.0f;
            layout->StartRoutine(layout->MultiplyRewardCollectAndChangeLevel(layout->WayOn(), multiplier));
        });
    }
    MenuSounds::Click();
}

// Pays the reward, flies the coins and then moves on. `changeData` is false when the caller has
// already raised the level and added the coins; only the animation and the way on are left then.
eng::Routine LevelCompleteLayout::CollectRewardAndChangeLevel(std::function<void()> onComplete,
                                                              bool changeData)
{
    // Kept in a member so that a later press on next can still start the way on if the leaderboard
    // cup never hands back control.
    m_continuation = std::make_shared<OneShot>(std::move(onComplete));
    if (changeData) {
        LevelFlow::IncrementCurrentAndUserLevel(true);
    }
    if (m_rewardSoft > 0.0) {
        MenuSounds::WinCoins();
        if (changeData) {
            if (Data::DataModule* data = Core::Modules::DataModule()) {
                // The coins are added before they fly, so the player has them even if the screen
                // closes during the animation.
                data->PlayerData().AddSoftCurrency(m_rewardSoft,
                                                   Analytics::SoftIncomeType::INCOME_LEVEL_COMPLETE);
            }
        }
        // FlyCoins starts the animation and returns its length, so the way on starts after the
        // coins have arrived.
        co_await eng::WaitSeconds(FlyCoins());
    }
    // A weak reference, because the cup may hold the callback for long. Once the layout drops its
    // continuation, a late call does nothing.
    std::weak_ptr<OneShot> continuation = m_continuation;
    auto run = [continuation] {
        if (auto c = continuation.lock()) {
            (*c)();
        }
    };
    // The cup hook is set only while the leaderboard is on and a competition runs.
    if (m_currentLevelType != LevelType::Bonus) {
        LevelFlow::RunAfterLeaderboardCup(run);
    } else {
        run();
    }
    if (!MarksCoinsCollected()) {
        co_return;
    }
    co_await eng::WaitSeconds(1.0f);
    // From now on a repeated press on next may run a continuation that has not fired. The second
    // of waiting gives the normal way on time to start first.
    m_isSoftCollected = true;
}

// Collects a multiplied reward. The level and the coins are settled here, and the rest is left to
// CollectRewardAndChangeLevel.
eng::Routine LevelCompleteLayout::MultiplyRewardCollectAndChangeLevel(std::function<void()> onComplete,
                                                                      float multiplier)
{
    // Multiplies the member itself, so a reward of 30 at a factor of 3 becomes 90. The text, the
    // payment and the check before the coins fly all use the new total, and it is paid as one sum.
    m_rewardSoft *= multiplier;
    if (LevelCompleteSoftRewardGroup* group = rewardSoftGroup.Get()) {
        group->SetActive(true);
        group->SetTextWithAnimation(m_rewardSoft, 2.0f);
    }
    LevelFlow::IncrementCurrentAndUserLevel(true);
    if (Data::DataModule* data = Core::Modules::DataModule()) {
        data->PlayerData().AddSoftCurrency(m_rewardSoft, Analytics::SoftIncomeType::INCOME_LEVEL_COMPLETE);
    }
    // Gives the number time to count up before the coins leave it.
    co_await eng::WaitSeconds(MultipliedCountSeconds());
    // Passing false keeps the coins from being added and the level from being raised a second
    // time.
    co_await CollectRewardAndChangeLevel(std::move(onComplete), false);
}

// Starts the coins from the amount the player is looking at: the roulette's if it is visible,
// otherwise the coin row. Returns how long the flight takes.
float LevelCompleteLayout::FlyCoins()
{
    CoinFlyAnimator* fly = currencyFlyAnimator.Get();
    const eng::RectTransform* origin = nullptr;
    if (eng::Text* money = rouletteNormalRewardText.Get();
        money != nullptr && money->gameObject().activeInHierarchy()) {
        origin = &eng::RectTransform::Ensure(money->gameObject());
    } else if (LevelCompleteSoftRewardGroup* group = rewardSoftGroup.Get()) {
        origin = &eng::RectTransform::Ensure(group->gameObject());
    }
    if (fly == nullptr || origin == nullptr) {
        // Nothing flies without an animator or a starting point, but the usual duration is
        // returned, so the caller keeps the same pace.
        return CoinFlyAnimator::Duration(kFlyCoins, kFlySpread, kFlySeconds, kFlyBetween);
    }
    return fly->AnimateCurrencyFly(*origin, kFlyCoins, kFlySpread, kFlySeconds, kFlyBetween);
}

// Fade, then ad, then next level. Each step starts from the callback of the one before, so the
// level is not changed while the screen is still visible.
void LevelCompleteLayout::NavigateToNextLevel()
{
    FadeThen([] { LevelFlow::ShowInterstitial(kNextInterstitial, [] { LevelFlow::SendPlayNextLevel(); }); });
}

// Leads to the greenhouse after an ad, without the fade that GreenhouseTransition puts in front.
void LevelCompleteLayout::FlowerClick()
{
    LevelFlow::ShowInterstitial(kHomeInterstitial, [] { EnterGreenhouse(); });
}

void LevelCompleteLayout::GreenhouseTransition()
{
    FadeThen([] {
        LevelFlow::ShowInterstitial(kHomeInterstitial, [] {
            // Tracked in the ad's callback, just before the state changes.
            LevelFlow::TrackLevelToHome();
            EnterGreenhouse();
        });
    });
}

void LevelCompleteLayout::ControllerDestroy()
{
    // Unbinds the clicks while the layout still exists.
    m_clicks.UnbindAll();
    m_plantPicture.Release();
    m_backPicture.Release();
    BaseLayout::ControllerDestroy();
}

// The pictures are released in both teardown calls, so the two may come in either order and
// Release has to cope with being called twice.
void LevelCompleteLayout::OnDestroy()
{
    m_plantPicture.Release();
    m_backPicture.Release();
}

void LevelCompleteLayout::RemapReferences(const eng::ReferenceMap& map)
{
    BaseLayout::RemapReferences(map);
}

// --- The old flow ------------------------------------------------------------

void LevelCompleteLayoutOld::HideFlowParts()
{
    // The old flow has no sweep and no separate fades, so title and bar keep their alpha. The
    // flying coin count is not used: its ShowStarsRoutine never switches it on.
    SetShown(_softPrizeParent, false);
}

// Makes room before anything is shown. The roulette needs a taller window, so it rises by 91 and
// its background reaches 236 lower. A bonus level moves down by 94 and gains 64 below. Any other
// level keeps the place it was built in.
void LevelCompleteLayoutOld::PlaceWindow()
{
    const auto& config = LumenoConfig::Current();
    // The same conditions as in IsRouletteOffered, with the bonus level left out because it has no
    // roulette.
    const bool roulette = LevelEndRules::IsMultiplierOffered(config, LevelFlow::UserLevel()) &&
                          !LevelFlow::PlantUnlocking() && m_currentLevelType != LevelType::Bonus &&
                          config.rouletteOnNormalLevels;
    if (roulette) {
        MoveWindow(91.0f, 236.0f);
    } else if (m_currentLevelType == LevelType::Bonus) {
        MoveWindow(-94.0f, 64.0f);
    }
}

void LevelCompleteLayoutOld::OnQueueDone(float delaySeconds)
{
    // The screen fades in now; a bonus level shows its pig in the same steps.
    if (eng::CanvasGroup* group = layoutGroup()) {
        eng::Handle<eng::CanvasGroup> g = group;
        FadeGroupTo(g, 1.0f, 0.5f);
    }
    // The same routine serves bonus levels here: ShowLevelResult plays the pig, and ShowOwnWayOn
    // shows the result.
    StartRoutine(ActivateSuccessfulButtons(delaySeconds));
}

// A shorter result than in the new flow. A bonus level swaps the stars' row for the coin pig; any
// other level plays its stars. There are no flower or title steps.
eng::Routine LevelCompleteLayoutOld::ShowLevelResult(float delaySeconds)
{
    const bool bonus = m_currentLevelType == LevelType::Bonus;
    if (delaySeconds > 0.0f) {
        co_await eng::WaitSeconds(delaySeconds);
    }
    if (bonus) {
        SetShown(starsParent, false);
        co_await eng::WaitSecondsRealtime(0.2f);
        SetShown(bonusGroup, true);
        SetAlpha(bonusPig, 0.0f);
        FadeGroupTo(bonusPig, 1.0f, 0.7f);
        co_await eng::WaitSecondsRealtime(0.2f);
    } else {
        SetShown(bonusGroup, false);
        co_await ShowStarsRoutine();
    }
    // OnTransitionIn hides the bar on a bonus level, so the check skips it there. The fill is not
    // awaited, and the coins may appear while it is still moving.
    if (LevelCompletePlantProgress* bar = plantProgress.Get();
        bar != nullptr && bar->gameObject().activeSelf()) {
        bar->AnimateProgress();
    }
}

// Scales the stars up in place, with no flight. Each bounce takes 0.6 s but the next star starts
// after 0.3 s, so they overlap; three stars take 0.9 s until the routine ends.
eng::Routine LevelCompleteLayoutOld::ShowStarsRoutine()
{
    const int count = std::clamp(LevelFlow::StarsAmount(), 0, 3);
    for (int i = 0; i < count; ++i) {
        if (eng::RectTransform* star = stars[static_cast<std::size_t>(i)].Get()) {
            eng::Handle<eng::RectTransform> h = star;
            // Starts from the star's current scale, which LayoutInit set to 0, and drives x and y
            // together from one number.
            eng::TweenManager::Main()
                .To([h] { return h ? h->transform().localScale().x : 1.0f; },
                    [h](float s) {
                        if (h) {
                            h->transform().SetLocalScale({s, s, 1.0f});
                        }
                    },
                    1.0f, 0.6f)
                .SetEase(eng::Ease::OutBounce)
                .SetLink(star->gameObject().Id());
        }
        MenuSounds::Star(i);
        co_await eng::WaitSecondsRealtime(0.3f);
        MenuSounds::Pop();
    }
}

bool LevelCompleteLayoutOld::IsMultiplierOffered() const
{
    return LevelEndRules::IsMultiplierOffered(LumenoConfig::Current(), LevelFlow::UserLevel());
}

// No roulette while a plant is unlocking, because the claim button takes the place of the way on
// there.
bool LevelCompleteLayoutOld::IsRouletteOffered() const
{
    return IsMultiplierOffered() && LumenoConfig::Current().rouletteOnNormalLevels &&
           !LevelFlow::PlantUnlocking();
}

// Shows the bonus result or the claim button and returns true, so that the caller adds neither the
// next button nor the roulette's. The bonus level is tested first, so it ends with its result even
// when a plant is unlocking.
bool LevelCompleteLayoutOld::ShowOwnWayOn(bool multiplyShown)
{
    if (m_currentLevelType == LevelType::Bonus) {
        ShowBonusResult();
        return true;
    }
    if (LevelFlow::PlantUnlocking()) {
        ScaleIn(claimPlantButton);
        // The claim button breathes only if no multiply button stands beside it, which keeps a
        // single button inviting at a time.
        ButtonReadyLook::SetIsLoad(ObjectOf(claimPlantButton), !multiplyShown);
        return true;
    }
    return false;
}

// Adds the greenhouse button once the user level allows going home. ScaleIn also wakes the row it
// sits in.
void LevelCompleteLayoutOld::ShowGreenhouseWay()
{
    if (LevelEndRules::IsHomeAllowed(LevelFlow::UserLevel())) {
        ScaleIn(greenhouseButton);
    }
}

// Goes on to the next level whether or not a plant is unlocking; in this flow the claim button is
// the way to the greenhouse.
std::function<void()> LevelCompleteLayoutOld::WayOn()
{
    eng::Handle<LevelCompleteLayoutOld> self = this;
    return [self] {
        if (LevelCompleteLayoutOld* layout = self.Get()) {
            layout->NavigateToNextLevel();
        }
    };
}

}  // namespace Game::MainMenu
