// The ball, pin and effect records as a player's saved settings see them.
#include "game/core/DataEvents.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/Modules.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/BallsData.h"
#include "game/economy/PinsData.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/SkinsArea.h"

#include "eng/core/Clock.h"
#include "eng/core/Random.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Game::Skins;
using eng::SettingsStore;
using std::chrono::minutes;
using std::chrono::seconds;

// Runs the ball and pin records against a settings store held in memory, with a fixed random seed
// and a clock that stands still, so stored texts, random picks and times repeat exactly. Tests
// write raw settings first where they need a certain past, then call LoadData, act on the record,
// and read back both its answers and the stored keys. A second record loaded from the same store
// plays the next start of the game. The two counters follow the data-changed events, so a test can
// also show that a call changed nothing. The last test goes through the data module instead, to
// reach the records as the level and the prizes do.
class SkinRecordsTest : public testing::Test {
protected:
    // The store is emptied before a test builds its record, because LoadData reads whatever the
    // store holds at that moment.
    void SetUp() override
    {
        SettingsStore::Main().OpenInMemory();
        eng::Random::InitState(11);
        // 2031-07-15 09:20:00 UTC; the records never read the zone.
        m_clock.Set(eng::FromUnixSeconds(1941873600));
        eng::Clock::SetCurrent(&m_clock);
        // The handlers capture this, so the returned ids are kept for TearDown to unsubscribe them
        // before the fixture is gone.
        m_balls = Events::DataEvents::DataEvents::OnBallsDataChanged().Subscribe([this] { ++ballEvents; });
        m_pins = Events::DataEvents::DataEvents::OnPinsDataChanged().Subscribe([this] { ++pinEvents; });
    }
    void TearDown() override
    {
        Events::DataEvents::DataEvents::OnBallsDataChanged().Unsubscribe(m_balls);
        Events::DataEvents::DataEvents::OnPinsDataChanged().Unsubscribe(m_pins);
        // The current clock is a bare pointer to a member of this fixture and must not stay set
        // after the member is destroyed.
        eng::Clock::SetCurrent(nullptr);
        SettingsStore::Main().OpenInMemory();
    }

    static SettingsStore& Store() { return SettingsStore::Main(); }

    int ballEvents = 0;
    int pinEvents = 0;
    eng::ManualClock m_clock;

private:
    std::uint64_t m_balls = 0;
    std::uint64_t m_pins = 0;
};

// Turns the types into their stored numbers, keeping order and duplicates, so lists can be
// compared with plain numbers, including ones that have no enum name.
std::vector<int> Types(const std::vector<BallTypes>& balls)
{
    std::vector<int> out;
    for (BallTypes b : balls) {
        out.push_back(static_cast<int>(b));
    }
    return out;
}

TEST_F(SkinRecordsTest, TheBallCatalogueHoldsEveryWinnableSkinInItsFixedOrder)
{
    const auto list = BallsDataBuilder::BuildData();
    // Every defined skin but the plain ball, the grey ball and the bonus coin.
    ASSERT_EQ(list.size(), 46u);
    // The positions matter as well as the contents: the first unopened skin is found in this
    // order, as the skip test below relies on.
    EXPECT_EQ(list.front().ballType, BallTypes::BALL_DONUT);
    EXPECT_EQ(list[22].ballType, BallTypes::BALL_TOMATO);
    EXPECT_EQ(list[23].ballType, BallTypes::BALL_COOKIE);
    EXPECT_EQ(list[44].ballType, BallTypes::BALL_STAR);
    EXPECT_EQ(list.back().ballType, BallTypes::BALL_COIN);
    // A set drops repeats, so 46 entries here next to 46 in the list prove that no type is listed
    // twice.
    std::set<int> seen;
    for (const BallData& b : list) {
        seen.insert(static_cast<int>(b.ballType));
    }
    EXPECT_EQ(seen.size(), 46u);
    for (int absent : {0, 22, 23, 24, 25, 1000}) {
        EXPECT_EQ(seen.count(absent), 0u) << absent;
    }
}

// The first load writes the starting values itself: the plain ball, type 0, is both owned and
// active.
TEST_F(SkinRecordsTest, AFreshInstallOwnsThePlainBallAndHasARandomNextRewardedSkin)
{
    BallsData balls;
    balls.LoadData();
    EXPECT_EQ(Store().GetString("OpenedBalls"), "0");
    EXPECT_EQ(Store().GetInt("ActiveBall"), 0);
    EXPECT_EQ(Store().GetString("SkippedBalls"), "");
    EXPECT_EQ(Types(balls.GetOpenedBalls()), std::vector<int>{0});
    // Chosen when first asked for, and stored.
    const int next = balls.NextOpenByReward();
    EXPECT_EQ(Store().GetInt("NextOpenByRewardBall"), next);
    EXPECT_NE(balls.TryFindBall(next), nullptr) << next;

    // The next start keeps the stored choice.
    BallsData again;
    // The second record draws nothing new: it finds the number the first one stored, so the
    // promised reward does not change between starts.
    again.LoadData();
    EXPECT_EQ(again.NextOpenByReward(), next);
}

