/*
 * Draws a list of rewards as a row of blocks, one block per reward kind, and animates the row in
 * and out. Build creates the blocks hidden; Show then clears them, lets ShowOne fill the ones
 * needed and fades the row in, while Hide shrinks it, fades it and switches the object off.
 * Delayed calls wait in a routine and then call the same method again with no delay. Routines and
 * tweens hold handles rather than pointers and test them at each use, because the row may be
 * destroyed meanwhile.
 */
#include "game/economy/RewardsDisplay.h"

#include "game/core/DataModule.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/SkinPagesView.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/routine/Routine.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <charconv>
#include <cmath>

namespace Game::Offers {

namespace {

using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

constexpr std::string_view kChannel = "economy";
constexpr float kIcon = 120.0f;

// A whole number and nothing else; a configuration error otherwise.
std::optional<int> StrictInt(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing text, so "5x" fails, and from_chars itself takes neither
    // leading spaces nor a plus sign. "-1" passes, and RewardLook draws a negative skin number in
    // the neutral colour.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void SetShown(const eng::Handle<eng::SceneObject>& object, bool shown)
{
    if (eng::SceneObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

void SetText(const eng::Handle<eng::Text>& text, std::string value)
{
    if (eng::Text* t = text.Get()) {
        t->text = std::move(value);
    }
}

void SetColor(const eng::Handle<eng::Image>& image, const eng::Color& color)
{
    if (eng::Image* i = image.Get()) {
        i->color = color;
    }
}

eng::SceneObject& Block(eng::SceneObject& parent, const char* name)
{
    eng::SceneObject& block = ScreenBuilder::Column(parent, name, 8.0f);
    ScreenBuilder::SetPreferredSize(block, {170.0f, 190.0f});
    // Blocks start hidden; ShowOne switches on the ones a reward needs.
    block.SetActive(false);
    return block;
}

eng::Image& Swatch(eng::SceneObject& parent, const char* name, const eng::Color& color)
{
    eng::Image& image = ScreenBuilder::Block(parent, name, {kIcon, kIcon}, color);
    image.sprite = ScreenBuilder::CircleSprite();
    image.type = eng::Image::Type::Simple;
    return image;
}

// Reads the second comma-separated field: "3,15" gives 15, and so does "3,15,7". A value without a
// comma, such as "3", takes the duration from the current config.
int EffectMinutes(std::string_view value)
{
    const auto comma = value.find(',');
    if (comma == std::string_view::npos) {
        return Skins::BallEffectsConfig::From(Config::LumenoConfig::Current()).durationMinutes;
    }
    auto rest = value.substr(comma + 1);
    return OfferUtility::ParseWholeNumber(rest.substr(0, rest.find(',')));
}

// The rewards are taken by value so that they live in the coroutine frame through the wait; a
// reference could dangle once the caller returns.
eng::Routine ShowAfter(eng::Handle<RewardsUiGroup> group, std::vector<RewardData> rewards, float delay)
{
    if (delay > 0.0f) {
        // Whole milliseconds, as the offers count their waits.
        co_await eng::WaitSecondsRealtime(std::floor(delay * 1000.0f) / 1000.0f);
    }
    if (RewardsUiGroup* g = group.Get()) {
        // The zero delay sends Show down its immediate path; passing the old delay on would start
        // another wait.
        g->Show(std::move(rewards), 0.0f);
    }
}

eng::Routine HideAfter(eng::Handle<RewardsUiGroup> group, float duration, float delay)
{
    if (delay > 0.0f) {
        co_await eng::WaitSecondsRealtime(delay);
    }
    if (RewardsUiGroup* g = group.Get()) {
        g->Hide(duration, 0.0f);
    }
}

}  // namespace

const eng::Color RewardLook::kRandom = eng::Color::FromHex(0xB8BEC6);
const eng::Color RewardLook::kPlant = eng::Color::FromHex(0x5FAF4E);
const eng::Color RewardLook::kBooster = eng::Color::FromHex(0x9B5DE5);
const eng::Color RewardLook::kGem = eng::Color::FromHex(0xE0457B);

// A negative number stands for a skin not yet decided and gets the neutral colour, so it never
// reaches the skin page lookup. PinColor and EffectColor follow the same rule.
eng::Color RewardLook::BallColor(int ballType)
{
    return ballType < 0 ? kRandom : Skins::SkinPagesView::BallColor(ballType);
}

eng::Color RewardLook::PinColor(int pinType)
{
    return pinType < 0 ? kRandom : Skins::SkinPagesView::PinColor(pinType);
}

eng::Color RewardLook::EffectColor(int effectId)
{
    return effectId < 0 ? kRandom : Skins::SkinPagesView::EffectColor(effectId);
}

// Empty when there is no data module, no plant record or no plant left to unlock. Callers choose
// their own substitute text for that case.
std::optional<INextPlantPreview::Plant> RewardLook::NextPlant()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    const auto* plants =
        data != nullptr ? data->GetAs<INextPlantPreview>(Data::DataModule::Record::PlantsFromGameplayData)
                        : nullptr;
    return plants != nullptr ? plants->NextUnlockingPlant() : std::nullopt;
}

RewardsUiGroup& RewardsUiGroup::Build(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& root = ScreenBuilder::Row(parent, std::move(name), 28.0f);
    auto& group = root.AddComponent<RewardsUiGroup>();
    // The panel is the group's own object, so the scale that Hide animates applies to the whole
    // row.
    group.panel = &root;
    group.fade = &root.AddComponent<eng::CanvasGroup>();

    eng::SceneObject& soft = Block(root, "BlockSoft");
    ScreenBuilder::Coin(soft, "Icon", kIcon);
    group.blockSoft = &soft;
    group.softCount = &ScreenBuilder::Text(soft, "SoftCount", "", Look::kBodySize, true);

    eng::SceneObject& hard = Block(root, "BlockHard");
    eng::Image& gem = ScreenBuilder::Block(hard, "Icon", {kIcon * 0.8f, kIcon * 0.8f}, RewardLook::kGem);
    // Turned by 45 degrees, the square stands on its corner as a diamond. Its side is 120 * 0.8 =
    // 96, which makes it about 136 across the diagonal.
    gem.gameObject().transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 45.0f));
    group.blockHard = &hard;
    group.hardCount = &ScreenBuilder::Text(hard, "HardCount", "", Look::kBodySize, true);

