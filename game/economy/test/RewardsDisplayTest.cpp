// The prize group: one block per kind with what the player reads in it, the
// first three prizes of a longer list, and the timed hide.
#include "EconomyTestRig.h"

#include "game/economy/RewardsDisplay.h"

#include "game/core/LocalizedText.h"

#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

namespace {

using Game::Offers::OfferRewardType;
using Game::Offers::RewardData;
using Game::Offers::RewardLook;
using Game::Offers::RewardsUiGroup;

// Builds the prize group on a bare canvas and reads back which blocks are active, with their
// texts, colours, scale and alpha. Prizes are either set directly, which takes effect at once, or
// passed to Show, which animates them in until Hide takes the group away again. Those animations
// advance only while Seconds runs frames. The group lives in the global world, so the fixture
// keeps a plain pointer to it, and the destructor clears both the world and the running tweens.
class RewardsDisplayTest : public pbtest::EconomyTestRig {
protected:
    RewardsDisplayTest()
    {
        eng::Time::Reset();
        eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "Canvas");
        canvas.AddComponent<eng::Canvas>();
        group = &RewardsUiGroup::Build(canvas);
        UseConfig({{"ballEffectConfig", {{"durationMinutes", 30}}}});
    }
    ~RewardsDisplayTest() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }
    // The shown blocks, by name.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> names;
        // The result follows this fixed order of blocks and not the order of the prizes, so
        // expected lists must be written in it too.
        for (const auto* block : {&group->blockSoft, &group->blockHard, &group->blockBall, &group->blockPin,
                                  &group->blockPlant, &group->blockBoosterPlant, &group->blockEffect}) {
            if (block->Get() != nullptr && block->Get()->activeSelf()) {
                names.push_back(block->Get()->name());
            }
        }
        return names;
    }
    // With a localized text the minutes are its first value, to be placed in a translated
    // sentence; without one they are read from the plain text.
    static std::string EffectMinutes(const RewardsUiGroup& g)
    {
        const auto* text = g.effectTimeText.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>();
        return text != nullptr ? text->val1.value_or("") : g.effectTimeText.Get()->text;
    }
    // Runs whole frames at 50 per second, so 0.6 s is 30 frames.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 50.0), 1.0 / 50.0); }

    eng::Engine engine;
    RewardsUiGroup* group = nullptr;
};

TEST_F(RewardsDisplayTest, EachPrizeShowsTheBlockOfItsKindWithWhatItGives)
{
    const std::vector<RewardData> rewards = {
        {OfferRewardType::Coins, "100"}, {OfferRewardType::Coins, "2500"},
        {OfferRewardType::Hard, "15"},   {OfferRewardType::BoosterPlants, "2"},
        {OfferRewardType::Ball, "-1"},   {OfferRewardType::BallEffect, "-1,45"}};
    // Six prizes give five blocks, because both coin prizes use the same one. SetRewards shows
    // more than three kinds; the limit of three belongs to Show.
    group->SetRewards(rewards);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"BlockSoft", "BlockHard", "BlockBall", "BlockBoosterPlant",
                                                 "BlockEffect"}));
    // The later coin prize replaces the earlier one, in the short form.
    EXPECT_EQ(group->softCount.Get()->text, "2.5K");
    EXPECT_EQ(group->hardCount.Get()->text, "15");
    EXPECT_EQ(group->boosterPlantText.Get()->text, "2");
    EXPECT_EQ(group->ballIcon.Get()->color, RewardLook::kRandom);
    EXPECT_EQ(group->effectIcon.Get()->color, RewardLook::kRandom);
    EXPECT_EQ(EffectMinutes(*group), "45");

    // An effect without minutes takes the configured ones; a known one its colour.
    group->SetOneReward({OfferRewardType::BallEffect, "2"});
    // Setting one prize also hides the blocks left from the previous call.
    EXPECT_EQ(Shown(), std::vector<std::string>{"BlockEffect"});
    EXPECT_EQ(EffectMinutes(*group), "30");
    EXPECT_EQ(group->effectIcon.Get()->color, RewardLook::EffectColor(2));
    EXPECT_NE(RewardLook::EffectColor(2), RewardLook::kRandom);

    // A skin number that is not a whole number is a configuration error: not shown.
    group->SetRewards(
        std::vector<RewardData>{{OfferRewardType::Pin, "3x"}, {static_cast<OfferRewardType>(9), "1"}});
    EXPECT_TRUE(Shown().empty());
    // One error for the pin number "3x" and one for the unknown kind 9; neither leaves a block
    // behind.
    EXPECT_EQ(errors.size(), 2u);
    group->DisableAllRewards();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RewardsDisplayTest, ShowKeepsTheFirstThreeAndHideShrinksAfterItsDelay)
{
    // Five prizes go in and the first three by position are kept: gems, pin and coins. The later
    // two are dropped whatever their kind.
    group->Show({{OfferRewardType::Hard, "5"},
                 {OfferRewardType::Pin, "4"},
                 {OfferRewardType::Coins, "10"},
                 {OfferRewardType::BoosterPlants, "1"},
                 {OfferRewardType::Ball, "2"}},
                0.0f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"BlockSoft", "BlockHard", "BlockPin"}));
    Seconds(0.6);
    EXPECT_FLOAT_EQ(group->fade.Get()->alpha, 1.0f);

    // Times from here: at 0.4 s the panel still has its full size, at 0.4 + 0.6 = 1.0 s it has
    // shrunk while the group is still mostly opaque, and by 1.6 s the fade is over.
    group->Hide(1.0f, 0.5f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(group->panel.Get()->transform().localScale().x, 1.0f) << "waits its delay";
    Seconds(0.6);
    EXPECT_LT(group->panel.Get()->transform().localScale().x, 0.05f) << "shrunk by 1 s";
    EXPECT_GT(group->fade.Get()->alpha, 0.5f) << "then fades";
    // The group has to stay active while it fades, since it is switched off only at the end.
    EXPECT_TRUE(group->gameObject().activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(group->gameObject().activeSelf());
}

}  // namespace