TEST_F(SkinRecordsTest, GrantingASkinAppendsActivatesFlushesOnceAndAnOwnedSkinChangesNothing)
{
    BallsData balls;
    balls.LoadData();
    const int next = balls.NextOpenByReward();
    // The skin granted here must differ from the designated one, or the grant could change the
    // designation checked below. If next is 20, the donut, the heart is used; for any other value
    // the donut is.
    const BallTypes other = next == 20 ? BallTypes::BALL_HEART : BallTypes::BALL_DONUT;

    balls.OpenBall(other);
    EXPECT_EQ(Store().GetString("OpenedBalls"), "0," + std::to_string(static_cast<int>(other)));
    EXPECT_EQ(Store().GetInt("ActiveBall"), static_cast<int>(other));
    // Nothing may be left unflushed once OpenBall returns, so a grant outlives a crash right after
    // it.
    EXPECT_FALSE(Store().HasUnflushedChanges());
    EXPECT_EQ(ballEvents, 1);
    EXPECT_EQ(balls.NextOpenByReward(), next);

    // Going back to the plain ball makes a wrong activation visible: if the repeated grant
    // activated the owned skin, ActiveBall would no longer be 0. The counter is cleared
    // afterwards, so it covers the repeated grant alone.
    balls.SelectBall(0);
    ballEvents = 0;
    balls.OpenBall(other);
    EXPECT_EQ(ballEvents, 0);
    EXPECT_EQ(balls.ActiveBall(), 0);
    EXPECT_EQ(Store().GetString("OpenedBalls"), "0," + std::to_string(static_cast<int>(other)));

    // Winning the designated rewarded skin designates another one not owned.
    balls.OpenBallByReward(static_cast<BallTypes>(next));
    // The replacement may be neither the skin just won nor the one granted earlier, since both are
    // owned by now.
    const int replaced = Store().GetInt("NextOpenByRewardBall");
    EXPECT_NE(replaced, next);
    EXPECT_NE(replaced, static_cast<int>(other));
    EXPECT_NE(balls.TryFindBall(replaced), nullptr);
    // The clock never moves, so the stored opening time is exactly the second set in SetUp,
    // written as text.
    EXPECT_EQ(Store().GetString("OpenBallTime"), "1941873600");
}

TEST_F(SkinRecordsTest, WithEverySkinOwnedNothingIsLeftToOfferAndUnknownStoredValuesAreDropped)
{
    // The text starts with the plain ball, then 23, which is no catalogue type, and 20 twice; the
    // loop adds 20 a third time along with the rest of the catalogue.
    std::string all = "0,23,20,20";
    for (const BallData& b : BallsDataBuilder::BuildData()) {
        all += "," + std::to_string(static_cast<int>(b.ballType));
    }
    Store().SetString("OpenedBalls", all);
    Store().SetInt("ActiveBall", 23);
    BallsData balls;
    balls.LoadData();
    // The stored active ball 23 is unknown, so the plain ball stands in for it.
    EXPECT_EQ(balls.ActiveBall(), 0);
    // Each way of asking has its own answer for nothing left: 0 for the designated reward, -1 for
    // the random number, and null where a record is returned.
    EXPECT_EQ(balls.NextOpenByReward(), 0);
    EXPECT_EQ(Store().GetInt("NextOpenByRewardBall"), 0);
    EXPECT_EQ(balls.TryGetRandomUnopenedBall(), nullptr);
    EXPECT_EQ(balls.RandomUnopenedBall(), -1);
    EXPECT_EQ(balls.GetNextUnopendBall(), nullptr);
    EXPECT_EQ(balls.GetUnlockeByLevelShop(), nullptr);
    const auto opened = Types(balls.GetOpenedBalls());
    // 46 catalogue skins and the plain ball make 47: the 23 is dropped and the three 20s count
    // once.
    EXPECT_EQ(opened.size(), 47u);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), 20), 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), 23), 0);
    // The two questions differ for 23: GetOpenedBalls leaves it out, yet IsBallOpened answers
    // true, so one cannot replace the other.
    EXPECT_TRUE(balls.IsBallOpened(static_cast<BallTypes>(23)));
}

