// The ladder of offers on a test clock: when a chain starts, stays and
// ends; what a step sold through the sandbox store grants; the window's
// blocks through the pointer path (taken, on offer, locked); and the
// previews that show a step's prize.
#include "EconomyTestRig.h"

#include "game/economy/OfferPreviews.h"
#include "game/economy/SequenceOffer.h"
#include "game/economy/StorePurchases.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/MenuLayoutController.h"
#include "game/core/SaveDataContainer.h"

#include "platform/store/SandboxStore.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Analytics::SoftIncomeType;
using Game::Offers::OfferRewardType;
using Platform::Store::ScriptedAnswer;
using namespace std::chrono_literals;

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

// Key 0 is coins, 1 hard currency and 3 a ball, whose value names the skin; amounts too are passed
// as strings.
nlohmann::json Prize(int key, const std::string& value)
{
    return {{"Key", key}, {"Value", value}};
}

// Type 0 is a free step and type 2 a sold one, which needs a product id: FromJson leaves out a
// type 2 step without it.
nlohmann::json Step(int type, nlohmann::json rewards, const std::string& inAppId = "")
{
    return {{"type", type}, {"rewards", std::move(rewards)}, {"inAppId", inAppId}};
}

// From level 10: chain 0 (24 h open, 12 h pause) of a free step, a step sold
// as "SequenceOffer1" and a free ball; chain 1 (48 h, no pause) of one free step.
nlohmann::json LadderConfig()
{
    // The level here is the number the player sees, while SetUserLevel takes one less:
    // SetUserLevel(9) is level 10, the first that may start a chain.
    return {{"startsFromLevel", 10},
            {"chains",
             {{{"durationHours", 24},
               {"delayAfterHours", 12},
               {"subOffers",
                {Step(0, {Prize(0, "500"), Prize(1, "5")}), Step(2, {Prize(1, "60")}, "SequenceOffer1"),
                 Step(0, {Prize(3, "12")})}}},
              {{"durationHours", 48}, {"delayAfterHours", 0}, {"subOffers", {Step(0, {Prize(0, "100")})}}}}}};
}

// Drives the ladder with a clock moved by hand, a store with scripted answers and simulated
// pointer input. Member order matters: purchases is built from store, and pointers from feed, so
// each source is declared before its user and destroyed after it.
class SequenceOfferTest : public pbtest::EconomyTestRig {
protected:
    SequenceOfferTest()
        : purchases(store, eng::SettingsStore::Main(),
                    Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>())
    {
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
        UseConfig({{"sequenceOfferConfig", LadderConfig()}});
        store.SetProducts({{"SequenceOffer1", "Gems step", "$1.99"}});
        // The grants are bound before Start, so a purchase that the store delivers from then on
        // finds its grant.
        Game::Offers::BindSequenceOfferGrants(purchases);
        purchases.Start();
        // Clicks go from the touch feed through the pointer system to what the UI hit test finds,
        // not straight to a button's handler.
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // Localization is given the address of this list, so it is static and outlives the
        // constructor. If the array cannot be read, value_or keeps what the list held before; a
        // missing file or key makes the JSON library throw.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
        // The ladder's window only (the menu opens its own screens too).
        m_layouts = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if (name == Game::Offers::SequenceOfferLayout::kLayoutName) {
                (active ? opened : closed).emplace_back(name);
            }
        });
    }
    ~SequenceOfferTest() override
    {
        // The subscribed lambda captures this, so it must go before opened and closed are
        // destroyed.
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        menu.ControllerDestroy();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // The inspector and the current clock hold addresses of this fixture's members, so both
        // are reset before those members are destroyed.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Core::I18n::Localization::Reset();
        eng::Clock::SetCurrent(nullptr);
    }
    Game::Data::SequenceOfferData& Ladder()
    {
        return *Core::Modules::DataModule()->GetAs<Game::Data::SequenceOfferData>(Record::SequenceOfferData);
    }
    // The window in a menu of its own over the main screen with the button,
    // as the greenhouse builds them; the button's Init is what the main
    // screen runs when it comes up.
    void BuildScreens()
    {
        eng::SceneObject& main = eng::CreateUiObject(eng::World::Main(), "Main");
        main.AddComponent<eng::Canvas>();
        eng::SceneObject& windows = eng::CreateUiObject(eng::World::Main(), "Windows");
        windows.AddComponent<eng::Canvas>().sortingOrder = 1;
        Game::Offers::BuildSequenceOfferScreens(windows, main);
        menu.ControllerInit();
        menu.CreateLayout<Core::Menu::BaseLayout>(windows.transform(),
                                                  Game::Offers::SequenceOfferLayout::kLayoutName);
        // Comes last so that the menu already knows the window when the button finds a chain to
        // start. A test sets the player's level before BuildScreens, because it decides whether a
        // chain may start.
        Game::Offers::InitSequenceOfferButton();
    }
    // Runs whole frames at 30 per second and drops a part frame: 0.3 gives 9 frames. The offer
    // clock stands still meanwhile, so waiting for animations takes nothing off a chain's time.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    static bool Click(const std::string& path)
    {
        // False both when nothing shown has this path and when the click is not taken, so a test
        // can also assert that a button is gone.
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    // Find passes over elements that are switched off, so a hidden lock or tick counts as not
    // shown.
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }

    eng::ManualClock clock;
    Platform::Store::SandboxStore store;
    Game::Offers::StorePurchases purchases;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    Core::Menu::MenuLayoutController menu;
    std::vector<std::string> opened;
    std::vector<std::string> closed;

