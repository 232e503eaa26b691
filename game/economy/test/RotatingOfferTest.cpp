// The rotation of timed packs on a test clock: which pack is on offer and
// for how long, what buying one gives and records, a pack no longer
// configured, and how a pack's prizes are laid out on the shelves.
#include "EconomyTestRig.h"

#include "game/economy/GalleryShopLayout.h"
#include "game/economy/RotatingOffer.h"
#include "game/economy/TemporaryOfferSaveData.h"

#include "game/core/SaveDataContainer.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <chrono>

namespace {

using Game::Offers::OfferRewardType;
using Game::Offers::RewardData;
using Game::Offers::RotatingOfferContent;
using Game::Offers::TemporaryOfferRotationController;
using Game::Offers::TemporaryOfferSaveData;

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

// The packs share a fixed discount and an empty rule list, so only id, priority, hours and rewards
// vary. The rewards are an array of Key/Value objects, and the value is a string even for an
// amount.
nlohmann::json Pack(const std::string& id, int priority, double hours, nlohmann::json rewards)
{
    return {{"ProductId", id}, {"Priority", priority}, {"Duration", hours},
            {"Discount", 40},  {"Rewards", rewards},   {"UnlockRules", nlohmann::json::array()}};
}

// Fixture with one canvas and a clock moved by hand. A rotation test calls UsePacks first, then
// builds the controller on root, then runs a frame so that the rotation can choose a pack.
class RotatingOfferTest : public pbtest::EconomyTestRig {
protected:
    RotatingOfferTest()
    {
        eng::Time::Reset();
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
        // The save record lives for the process: each test starts it afresh and names its own packs.
        Save().IsOnPause = false;
        Save().SetActiveOffer("");
        // A fresh record: due a second ago (the test clock does not move by itself).
        Save().SetExpireTime(*Core::DateTime::TryFromUnixSeconds(kNow - 1));
        eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "Canvas");
        canvas.AddComponent<eng::Canvas>();
        root = &canvas;
    }
    // The scene and its tweens go first, then what outlives the fixture is let go: the save record
    // must not keep a callback from this test, and the current clock must not point at a member
    // about to be destroyed.
    ~RotatingOfferTest() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Save().OnNewPurchase = nullptr;
        eng::Clock::SetCurrent(nullptr);
    }
    // Packs A (priority 9, 24 h) and B (priority 5, half an hour).
    void UsePacks(const std::string& a, const std::string& b, bool enabled = true)
    {
        // Key 1 pays hard currency and key 0 coins, so pack A gives 120 of one and 5000 of the
        // other. The higher priority number goes first, and a duration may be part of an hour: 0.5
        // is 1800 seconds.
        UseConfig({{"temporaryOffers",
                    {{"IsEnabled", enabled},
                     {"offerConfigs",
                      {Pack(a, 9, 24.0, {{{"Key", 1}, {"Value", "120"}}, {{"Key", 0}, {"Value", "5000"}}}),
                       Pack(b, 5, 0.5, {{{"Key", 3}, {"Value", "12"}}})}}}}});
    }
    static TemporaryOfferSaveData& Save()
    {
        return Core::Save::SaveDataContainer::Instance().GetData<TemporaryOfferSaveData>();
    }
    // Expiry minus the test clock in seconds, negative once the time is past: the fixture starts
    // at (kNow - 1) - kNow = -1.
    std::int64_t LeftSeconds() const
    {
        return Save().ExpireTime().ToUnixSeconds() - Core::DateTime::UtcNow().ToUnixSeconds();
    }
    bool ButtonShown() const { return controller->openButton.Get()->gameObject().activeSelf(); }
    void Frame() { engine.RunFrames(1, 1.0 / 30.0); }

    eng::ManualClock clock;
    eng::Engine engine;
    eng::SceneObject* root = nullptr;
    TemporaryOfferRotationController* controller = nullptr;
};

TEST_F(RotatingOfferTest, PacksTakeTurnsByPriorityEachForItsHours)
{
    UsePacks("A1", "B1");
    controller = &TemporaryOfferRotationController::Build(*root);
    Frame();
    EXPECT_EQ(Save().ActiveOfferId(), "A1");
    EXPECT_EQ(LeftSeconds(), 24 * 3600);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(controller->timerText.Get()->text, "1d 0h");

    clock.Advance(std::chrono::hours(24) + std::chrono::seconds(1));
    Frame();
    EXPECT_EQ(Save().ActiveOfferId(), "B1");
    // B1's half hour counts from the moment of the switch: had it counted from A1's expiry a
    // second earlier, 1799 would be left.
    EXPECT_EQ(LeftSeconds(), 30 * 60);
    // 31 minutes outlast B1's 30, and after the lowest priority the turn goes back to the top,
    // since A1 was not bought.
    clock.Advance(std::chrono::minutes(31));
    Frame();
    EXPECT_EQ(Save().ActiveOfferId(), "A1");
}

