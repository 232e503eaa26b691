// The greenhouse's daily bonus screen and button, driven through the pointer
// path: which days show claimed, waiting or locked, which buttons are
// offered, what each claim pays, and when the screen opens by itself.
#include "EventsTestSupport.h"

#include "game/events/DailyBonusData.h"
#include "game/events/DailyBonusScreens.h"
#include "game/events/EventsArea.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MenuLayoutController.h"
#include "game/core/Modules.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/RewardedAdsGate.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/Greenhouse.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

#include <nlohmann/json.hpp>

namespace Game::Data::Testing {
namespace {

using Events::LayoutEvents::LayoutEvents;
using Offers::OfferRewardType;
using State = DailyBonusDayBlock::State;

const std::string kWindow = "MergeMenus/DailyBonusLayout/Window/";

// Plays a process start and a visit to the greenhouse without the game around them.
// StartAndEnterGreenhouse replaces the data module and so the record; LeaveGreenhouse followed by
// EnterGreenhouse rebuilds only the screens, which is how a second visit in the same process is
// told from a new one.
class DailyBonusScreensTest : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        // StoreClaim counts its days back from this same 14 March, so the two dates have to change
        // together.
        SetUtc(2026, 3, 14, 23, 30);
        auto config = std::make_shared<Config::LumenoConfig>();
        config->dailyBonus.value = nlohmann::json::parse(R"({"startsFromLevel":0,"weeks":[{"rewards":[
            {"Key":0,"Value":"100"},{"Key":0,"Value":"150"},{"Key":1,"Value":"5"},{"Key":0,"Value":"250"},
            {"Key":5,"Value":"1"},{"Key":6,"Value":"3,60"},{"Key":1,"Value":"15"}]}]})");
        Config::LumenoConfig::SetCurrent(config);
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        // With advertisements switched off a tap on the rewarded button pays at once, and the
        // tests read the payments right after the click.
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
        // The event is shared by the whole process and the handler holds this fixture, so its id
        // is kept for TearDown to unsubscribe.
        m_closed = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if (name == DailyBonusLayout::kLayoutName && !active) {
                ++closed;
            }
        });
    }
    void TearDown() override
    {
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_closed);
        LeaveGreenhouse();
        Merge::GreenhouseScreenMakers::Current() = {};
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
        EventsTest::TearDown();
    }
    // A process start (the record fixes today) and the greenhouse's screens
    // built and taken up as the greenhouse does.
    void StartAndEnterGreenhouse()
    {
        // The old screens and the pointer in Modules have to go first, because the assignment to
        // data below destroys the module they were working with.
        LeaveGreenhouse();
        paid.payments.clear();
        // Reset after leaving, so that hide events from the old screens are not counted.
        closed = 0;
        EventsArea::Register(Core::Startup::GameAreas::Current(), paid.Applier());
        data = std::make_unique<DataModule>();
        data->ModuleInit();
        Core::Modules::SetDataModule(data.get());
        record = data->GetAs<DailyBonusData>(DataModule::Record::DailyBonusData);
        EnterGreenhouse();
    }
    void EnterGreenhouse()
    {
        eng::World& world = eng::World::Main();
        eng::SceneObject& menu = eng::CreateUiObject(world, "GreenhouseMenu");
        menu.AddComponent<eng::Canvas>().sortingOrder = 10;
        eng::SceneObject& main = MainMenu::ScreenBuilder::Screen(menu, "GreenhouseMainLayout", false);
        main.SetActive(true);
        eng::SceneObject& windows = eng::CreateUiObject(world, "MergeMenus");
        windows.AddComponent<eng::Canvas>().sortingOrder = 20;
        // Three passes are needed: the windows are built, then the controller makes layouts of
        // them by name, and only then the opened callbacks run, because one of them may show a
        // layout.
        for (const auto& maker : Merge::GreenhouseScreenMakers::Current().makers) {
            maker.build(windows, main);
        }
        layouts = std::make_unique<Core::Menu::MenuLayoutController>();
        layouts->ControllerInit();
        for (const auto& maker : Merge::GreenhouseScreenMakers::Current().makers) {
            layouts->CreateLayout<Core::Menu::BaseLayout>(windows.transform(), maker.layoutName);
        }
        for (const auto& maker : Merge::GreenhouseScreenMakers::Current().makers) {
            if (maker.opened) {
                maker.opened();
            }
        }
        Seconds(0.5);
    }
    void LeaveGreenhouse()
    {
        // Nothing is built before the first visit, hence the check. The controller goes before the
        // world whose objects its layouts stand on, and the tweens are killed so none runs on into
        // the next visit.
        if (layouts) {
            layouts->ControllerDestroy();
            layouts.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Core::Modules::SetDataModule(nullptr);
    }
    void StoreClaim(int daysAgo, int daysClaimed)
    {
        using namespace std::chrono;
        // The step through sys_days lets the subtraction cross a month's end; daysAgo 2 gives 12
        // March.
        const year_month_day date{sys_days{year{2026} / 3 / 14} - days{daysAgo}};
        Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave(
            "DailyBonusClaimed",
            Core::DateTime::FromCalendar(static_cast<int>(date.year()),
                                         static_cast<int>(static_cast<unsigned>(date.month())),
                                         static_cast<int>(static_cast<unsigned>(date.day()))));
        eng::SettingsStore::Main().SetInt("DailyBonusDays", daysClaimed);
    }
    // Runs whole frames at 30 a second: 0.5 gives 15 and 1.5 gives 45.
    void Seconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0); }
    // False also when the element is not found, so an asserted click proves that the button was
    // there.
    static bool Click(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    // Null while no greenhouse is built or when the layout is of another type. Looks does not
    // check for it, so it may be called only inside a greenhouse.
    DailyBonusLayout* Screen() const
    {
        return layouts ? dynamic_cast<DailyBonusLayout*>(layouts->GetLayout(DailyBonusLayout::kLayoutName))
                       : nullptr;
    }
    // One letter a day, C for claimed, W for waiting and a dash for the rest: three claimed days
    // with the missed day and today open read CCCWW--.
    std::string Looks() const
    {
        std::string looks;
        for (int i = 0; i < DailyBonusData::kDaysInWeek; ++i) {
            const State state = Screen()->Day(i)->state();
            looks += state == State::Claimed ? 'C' : state == State::Waiting ? 'W' : '-';
        }
        return looks;
    }
    // Reads the text's key rather than the words shown, which keeps the check apart from the
    // language. Empty when the button or its localized label is not found.
    std::string ClaimCaptionKey() const
    {
        eng::RectTransform* label = eng::UiInspector::Find(kWindow + "ClaimButton/Label");
        auto* localized =
            label != nullptr ? label->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr;
        return localized != nullptr ? localized->Key : std::string();
    }

    PaidRewards paid;
    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    eng::PointerSystem pointers{eng::World::Main(), feed};
    std::unique_ptr<DataModule> data;
    std::unique_ptr<Core::Menu::MenuLayoutController> layouts;
    DailyBonusData* record = nullptr;
    int closed = 0;

private:
    std::uint64_t m_closed = 0;
};