private:
    std::uint64_t m_layouts = 0;
};

TEST_F(SequenceOfferTest, ChainsStartWhenAskedAfterTheirTimeAndPauseAndEndAfterTheLast)
{
    // One question to the ladder: advance is added to the time of the row before, userLevel counts
    // from zero, and left goes below zero in the pause.
    struct Case {
        const char* when;
        std::chrono::hours advance;
        int userLevel;
        bool available;
        bool force;
        int chain;
        std::chrono::seconds left;
    };
    // Times are from the moment chain 0 starts (the second row).
    const Case cases[] = {
        {"level 9 of 10", 0h, 8, false, false, -1, 0s},
        {"level 10: chain 0 starts", 0h, 9, true, true, 0, 24h},
        {"20 h: still open", 20h, 9, true, false, 0, 4h},
        {"30 h: in the pause", 10h, 9, false, false, 0, -6h},
        {"40 h: chain 1 starts now", 10h, 9, true, true, 1, 48h},
        {"88 h: the last chain's time is up", 48h, 9, false, false, 1, 0s},
        {"89 h: all chains are done", 1h, 9, false, false, 2, 0s},
        {"and stay done", 500h, 9, false, false, 2, 0s},
    };
    // The rows share one ladder, so their order matters. Chain 0 runs 24 h, so 4 h are left at 20
    // h and -6 h at 30 h; its pause ends at 36 h. Chain 1 starts only when asked at 40 h and gets
    // its full 48 h from there, to 88 h. Chain number 2, one past the last, means that all are
    // done.
    for (const Case& c : cases) {
        clock.Advance(c.advance);
        player().SetUserLevel(c.userLevel);
        // Starts as the opposite of the expected value, so the test fails if the call leaves it
        // untouched.
        bool force = !c.force;
        // The question itself moves the ladder on, so the chain and the time left are read after
        // it.
        EXPECT_EQ(Ladder().IsSequenceOfferAvailable(force), c.available) << c.when;
        EXPECT_EQ(force, c.force) << c.when;
        EXPECT_EQ(Ladder().GetCurrentChain(), c.chain) << c.when;
        EXPECT_EQ(Ladder().TimeLeft(), c.left) << c.when;
        EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 0) << c.when;
    }
    // Stored as the player's keys.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NextSeqChn", 0), 2);
}