TEST_F(SkinRecordsTest, ASkippedSkinIsNeverTheFirstUnopenedOneButStaysARandomCandidate)
{
    std::string allButTwo = "0";
    const auto list = BallsDataBuilder::BuildData();
    // Starting at index 2 leaves the first two catalogue skins unopened, the donut (20) and the
    // heart (16), in that order.
    for (std::size_t i = 2; i < list.size(); ++i) {
        allButTwo += "," + std::to_string(static_cast<int>(list[i].ballType));
    }
    Store().SetString("OpenedBalls", allButTwo);
    BallsData balls;
    balls.LoadData();
    ASSERT_NE(balls.GetNextUnopendBall(), nullptr);
    EXPECT_EQ(balls.GetNextUnopendBall()->ballType, BallTypes::BALL_DONUT);
    balls.SkipUnopenedBall();
    // The skipped number is appended behind a comma even when the list was empty, which gives the
    // leading comma.
    EXPECT_EQ(Store().GetString("SkippedBalls"), ",20");
    ASSERT_NE(balls.GetNextUnopendBall(), nullptr);
    EXPECT_EQ(balls.GetNextUnopendBall()->ballType, BallTypes::BALL_HEART);
    std::set<int> picks;
    // With two candidates, 64 draws all but surely show both, and the fixed seed makes the outcome
    // repeat.
    for (int i = 0; i < 64; ++i) {
        picks.insert(balls.RandomUnopenedBall());
    }
    EXPECT_EQ(picks, (std::set<int>{16, 20}));
    // The level shop offers the two in turn.
    std::vector<int> shop;
    // Each call raises LevelShopSkinShowed and moves to the other skin: 20, then 16, then 20
    // again, with the count at 3. The skipped donut is still offered.
    for (int i = 0; i < 3; ++i) {
        shop.push_back(static_cast<int>(balls.GetUnlockeByLevelShop()->ballType));
    }
    EXPECT_EQ(shop, (std::vector<int>{20, 16, 20}));
    EXPECT_EQ(Store().GetInt("LevelShopSkinShowed"), 3);
}

TEST_F(SkinRecordsTest, APrizeNamingNoCatalogueSkinOpensNothing)
{
    BallsData balls;
    balls.LoadData();
    // Prizes come in as bare numbers through this interface, so a number has to be checked before
    // it is stored.
    Game::Offers::IBallSkinRewards& prizes = balls;
    // The plain ball's 0 is among these: it is owned from the start and is not appended a second
    // time.
    for (int bad : {23, 1000, 25, -4, 0, 999999}) {
        prizes.OpenBall(bad);
        EXPECT_EQ(Store().GetString("OpenedBalls"), "0") << bad;
    }
    EXPECT_EQ(ballEvents, 0);
    // A valid number through the same call shows that the refusals above came from the values and
    // not from the path.
    prizes.OpenBall(33);
    EXPECT_EQ(Store().GetString("OpenedBalls"), "0,33");
}

TEST_F(SkinRecordsTest, AFreshInstallStoresThePlainPinAsOwnedAndActive)
{
    PinsData pins;
    pins.LoadData();
    EXPECT_EQ(Store().GetString("UserPins"), R"({"data":[{"pinType":0}]})");
    EXPECT_EQ(Store().GetString("ActivePin"), R"({"pinType":0})");
    // The first load raises the event twice, while an unlock that also changes both keys raises it
    // once, as the next test shows.
    EXPECT_EQ(pinEvents, 2);
    EXPECT_EQ(pins.GetPinsList().size(), 21u);
}

TEST_F(SkinRecordsTest, UnlockingANewPinActivatesAndFlushesItAndAnOwnedOneChangesNothing)
{
    PinsData pins;
    pins.LoadData();
    pinEvents = 0;
    pins.UnlockPin(PinData{PinTypes::PIN_SUSHI});
    EXPECT_EQ(Store().GetString("UserPins"), R"({"data":[{"pinType":0},{"pinType":12}]})");
    EXPECT_EQ(Store().GetString("ActivePin"), R"({"pinType":12})");
    EXPECT_FALSE(Store().HasUnflushedChanges());
    EXPECT_EQ(pinEvents, 1);

    // The plain pin is made active again so that an activation by the repeated unlock would show.
    pins.ActivatePin(PinData{PinTypes::PIN_DEFAULT});
    pinEvents = 0;
    pins.UnlockPin(PinData{PinTypes::PIN_SUSHI});
    EXPECT_EQ(pinEvents, 0);
    EXPECT_EQ(pins.ActivePin(), 0);

    // Activating a pin not owned is allowed; the next start reads both back.
    pins.ActivatePin(PinData{PinTypes::PIN_LAMP});
    // The lamp, type 17, comes back as active although only types 0 and 12 are owned: the active
    // pin is stored apart from the owned list and is not checked against it.
    PinsData again;
    again.LoadData();
    EXPECT_EQ(again.ActivePin(), 17);
    EXPECT_EQ(again.GetOpenedPins().size(), 2u);
    EXPECT_FALSE(again.IsPinOpened(PinTypes::PIN_LAMP));
}