TEST_F(RotatingOfferTest, BuyingThePackGivesItsPrizesRecordsItAndMovesTheRotationOn)
{
    UsePacks("A2", "B2");
    controller = &TemporaryOfferRotationController::Build(*root);
    Frame();
    ASSERT_EQ(Save().ActiveOfferId(), "A2");
    // A2 still has 21 hours left here, so B2 can come up only because of the purchase.
    clock.Advance(std::chrono::hours(3));
    // No frame runs after this call, so the checks below see what the grant itself brings about.
    ASSERT_TRUE(Game::Offers::GrantTemporaryOffer("A2"));
    EXPECT_EQ(hardIncome, (std::vector<std::pair<int, std::string>>{{120, "A2"}}));
    ASSERT_EQ(softIncome.size(), 1u);
    EXPECT_EQ(softIncome[0].second, Game::Analytics::SoftIncomeType::INCOME_OFFER);
    EXPECT_TRUE(Save().PurchaseCheck("A2"));
    EXPECT_EQ(Save().ActiveOfferId(), "B2") << "the next pack at once, with its own hours";
    EXPECT_EQ(LeftSeconds(), 30 * 60);

    // B2 bought too: nothing is left; the button hides and looks again every minute.
    ASSERT_TRUE(Game::Offers::GrantTemporaryOffer("B2"));
    EXPECT_FALSE(Save().IsActive());
    EXPECT_FALSE(ButtonShown());
    // With nothing to sell, the expiry serves as the time of the next look, 60 seconds ahead.
    EXPECT_EQ(LeftSeconds(), 60);

    // A pack that is not configured gives nothing and is not recorded; the store keeps the purchase.
    EXPECT_FALSE(Game::Offers::GrantTemporaryOffer("Gone"));
    EXPECT_FALSE(Save().PurchaseCheck("Gone"));
    EXPECT_EQ(hardIncome.size(), 1u);
}

TEST_F(RotatingOfferTest, ASwitchedOffRotationHidesItsButtonAndNeverMoves)
{
    UsePacks("A3", "B3", false);
    controller = &TemporaryOfferRotationController::Build(*root);
    // The fixture's expiry was already past, so a running rotation would have chosen a pack by
    // now.
    clock.Advance(std::chrono::hours(2));
    Frame();
    Frame();
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(Save().IsActive());
}

TEST_F(RotatingOfferTest, PrizesGoToTheShelvesByKind)
{
    const auto mixed =
        RotatingOfferContent::Of(std::vector<RewardData>{{OfferRewardType::Coins, "5000"},
                                                         {OfferRewardType::GameplayPlants, "3"},
                                                         {OfferRewardType::BoosterPlants, "2"}});
    EXPECT_FALSE(mixed.hard.has_value());
    EXPECT_EQ(mixed.coins, 5000.0);
    ASSERT_EQ(mixed.items.size(), 3u) << "one plant whatever the count, one item per booster";
    // The coins take a place of their own: 3 items + 1 = 4, the first count that ShelfWidth is
    // asked about below.
    EXPECT_EQ(mixed.ItemCount(), 4);
    // The fourth item adds 290 to the width (1110 to 1400), while two items get no width at all,
    // which the empty optional tells the caller.
    EXPECT_EQ(Game::Offers::GalleryShopRotatingOfferBlock::ShelfWidth(4), 1400.0f);
    EXPECT_EQ(Game::Offers::GalleryShopRotatingOfferBlock::ShelfWidth(3), 1110.0f);
    EXPECT_FALSE(Game::Offers::GalleryShopRotatingOfferBlock::ShelfWidth(2).has_value());

    std::vector<eng::Handle<Game::Offers::RotatingOfferRewardBlock>> first;
    std::vector<eng::Handle<Game::Offers::RotatingOfferRewardBlock>> second;
    for (int i = 0; i < 3; ++i) {
        first.emplace_back(&Game::Offers::RotatingOfferRewardBlock::Build(*root, "F" + std::to_string(i)));
        second.emplace_back(&Game::Offers::RotatingOfferRewardBlock::Build(*root, "S" + std::to_string(i)));
    }
    // FillShelves switches the text's parent on or off, so the text needs a parent that the test
    // can watch.
    eng::SceneObject& softParent = eng::CreateUiObject(eng::World::Main(), "Soft", &root->transform());
    eng::Text& soft =
        eng::CreateUiObject(eng::World::Main(), "Text", &softParent.transform()).AddComponent<eng::Text>();
    const auto setCount = [](const auto& shelf) {
        return std::count_if(shelf.begin(), shelf.end(), [](const auto& b) { return b.Get()->IsSet(); });
    };
    // With coins the items go to the second shelf.
    Game::Offers::FillShelves(mixed, first, second, nullptr, &soft);
    EXPECT_EQ(soft.text, "5.0K");
    EXPECT_TRUE(softParent.activeSelf());
    EXPECT_EQ(setCount(first), 0);
    EXPECT_EQ(setCount(second), 3);

    // Skins alone take the first shelf.
    const auto skins = RotatingOfferContent::Of(
        std::vector<RewardData>{{OfferRewardType::Ball, "12"}, {OfferRewardType::Pin, "5"}});
    // The values 12 and 5 name skins, not amounts, so each reward fills one block. The same
    // shelves are used again, which shows that the three blocks set on the second shelf before are
    // cleared.
    Game::Offers::FillShelves(skins, first, second, nullptr, &soft);
    EXPECT_FALSE(softParent.activeSelf());
    EXPECT_EQ(setCount(first), 2);
    EXPECT_EQ(setCount(second), 0);
}

}  // namespace