TEST_F(SequenceOfferTest, AChainWithEveryStepTakenIsOffUntilItsTimeAndPauseAreOver)
{
    player().SetUserLevel(9);
    bool force = false;
    ASSERT_TRUE(Ladder().IsSequenceOfferAvailable(force));
    // The third call takes the last step, which turns the offer off although the chain's 24 hours
    // have not passed.
    for (int i = 0; i < 3; ++i) {
        Ladder().OnOfferPurchased();
    }
    EXPECT_FALSE(Ladder().IsSequenceOfferAvailable(force));
    // 24 h open plus 12 h pause: the end itself still belongs to the pause, and one second more
    // starts chain 1.
    clock.Advance(36h);
    EXPECT_FALSE(Ladder().IsSequenceOfferAvailable(force)) << "the pause's last second";
    clock.Advance(1s);
    EXPECT_TRUE(Ladder().IsSequenceOfferAvailable(force));
    EXPECT_TRUE(force);
    EXPECT_EQ(Ladder().GetCurrentChain(), 1);
    EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 0);
}

TEST_F(SequenceOfferTest, AStepSoldThroughTheStoreGrantsItsPrizesAndTakesTheStepOnOffer)
{
    player().SetUserLevel(9);
    bool force = false;
    ASSERT_TRUE(Ladder().IsSequenceOfferAvailable(force));
    ASSERT_TRUE(purchases.IsBound("SequenceOffer1"));
    const int gems = player().HardCurrency();

    // Bought while step 0 is on offer (a purchase kept from an earlier run):
    // the prizes, but the ladder stays where it is.
    ASSERT_TRUE(Game::Offers::GrantSequenceOffer("SequenceOffer1"));
    EXPECT_EQ(player().HardCurrency(), gems + 60);
    EXPECT_EQ(hardIncome.back(), (std::pair<int, std::string>{60, "SequenceOffer1"}));
    EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 0);

    // Steps past the free step without granting its prizes, so the sold step is now the one on
    // offer.
    Ladder().OnOfferPurchased();
    ASSERT_TRUE(Game::Offers::GrantSequenceOffer("SequenceOffer1"));
    EXPECT_EQ(player().HardCurrency(), gems + 120);
    // This time the product matches the step on offer, so besides paying the 60 the grant moves
    // the ladder from 1 to 2, and the new place is stored at once.
    EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 2);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("NextSeqSub", 0), 2);

    // A product no step carries grants nothing and says so.
    const std::size_t incomes = hardIncome.size();
    EXPECT_FALSE(Game::Offers::GrantSequenceOffer("SomethingElse"));
    EXPECT_EQ(hardIncome.size(), incomes);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Sequence offer misconfiguration : SomethingElse");
}

TEST_F(SequenceOfferTest, TwoStepsWithOneProductGrantTheFirstStepsPrizes)
{
    nlohmann::json ladder = LadderConfig();
    // The same product now stands in both chains. The first match wins, so chain 0's 60 is paid
    // and not 999, although no chain has been started here.
    ladder["chains"][1]["subOffers"].push_back(Step(2, {Prize(1, "999")}, "SequenceOffer1"));
    UseConfig({{"sequenceOfferConfig", ladder}});
    const int gems = player().HardCurrency();
    ASSERT_TRUE(Game::Offers::GrantSequenceOffer("SequenceOffer1"));
    EXPECT_EQ(player().HardCurrency(), gems + 60);
}

TEST_F(SequenceOfferTest, ABrokenSectionTurnsTheOfferOffAndABrokenStepIsLeftOut)
{
    // An array where an object belongs, and a level that is not a number. In the loop force starts
    // true, to show that the refusal writes false.
    const nlohmann::json broken[] = {
        nlohmann::json::array(),
        {{"startsFromLevel", "ten"}, {"chains", nlohmann::json::array()}},
    };
    for (const nlohmann::json& section : broken) {
        UseConfig({{"sequenceOfferConfig", section}});
        bool force = true;
        EXPECT_FALSE(Ladder().IsSequenceOfferAvailable(force)) << section.dump();
        EXPECT_FALSE(force);
    }
    nlohmann::json ladder = LadderConfig();
    // Only the last of the four entries is sound; reading skips the others one by one and still
    // keeps both chains.
    ladder["chains"][0]["subOffers"] = {Step(7, {Prize(0, "1")}), Step(2, {Prize(1, "5")}), "step",
                                        Step(0, {Prize(0, "9")})};
    const auto read = Game::Offers::SequenceOffer::FromJson(ladder);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->chains.size(), 2u);
    ASSERT_EQ(read->chains[0].subOffers.size(), 1u)
        << "an unknown kind, a sale without a product, not an object";
    EXPECT_EQ(read->chains[0].subOffers[0].rewards.front().Value, "9");
}