    eng::SceneObject& ball = Block(root, "BlockBall");
    group.blockBall = &ball;
    group.ballIcon = &Swatch(ball, "BallIcon", RewardLook::kRandom);

    eng::SceneObject& pin = Block(root, "BlockPin");
    group.blockPin = &pin;
    group.pinIcon = &Swatch(pin, "PinIcon", RewardLook::kRandom);

    eng::SceneObject& plant = Block(root, "BlockPlant");
    group.blockPlant = &plant;
    eng::Image& leaf = ScreenBuilder::Block(plant, "PlantIcon", {kIcon, kIcon}, RewardLook::kPlant);
    group.plantIcon = &leaf;
    group.plantText = &ScreenBuilder::Text(plant, "PlantText", "", Look::kBodySize, true);

    eng::SceneObject& booster = Block(root, "BlockBoosterPlant");
    group.blockBoosterPlant = &booster;
    ScreenBuilder::Block(booster, "Icon", {kIcon, kIcon}, RewardLook::kBooster);
    group.boosterPlantText = &ScreenBuilder::Text(booster, "BoosterPlantText", "", Look::kBodySize, true);

    eng::SceneObject& effect = Block(root, "BlockEffect");
    group.blockEffect = &effect;
    group.effectIcon = &Swatch(effect, "EffectIcon", RewardLook::kRandom);
    // Made as a label with a text key, unlike the other counts, because ShowOne puts the minutes
    // into the localized text instead of replacing it.
    group.effectTimeText = &ScreenBuilder::Label(effect, "EffectTimeText", "time_min", Look::kBodySize, true);
    return group;
}

void RewardsUiGroup::DisableAllRewards()
{
    // A block added to the group must be listed here too, or it would stay visible from one set of
    // rewards to the next.
    for (const auto* block :
         {&blockSoft, &blockHard, &blockBall, &blockPin, &blockPlant, &blockBoosterPlant, &blockEffect}) {
        SetShown(*block, false);
    }
}

// Each kind has a single block, so when a kind occurs twice the later reward overwrites the
// earlier one: coins of 100 and then 50 show 50, not 150.
void RewardsUiGroup::SetRewards(std::span<const RewardData> rewards)
{
    DisableAllRewards();
    for (const RewardData& reward : rewards) {
        ShowOne(reward);
    }
}

void RewardsUiGroup::SetOneReward(const RewardData& reward)
{
    SetRewards(std::span<const RewardData>(&reward, 1));
}

// Switches on the block for one reward and fills it, without touching the others; SetRewards has
// to clear the row first. Each handled case returns, so the error at the end is reached just for a
// key that has no case.
void RewardsUiGroup::ShowOne(const RewardData& reward)
{
    switch (reward.Key) {
        case OfferRewardType::Coins:
            SetShown(blockSoft, true);
            SetText(softCount, Core::NumberParsing::GetNumberWithSuffix(
                                   OfferUtility::ParseCoins(reward.Value), 1, false, -1.0f,
                                   Core::NumberParsing::RoundingType::Default));
            return;
        case OfferRewardType::Hard:
            SetShown(blockHard, true);
            SetText(hardCount, std::to_string(OfferUtility::ParseWholeNumber(reward.Value)));
            return;
        case OfferRewardType::GameplayPlants: {
            SetShown(blockPlant, true);
            const auto next = RewardLook::NextPlant();
            // Without a next plant the block still shows its icon, with an empty text.
            SetText(plantText, next ? std::to_string(next->stage) : std::string());
            return;
        }
        case OfferRewardType::Ball:
        case OfferRewardType::Pin:
        case OfferRewardType::BoosterPlants: {
            const auto value = StrictInt(reward.Value);
            // Parsed before any block is switched on, so a malformed value leaves its block hidden
            // instead of showing it with old content.
            if (!value) {
                eng::LogError(kChannel, "Reward " + std::to_string(static_cast<int>(reward.Key)) +
                                            " is not a whole number: \"" + reward.Value + "\"; not shown");
                return;
            }
            if (reward.Key == OfferRewardType::Ball) {
                SetShown(blockBall, true);
                SetColor(ballIcon, RewardLook::BallColor(*value));
            } else if (reward.Key == OfferRewardType::Pin) {
                SetShown(blockPin, true);
                SetColor(pinIcon, RewardLook::PinColor(*value));
            } else {
                SetShown(blockBoosterPlant, true);
                SetText(boosterPlantText, std::to_string(*value));
            }
            return;
        }
        case OfferRewardType::BallEffect: {
            SetShown(blockEffect, true);
            const std::string_view value = reward.Value;
            // The first field is the effect number: "3,15" gives effect 3. Without a comma find
            // returns npos, and substr then takes the whole text.
            SetColor(effectIcon, RewardLook::EffectColor(
                                     OfferUtility::ParseWholeNumber(value.substr(0, value.find(',')))));
            if (eng::Text* t = effectTimeText.Get()) {
                // The localized component owns the wording and receives just the number; the plain
                // text is written directly when that component is absent.
                if (auto* localized = t->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
                    localized->SetVal1(std::to_string(EffectMinutes(value)));
                } else {
                    t->text = std::to_string(EffectMinutes(value));
                }
            }
            return;
        }
    }
    eng::LogError(kChannel, "Unknown reward type " + std::to_string(static_cast<int>(reward.Key)));
}

// Starts from whatever alpha the group has at the time, so callers set the starting value
// themselves, as Show does.
void RewardsUiGroup::Fade(float to, float seconds)
{
    const eng::Handle<eng::CanvasGroup> group = fade;
    eng::CanvasGroup* g = group.Get();
    if (g == nullptr) {
        return;
    }
    eng::TweenManager::Main()
        .To([group] { return group.Get() != nullptr ? group.Get()->alpha : 0.0f; },
            [group](float a) {
                if (eng::CanvasGroup* c = group.Get()) {
                    c->alpha = a;
                }
            },
            to, seconds)
        .SetUpdate(eng::UpdateKind::Unscaled)
        .SetLink(gameObject().Id());
}

void RewardsUiGroup::Show(std::vector<RewardData> rewards, float delay)
{
    if (delay > 0.0f) {
        // Switched on before the wait starts. Until the delay ends, the row keeps the blocks,
        // alpha and scale it had.
        gameObject().SetActive(true);
        StartRoutine(ShowAfter(eng::Handle<RewardsUiGroup>(this), std::move(rewards), delay));
        return;
    }
    // Rewards beyond kMaxShown are cut from the end of this local copy, so the order of the list
    // decides which ones are seen.
    if (rewards.size() > static_cast<std::size_t>(kMaxShown)) {
        rewards.resize(kMaxShown);
    }
    SetRewards(rewards);
    // Hide leaves both alpha and scale at zero, so both are reset here. Without the scale reset, a
    // row shown a second time would fade in at size zero.
    if (eng::CanvasGroup* g = fade.Get()) {
        g->alpha = 0.0f;
    }
    if (eng::SceneObject* p = panel.Get()) {
        p->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    gameObject().SetActive(true);
    Fade(1.0f, 0.5f);
}

void RewardsUiGroup::Hide(float duration, float delay)
{
    if (delay > 0.0f) {
        StartRoutine(HideAfter(eng::Handle<RewardsUiGroup>(this), duration, delay));
        return;
    }
    // Shrinking and fading run one after the other and take half the time each: a duration of 0.6
    // gives 0.3 and 0.3. A negative duration becomes zero.
    const float half = std::max(0.0f, duration * 0.5f);
    const eng::Handle<eng::SceneObject> target = panel;
    const eng::Handle<eng::CanvasGroup> group = fade;
    const eng::Handle<eng::SceneObject> self(&gameObject());
    auto sequence = eng::TweenManager::Main().CreateSequence();
    sequence.Append(eng::TweenManager::Main()
                        .To(
                            [target] {
                                // One number drives both axes: x is read as the start value, and
                                // the setter writes it to x and y while z stays at 1.
                                return target.Get() != nullptr ? target.Get()->transform().localScale().x
                                                               : 0.0f;
                            },
                            [target](float k) {
                                if (eng::SceneObject* t = target.Get()) {
                                    t->transform().SetLocalScale({k, k, 1.0f});
                                }
                            },
                            0.0f, half)
                        .SetEase(eng::Ease::InBack));
    sequence.Append(
        eng::TweenManager::Main().To([group] { return group.Get() != nullptr ? group.Get()->alpha : 0.0f; },
                                     [group](float a) {
                                         if (eng::CanvasGroup* c = group.Get()) {
                                             c->alpha = a;
                                         }
                                     },
                                     0.0f, half));
    // The object is switched off only after both halves have run; doing it earlier would cut the
    // animation short.
    sequence.OnComplete([self] {
        if (eng::SceneObject* o = self.Get()) {
            o->SetActive(false);
        }
    });
    sequence.SetUpdate(eng::UpdateKind::Unscaled).SetLink(gameObject().Id());
}

}  // namespace Game::Offers