TEST_F(DailyBonusScreensTest, TheDaysAndButtonsFollowTheWeekAndEachClaimPaysItsDays)
{
    struct Case {
        const char* what;
        int daysAgo;  // -1: never claimed
        int daysClaimed;
        const char* looks;
        bool plainClaim;
        std::vector<Offers::RewardData> paid;
        int daysClaimedAfter;
    };
    // In the missed-day row index 3 is the missed day and index 4 today. Today's prize is paid
    // first, then the missed 250, and the count goes from 3 to 5.
    const Case cases[] = {
        {"first start", -1, 0, "W------", true, {Coins(100)}, 1},
        {"claimed yesterday", 1, 3, "CCCW---", true, {Coins(250)}, 4},
        {"one day missed", 2, 3, "CCCWW--", false, {{OfferRewardType::BoosterPlants, "1"}, Coins(250)}, 5},
        {"three days missed", 3, 4, "W------", true, {Coins(100)}, 1},
        {"a finished week", 1, 7, "W------", true, {Coins(100)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SettingsStore::Main().OpenInMemory();
        if (c.daysAgo >= 0) {
            StoreClaim(c.daysAgo, c.daysClaimed);
        }
        StartAndEnterGreenhouse();
        ASSERT_NE(Screen(), nullptr);
        ASSERT_TRUE(Shown(kWindow + "Days")) << "an unclaimed day opens the screen by itself";
        EXPECT_EQ(Looks(), c.looks);
        EXPECT_EQ(Shown(kWindow + "ClaimButton"), c.plainClaim);
        EXPECT_EQ(Shown(kWindow + "ClaimRewardedButton"), !c.plainClaim);
        EXPECT_EQ(Shown(kWindow + "NoThanksButton"), !c.plainClaim);
        ASSERT_TRUE(Click(kWindow + (c.plainClaim ? "ClaimButton" : "ClaimRewardedButton")));
        std::vector<Offers::RewardData> given;
        // A make-up claim arrives as two payments, so the prizes are strung together in the order
        // paid before they are compared.
        for (const auto& payment : paid.payments) {
            EXPECT_EQ(payment.source, "DailyBonus");
            EXPECT_EQ(payment.income, Analytics::SoftIncomeType::DAILY_BONUS);
            given.insert(given.end(), payment.rewards.begin(), payment.rewards.end());
        }
        EXPECT_EQ(given, c.paid);
        EXPECT_EQ(record->GetDaysClaimed(), c.daysClaimedAfter);
        // ClaimButton comes back as the ok button after a claim, even where only the rewarded one
        // was offered before.
        EXPECT_EQ(ClaimCaptionKey(), "quest_description_ok");
        EXPECT_FALSE(Shown(kWindow + "ClaimRewardedButton"));
        Seconds(1.5);
        EXPECT_EQ(closed, 1) << "the screen goes a second after the claim";
    }
}

TEST_F(DailyBonusScreensTest, AClaimedDayOffersOnlyOkAndTheScreenOpensByItselfOncePerProcess)
{
    StoreClaim(0, 2);
    StartAndEnterGreenhouse();
    EXPECT_FALSE(Shown(kWindow + "Days")) << "today is claimed";
    ASSERT_TRUE(Shown("GreenhouseMenu/GreenhouseMainLayout/DailyBonusWidget"));
    ASSERT_TRUE(Click("GreenhouseMenu/GreenhouseMainLayout/DailyBonusWidget"));
    Seconds(0.5);
    EXPECT_EQ(Looks(), "CC-----");
    EXPECT_EQ(ClaimCaptionKey(), "quest_description_ok");
    ASSERT_TRUE(Click(kWindow + "ClaimButton"));
    EXPECT_TRUE(paid.payments.empty());
    EXPECT_EQ(record->GetDaysClaimed(), 2);
    // No frame has run since the click, so the ok button has to close the screen at once, without
    // the second's wait that follows a claim.
    EXPECT_EQ(closed, 1);

    // Declined after a missed day: nothing paid, and the next greenhouse of
    // the same process does not open it again; a new process does.
    eng::SettingsStore::Main().OpenInMemory();
    // One day claimed two days ago leaves yesterday missed, which is the state that offers the
    // no-thanks button.
    StoreClaim(2, 1);
    StartAndEnterGreenhouse();
    ASSERT_TRUE(Click(kWindow + "NoThanksButton"));
    Seconds(0.5);
    EXPECT_TRUE(paid.payments.empty());
    LeaveGreenhouse();
    // LeaveGreenhouse took the module out of Modules. The same one is put back, so the record goes
    // on and only the screens are new.
    Core::Modules::SetDataModule(data.get());
    EnterGreenhouse();
    EXPECT_FALSE(Shown(kWindow + "Days"));
    StartAndEnterGreenhouse();
    EXPECT_TRUE(Shown(kWindow + "Days"));

    // Below the level it starts from, neither the button nor the screen shows.
    auto config = std::make_shared<Config::LumenoConfig>(Config::LumenoConfig::Current());
    (*config->dailyBonus.value)["startsFromLevel"] = 5;
    // Has to be current before the next start, which builds the record anew. The stored claim
    // still leaves a day open, as the start just before showed, so only the level can keep the
    // screen away.
    Config::LumenoConfig::SetCurrent(config);
    StartAndEnterGreenhouse();
    EXPECT_FALSE(Shown(kWindow + "Days"));
    EXPECT_FALSE(Shown("GreenhouseMenu/GreenhouseMainLayout/DailyBonusWidget"));
}

}  // namespace
}  // namespace Game::Data::Testing