TEST_F(SequenceOfferTest, TheWindowOpensByItselfShowsTakenOpenAndLockedStepsAndTakesOnlyTheOpenOne)
{
    player().SetUserLevel(9);
    BuildScreens();
    Seconds(3.0);
    // Comparing the whole list also proves that the window opened just once.
    ASSERT_EQ(opened, std::vector<std::string>{"SequenceOfferLayout"}) << "a chain started: the window opens";
    EXPECT_EQ(TextOf("Main/SequenceOfferButton/Timer"), "24h 0m");
    const std::string blocks = "Windows/SequenceOfferLayout/Window/Blocks/";
    EXPECT_EQ(TextOf(blocks + "Block0/Card/Content/FreeButton/Label"), "FREE");
    EXPECT_EQ(TextOf(blocks + "Block0/Card/Content/Description"), "+500");
    // The sold step uses the same button name as a free one, with the store's price as its label.
    EXPECT_EQ(TextOf(blocks + "Block1/Card/Content/FreeButton/Label"), "$1.99");
    EXPECT_EQ(TextOf(blocks + "Block2/Card/Content/Description"), "BALL");
    EXPECT_FALSE(Shown(blocks + "Block0/Card/Lock"));
    EXPECT_TRUE(Shown(blocks + "Block1/Card/Lock"));
    EXPECT_TRUE(Shown(blocks + "Block2/Card/Lock"));
    EXPECT_FALSE(Shown(blocks + "Block3")) << "the chain has three steps";
    EXPECT_TRUE(Shown("Windows/SequenceOfferLayout/Window/Top/CloseButton"));

    // A locked step shows its tooltip and gives nothing.
    const double coins = player().SoftCurrency();
    // Taken before the locked step is pressed, so the exact sums checked later also show that the
    // press gave nothing.
    const int gems = player().HardCurrency();
    ASSERT_TRUE(Click(blocks + "Block2/Card/Lock"));
    Seconds(0.3);
    EXPECT_TRUE(Shown(blocks + "Block2/Tooltip"));
    Seconds(1.5);
    EXPECT_FALSE(Shown(blocks + "Block2/Tooltip"));

    // The free step: both prizes with the offer's source, then it is ticked.
    ASSERT_TRUE(Click(blocks + "Block0/Card/Content/FreeButton"));
    Seconds(0.5);
    EXPECT_EQ(player().SoftCurrency(), coins + 500);
    EXPECT_EQ(player().HardCurrency(), gems + 5);
    // A free step has no product id, so its income is recorded under the offer's own name.
    EXPECT_EQ(hardIncome.back(), (std::pair<int, std::string>{5, "SEQ_OFFER"}));
    EXPECT_EQ(softIncome.back(), (std::pair<double, SoftIncomeType>{500.0, SoftIncomeType::SEQUENCE_OFFER}));
    EXPECT_TRUE(Shown(blocks + "Block0/Card/Tick"));
    EXPECT_FALSE(Shown(blocks + "Block0/Card/Content/FreeButton"));
    EXPECT_FALSE(Shown(blocks + "Block1/Card/Lock"));
    EXPECT_FALSE(Click(blocks + "Block0/Card/Content/FreeButton")) << "a taken step has no button";

    // The sold step: a declined purchase takes nothing, an approved one the step.
    store.Script(ScriptedAnswer::Decline);
    ASSERT_TRUE(Click(blocks + "Block1/Card/Content/FreeButton"));
    Seconds(0.3);
    EXPECT_EQ(player().HardCurrency(), gems + 5);
    EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 1);
    EXPECT_FALSE(Shown(blocks + "Block1/Card/Tick"));
    store.Script(ScriptedAnswer::Approve);
    ASSERT_TRUE(Click(blocks + "Block1/Card/Content/FreeButton"));
    Seconds(0.3);
    // 5 from the free step plus 60 from the sold one.
    EXPECT_EQ(player().HardCurrency(), gems + 65);
    EXPECT_EQ(Ladder().GetNextSubOfferInSequence(), 2);
    EXPECT_TRUE(Shown(blocks + "Block1/Card/Tick"));
    EXPECT_FALSE(Shown(blocks + "Block2/Card/Lock"));

    // The chain's time runs out: the window closes and the button goes.
    EXPECT_TRUE(closed.empty());
    // Exactly the chain's length: no time left already counts as over.
    clock.Advance(24h);
    Seconds(0.2);
    EXPECT_EQ(closed, std::vector<std::string>{"SequenceOfferLayout"});
    EXPECT_FALSE(Shown("Main/SequenceOfferButton"));
}

