/*
 * Checks the saved progress of the daily challenge for the running month and the one before it,
 * and the reading of its config. A test sets the clock, builds a record over a small month table,
 * completes days or claims chests, and looks at the record's answers or at the keys in the store.
 * The bool that leads many calls picks the month: true for the current one, false for the
 * previous. Building a record is a game start, where a change of month is settled against what the
 * store holds, so the clock is set first.
 */
#include "EventsTestSupport.h"

#include "game/events/DailyChallengeData.h"

#include "game/core/SaveModule.h"

#include <nlohmann/json.hpp>

namespace Game::Data::Testing {
namespace {

using Core::Save::SaveModule;
using Status = DailyChallengeRewardStatus;

// The months share seven levels, fewer than they have days, so a busy month has to reuse them.
// Chests open at 5, 10 and 20 completed days.
DailyChallengeConfig Config(std::vector<int> months, bool autoGenerate = false)
{
    DailyChallengeConfig config;
    config.enableFromLevel = 1;
    config.autoGenerateMissingMonths = autoGenerate;
    for (int m : months) {
        DailyChallengeMonthData month;
        month.monthNumber = m;
        month.dayLevels = {"L0", "L1", "L2", "L3", "L4", "L5", "L6"};
        month.chests = {{5, {Coins(50)}}, {10, {Coins(100)}}, {20, {Coins(500)}}};
        config.months.push_back(month);
    }
    return config;
}

class DailyChallengeDataTest : public EventsTest {
protected:
    std::unique_ptr<DailyChallengeData> Make(DailyChallengeConfig config)
    {
        // Level 20 is above enableFromLevel, so the level gate stays out of these tests.
        return std::make_unique<DailyChallengeData>(std::move(config), [] { return 20; });
    }
};

// The player completes days and claims in one month, then the game starts on
// another date (in UTC and a zone offset): what is left of both months.
TEST_F(DailyChallengeDataTest, MonthRolloverKeepsExactlyOneEndedMonth)
{
    struct Case {
        const char* name;
        int fromYear;
        unsigned fromMonth, fromDay;
        int fromHour;
        int toYear;
        unsigned toMonth, toDay;
        int toHour;
        int offsetMinutes;
        bool previousKept;  // the played month is now the previous month, intact
        int currentCompleted;
    };
    const Case cases[] = {
        {"31 March then 1 April", 2026, 3, 31, 12, 2026, 4, 1, 12, 0, true, 0},
        {"December then January", 2026, 12, 20, 12, 2027, 1, 2, 12, 0, true, 0},
        {"March then June: both empty", 2026, 3, 31, 12, 2026, 6, 1, 12, 0, false, 0},
        {"clock set back a month: both cleared", 2026, 4, 10, 12, 2026, 3, 30, 12, 0, false, 0},
        {"same month later: nothing changes", 2026, 3, 2, 12, 2026, 3, 28, 12, 0, false, 3},
        // 23:30 UTC on 31 March is 01:00 on 1 April at UTC+1:30: April has begun.
        {"local midnight before UTC", 2026, 3, 31, 12, 2026, 3, 31, 23, 90, true, 0},
        // 22:00 UTC on 31 March is still 31 March at UTC-5.
        {"local date behind UTC", 2026, 3, 31, 12, 2026, 4, 1, 2, -300, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SettingsStore::Main().Close();
        eng::SettingsStore::Main().OpenInMemory();
        const int toMinute = c.toHour == 23 ? 30 : 0;
        SetUtc(c.fromYear, c.fromMonth, c.fromDay, c.fromHour, 0, c.offsetMinutes);
        {
            auto record = Make(Config({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
            const int month = record->CurrentMonth();
            for (int day : {1, 2, 3}) {
                // Asking for the level is what starts a day: HasDayBeenStarted and the next free
                // level index are checked against these three calls below.
                ASSERT_TRUE(record->GetDayLevel(true, day).has_value());
                record->SetDayCompleted(month, day);
            }
            record->SetRewardsClaimed(true, 1);
        }
        SetUtc(c.toYear, c.toMonth, c.toDay, c.toHour, toMinute, c.offsetMinutes);
        auto record = Make(Config({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(record->GetCompletedDaysCount(true), c.currentCompleted);
        EXPECT_EQ(record->GetCompletedDaysCount(false), c.previousKept ? 3 : 0);
        EXPECT_EQ(record->GetRewardsClaimed(false), c.previousKept ? 1 : 0);
        EXPECT_EQ(record->HasDayBeenStarted(false, 2), c.previousKept);
        if (c.previousKept) {
            // The ended month hands out its next level after the three it gave.
            EXPECT_EQ(record->GetLevelIndexForAnalytics(false, 10), 3);
        }
    }
}

TEST_F(DailyChallengeDataTest, AMonthMissingFromTheTableDoesNotClearProgressOnEveryCheck)
{
    SetUtc(2026, 5, 10);
    auto record = Make(Config({4}));  // May is not configured; April is.
    record->SetDayCompleted(5, 3);
    record->SetDayCompleted(4, 7);
    // The repeated checks must take May as the month already stored, though the table lacks it, or
    // each call would clear these two days.
    for (int i = 0; i < 3; ++i) {
        record->CheckIsMonthPassed();
    }
    auto again = Make(Config({4}));
    EXPECT_TRUE(again->IsDayCompleted(true, 3));
    EXPECT_TRUE(again->IsDayCompleted(false, 7));
    EXPECT_FALSE(again->IsDailyChallengeEnabled());
    EXPECT_TRUE(again->IsPreviousMonthAvailable());
}

TEST_F(DailyChallengeDataTest, FirstStartClearsDayKeysLeftFromAnEarlierYear)
{
    // These keys carry a month and a day but no year, so last year's 4 March would pass for this
    // year's. They are planted before the record exists, with no stored month to compare.
    SaveModule::SaveInt("DayCompleted3-4", 1, true);
    SaveModule::SaveInt("DayIndex2-9", 5, true);
    SaveModule::SaveInt("DayCompleted7-1", 1, true);
    SetUtc(2026, 3, 15);
    auto record = Make(Config({2, 3}));
    EXPECT_FALSE(SaveModule::HasKey("DayCompleted3-4"));
    EXPECT_FALSE(SaveModule::HasKey("DayIndex2-9"));
    // Other months keep theirs until a rollover reaches them.
    EXPECT_TRUE(SaveModule::HasKey("DayCompleted7-1"));
    // The marker is year * 100 + month, so the same month a year later is a different value.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DCMonth"), 202603);
}

TEST_F(DailyChallengeDataTest, ChestsOpenInOrderOneAtATime)
{
    SetUtc(2026, 7, 20);
    auto record = Make(Config({7}));
    for (int day = 1; day <= 12; ++day) {
        record->SetDayCompleted(7, day);
    }
    struct Case {
        int claimed;
        std::vector<Status> statuses;
    };
    // With none claimed the second chest still reads NotReached although its 10 days are done: it
    // opens only after the first is claimed. The third stays shut at 12 of 20 days.
    const Case cases[] = {
        {0, {Status::Available, Status::NotReached, Status::NotReached}},
        {1, {Status::Claimed, Status::Available, Status::NotReached}},
        {2, {Status::Claimed, Status::Claimed, Status::NotReached}},
    };
    for (const Case& c : cases) {
        record->SetRewardsClaimed(true, c.claimed);
        std::vector<Status> statuses;
        for (const auto& chest : record->GetRewards(true)) {
            statuses.push_back(chest.Status);
        }
        EXPECT_EQ(statuses, c.statuses) << "claimed " << c.claimed;
    }
    // The current month answers with its last chest, 20 days. June is not in the table, so it has
    // no chests, and the answer falls back to 2.
    EXPECT_EQ(record->GetDaysRequiredForReward(true), 20);
    EXPECT_EQ(record->GetDaysRequiredForReward(false), 2);
    EXPECT_TRUE(record->GetRewards(false).empty());
}

TEST_F(DailyChallengeDataTest, ClaimPaysTheAvailableChestOnce)
{
    SetUtc(2026, 7, 20);
    auto record = Make(Config({7}));
    for (int day = 1; day <= 5; ++day) {
        record->SetDayCompleted(7, day);
    }
    PaidRewards paid;
    int raised = 0;
    record->OnRewardClaimed.Subscribe([&raised] { ++raised; });
    // Five days reach only the first chest. The second is refused before it and the first is
    // refused once claimed, and neither refusal pays or raises the event.
    EXPECT_FALSE(record->ClaimReward(true, 1, paid.Applier()));
    EXPECT_TRUE(record->ClaimReward(true, 0, paid.Applier()));
    EXPECT_FALSE(record->ClaimReward(true, 0, paid.Applier()));
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments[0].rewards, std::vector<Offers::RewardData>{Coins(50)});
    EXPECT_EQ(paid.payments[0].source, "daily_challenge");
    EXPECT_EQ(paid.payments[0].income, Analytics::SoftIncomeType::INCOME_DAILY_CHALLENGE_MONTHLY);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("DCRewardsClaimedCurr"), 1);
}

TEST_F(DailyChallengeDataTest, DaysTakeLevelsInTheOrderTheyAreFirstStarted)
{
    SetUtc(2026, 7, 20);
    auto record = Make(Config({7}));
    // Levels go by the order of first start, not by date: day 20 gets L0 and day 3 gets L1. The
    // eighth day started has index 7, and 7 % 7 brings it back to L0.
    const int order[] = {20, 3, 9, 1, 2, 4, 5, 6};
    std::vector<std::string> levels;
    for (int day : order) {
        levels.push_back(record->GetDayLevel(true, day).value_or("none"));
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L0"}));
    EXPECT_EQ(record->GetDayLevel(true, 3), "L1");            // a started day keeps its level
    EXPECT_FALSE(record->GetDayLevel(false, 3).has_value());  // June is not configured
}

TEST_F(DailyChallengeDataTest, GeneratedMonthsBorrowTheFirstEntryAndSeedByMonthAndIndex)
{
    SetUtc(2026, 12, 5);
    DailyChallengeConfig config = Config({3}, true);
    // Without level names a day gets no level, only a seed; the chests still come from this one
    // entry.
    config.months[0].dayLevels.clear();
    auto record = Make(config);
    EXPECT_TRUE(record->IsDailyChallengeEnabled());
    EXPECT_EQ(record->GetRewards(true).size(), 3u);
    EXPECT_FALSE(record->GetDayLevel(true, 5).has_value());
    // The seed is year * 10000 + month * 100 + index, so day 1 as the first one asked gives
    // 20261200 and day 9 gives 20261201. November counts its own indices from 0. The GetDayLevel
    // call above found no level and used up no index.
    EXPECT_EQ(record->GeneratedLevelSeed(true, 1), 20261200);
    EXPECT_EQ(record->GeneratedLevelSeed(true, 9), 20261201);
    EXPECT_EQ(record->GeneratedLevelSeed(false, 30), 20261100);
}

TEST_F(DailyChallengeDataTest, TheDayJustWonIsTakenOnceEvenAfterTheMonthChanged)
{
    SetUtc(2026, 3, 31, 22);
    auto record = Make(Config({3, 4}));
    // The clock passes into April before the day is taken, and 31 must still come back, though
    // April has no such day. A day of -1 means none is waiting.
    record->SetJustCompleted(31, true);
    SetUtc(2026, 4, 1, 8);
    const auto taken = record->TakeJustCompleted();
    EXPECT_EQ(taken.day, 31);
    EXPECT_EQ(record->TakeJustCompleted().day, -1);
    EXPECT_EQ(record->JustCompletedDay(), -1);
}

TEST_F(DailyChallengeDataTest, UncompletedDaysCountOnlyUpToToday)
{
    SetUtc(2026, 8, 3);
    auto record = Make(Config({7, 8}));
    for (int day : {1, 2, 3}) {
        record->SetDayCompleted(8, day);
        record->SetDayCompleted(7, day);
    }
    // Today is 3 August, so the open days from the 4th on do not count. July is expected to answer
    // the same, though its later days are open too.
    EXPECT_FALSE(record->IsAnyUnlockedUncompletedDay(true));
    EXPECT_FALSE(record->IsAnyUnlockedUncompletedDay(false));
    record->SetDayCompleted(8, 32);  // not a calendar day: refused
    EXPECT_FALSE(SaveModule::HasKey("DayCompleted8-32"));
}

TEST(DailyChallengeConfigTest, RefusesUnsafeLevelNamesAndUnusableChests)
{
    const auto months = DailyChallengeConfig::ReadMonths(nlohmann::json::parse(R"({"months":[
        {"monthNumber":3,"dayLevels":["Day_1","../../etc/passwd","/abs","ok-2",7],
         "chests":[{"daysToGet":10,"rewards":[{"Key":0,"Value":"5"}]},{"daysToGet":0},{"daysToGet":4,"rewards":[{"Key":99,"Value":"1"}]}]},
        {"monthNumber":13,"dayLevels":["x"]},
        {"dayLevels":["y"]}]})"));
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].dayLevels, (std::vector<std::string>{"Day_1", "ok-2"}));
    // The chest at 0 days is dropped. The one at 4 stays although its only prize has a key that is
    // not accepted, and it comes first because the chests are sorted by days.
    ASSERT_EQ(months[0].chests.size(), 2u);
    EXPECT_EQ(months[0].chests[0].daysToGet, 4);
    EXPECT_TRUE(months[0].chests[0].rewards.empty());
    EXPECT_EQ(months[0].chests[1].daysToGet, 10);
    EXPECT_TRUE(DailyChallengeConfig::ReadMonths(nlohmann::json::parse("[1,2]")).empty());
}

}  // namespace
}  // namespace Game::Data::Testing