TEST_F(SkinRecordsTest, TheRandomPinComesFromTypesZeroToFifteenOnly)
{
    // Of types 0 to 15 only 13 is missing, so each of the sixteen draws has one possible result.
    Store().SetString("UserPins", R"({"data":[{"pinType":0},{"pinType":1},{"pinType":2},{"pinType":3},
        {"pinType":4},{"pinType":5},{"pinType":6},{"pinType":7},{"pinType":8},{"pinType":9},{"pinType":10},
        {"pinType":11},{"pinType":12},{"pinType":14},{"pinType":15}]})");
    PinsData pins;
    pins.LoadData();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pins.RandomUnopenedPin(), 13);
    }
    pins.UnlockPin(13);
    // Pins above 15, such as the lamp at 17, are still not owned here, yet the draw reports
    // nothing left: -1 as a number and an empty optional as a record.
    EXPECT_EQ(pins.RandomUnopenedPin(), -1);
    EXPECT_FALSE(pins.GetRandomUnopenedPin().has_value());
}

TEST_F(SkinRecordsTest, UnreadableOrUnknownStoredPinsFallBackToThePlainPinWithoutCrashing)
{
    // One pair of stored texts, the active type expected after loading, and the owned list as it
    // must still stand in the store.
    struct Case {
        const char* userPins;
        const char* activePin;
        int active;
        const char* keptUserPins;
    };
    const Case cases[] = {
        {"{not json", R"({"pinType":3})", 3, "{not json"},
        {R"({"data":[{"pinType":"x"}]})", "", 0, R"({"data":[{"pinType":"x"}]})"},
        {R"({"data":[{"pinType":0},{"pinType":4}]})", R"({"pinType":99})", 0,
         R"({"data":[{"pinType":0},{"pinType":4}]})"},
        {R"({"data":[]})", "", 0, R"({"data":[]})"},
    };
    // Loading must not overwrite an owned list it cannot read. The two keys are judged apart: a
    // broken list still lets active pin 3 through, while unknown type 99 falls back to 0.
    for (const Case& c : cases) {
        Store().SetString("UserPins", c.userPins);
        Store().SetString("ActivePin", c.activePin);
        PinsData pins;
        pins.LoadData();
        EXPECT_EQ(pins.ActivePin(), c.active) << c.userPins;
        EXPECT_EQ(pins.GetActivePin().pinType, static_cast<PinTypes>(c.active)) << c.userPins;
        EXPECT_EQ(Store().GetString("UserPins"), c.keptUserPins) << c.userPins;
    }
    PinsData pins;
    pins.LoadData();
    // The store still holds the empty list of the last case, so any number let through would show
    // up in it.
    for (int bad : {21, -1, 1000}) {
        pins.UnlockPin(bad);
    }
    EXPECT_EQ(Store().GetString("UserPins"), R"({"data":[]})");
}

TEST_F(SkinRecordsTest, TheSkinsAreaInstallsTheRecordsThatTheLevelAndThePrizesReach)
{
    auto& areas = Core::Startup::GameAreas::Current();
    // The area is registered before ModuleInit, which sets up the records looked up below.
    SkinsArea::Register(areas);
    Game::Data::DataModule data;
    data.ModuleInit();
    Core::Modules::SetDataModule(&data);
    using Record = Game::Data::DataModule::Record;
    auto* balls = data.GetAs<BallsData>(Record::BallsData);
    auto* pins = data.GetAs<PinsData>(Record::PinsData);
    ASSERT_NE(balls, nullptr);
    ASSERT_NE(pins, nullptr);
    // The prizes know the records by these interfaces alone, so each lookup must succeed by
    // interface as well as by class.
    EXPECT_NE(data.GetAs<Game::Offers::IBallEffectRewards>(Record::BallEffectsData), nullptr);
    EXPECT_NE(data.GetAs<Game::Offers::IBallSkinRewards>(Record::BallsData), nullptr);
    EXPECT_NE(data.GetAs<Game::Offers::IPinSkinRewards>(Record::PinsData), nullptr);

    balls->OpenBall(BallTypes::BALL_DISCO);
    pins->UnlockPin(PinData{PinTypes::PIN_FISH});
    // The changes were made through the module's pointers and are read through FeatureRecords,
    // which shows that both reach the same objects.
    EXPECT_EQ(Game::Data::FeatureRecords::BallsData().ActiveBall(), 17);
    EXPECT_EQ(Game::Data::FeatureRecords::PinsData().ActivePin(), 5);
    // The module is a local object, so the global pointer to it is cleared before the test ends.
    Core::Modules::SetDataModule(nullptr);
    Core::Startup::GameAreas::ResetDefault();
}

}  // namespace