TEST_F(SequenceOfferTest, BeforeItsLevelNeitherButtonNorWindowShows)
{
    player().SetUserLevel(8);
    BuildScreens();
    Seconds(1.0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Shown("Main/SequenceOfferButton"));
    // Asking below the start level starts nothing: -1 means that no chain has begun.
    EXPECT_EQ(Ladder().GetCurrentChain(), -1);
}

TEST_F(SequenceOfferTest, PreviewsShowForTheirKindAndPlayToTheirEnd)
{
    eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "Canvas");
    canvas.AddComponent<eng::Canvas>();
    auto& manager = Game::Offers::OfferPreviewManager::Build(canvas);
    // Lists the kinds of the active previews in the manager's order, so an exact comparison also
    // shows that previews of other kinds are off.
    const auto shownKinds = [&] {
        std::vector<OfferRewardType> kinds;
        for (const auto& preview : manager.previews) {
            if (preview->gameObject().activeSelf()) {
                kinds.push_back(preview->RewardType());
            }
        }
        return kinds;
    };
    manager.Init(OfferRewardType::Coins, 0);
    EXPECT_TRUE(shownKinds().empty()) << "no preview serves coins";
    manager.Init(OfferRewardType::BoosterPlants, 0);
    EXPECT_EQ(shownKinds(), std::vector<OfferRewardType>{OfferRewardType::BoosterPlants});

    // A plant that does not grow still turns, and calls back at the end.
    auto* plant = canvas.GetComponentInChildren<Game::Offers::OfferBoosterPlantPreview>();
    ASSERT_NE(plant, nullptr);
    plant->growTime = 0.0f;
    plant->rotateTime = 0.5f;
    plant->angle = 40.0f;
    int done = 0;
    manager.Activate(OfferRewardType::BoosterPlants, [&] { ++done; });
    Seconds(0.3);
    // 0.3 s into a 0.5 s turn: an even turn would be at 24 of its 40 degrees, and the check asks
    // only for more than 5, so it does not depend on the easing.
    EXPECT_GT(plant->plant->transform().localEulerAngles().y, 5.0f);
    EXPECT_EQ(done, 0);
    Seconds(1.2);
    EXPECT_EQ(done, 1);

    // Balls of a skin fall under gravity; a skin without a look leaves them.
    manager.Init(OfferRewardType::Ball, 12);
    auto* ballPreview = canvas.GetComponentInChildren<Game::Offers::OfferBallPreview>();
    ASSERT_NE(ballPreview, nullptr);
    ASSERT_EQ(ballPreview->RewardType(), OfferRewardType::Ball);
    ballPreview->count = 5;
    manager.Activate(OfferRewardType::Ball, nullptr);
    Seconds(0.1);
    ASSERT_FALSE(ballPreview->Pieces().empty());
    const auto heightOfFirst = [&] {
        return eng::RectTransform::Ensure(ballPreview->Pieces().front().image->gameObject())
            .anchoredPosition.y;
    };
    const float y = heightOfFirst();
    Seconds(0.1);
    EXPECT_LT(heightOfFirst(), y);
    Seconds(0.6);  // all five thrown, still falling before they pop
    EXPECT_EQ(ballPreview->Pieces().size(), 5u);
    manager.Init(OfferRewardType::Ball, -5);
    EXPECT_EQ(ballPreview->Pieces().size(), 5u);
    // Skin 3 has a look, so choosing it clears the five pieces thrown for skin 12.
    manager.Init(OfferRewardType::Ball, 3);
    EXPECT_TRUE(ballPreview->Pieces().empty());
}

}  // namespace
