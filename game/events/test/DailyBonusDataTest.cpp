/*
 * Drives the daily bonus record without a screen: a test sets the clock, may store a last claim,
 * builds a record and checks what it offers and pays. Building a record stands for a start of the
 * game, so a second one knows of the first only what reached the settings store. Claims go through
 * an applier from PaidRewards, which keeps the payments in order for the checks. The clock has to
 * be set before the record is built, because the record fixes its day at that moment.
 */
#include "EventsTestSupport.h"

#include "game/events/DailyBonusData.h"

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SaveModule.h"

#include <nlohmann/json.hpp>

namespace Game::Data::Testing {
namespace {

// The amount tells week and day apart: 100 * (week + 1) + day gives 102 for the third day of the
// first week and 200 for the first day of the second, so a payment from the wrong day shows in the
// checks.
DailyBonusConfig TwoWeeks()
{
    DailyBonusConfig config;
    config.startsFromLevel = 3;
    for (int week = 0; week < 2; ++week) {
        std::vector<Offers::RewardData> days;
        for (int day = 0; day < 7; ++day) {
            days.push_back(Coins(100 * (week + 1) + day));
        }
        config.weeks.push_back(days);
    }
    return config;
}

class DailyBonusDataTest : public EventsTest {
protected:
    std::unique_ptr<DailyBonusData> Make(int userLevel = 10)
    {
        return std::make_unique<DailyBonusData>(TwoWeeks(), [userLevel] { return userLevel; });
    }
    // A claim stored as the game stores it: that UTC date at midnight.
    void StoreClaim(int year, unsigned month, unsigned day, int daysClaimed, int week)
    {
        Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave(
            "DailyBonusClaimed",
            Core::DateTime::FromCalendar(year, static_cast<int>(month), static_cast<int>(day), 0, 0, 0,
                                         Core::DateTimeKind::Utc));
        eng::SettingsStore::Main().SetInt("DailyBonusDays", daysClaimed);
        eng::SettingsStore::Main().SetInt("DailyBonusWeek", week);
    }
};

// The last claim lay some days before this start: what today offers.
TEST_F(DailyBonusDataTest, WeekRules)
{
    // The claim is stored for 10 June, so daysAgo moves the start: 2 means 12 June and -2 means 8
    // June, before the claim.
    struct Case {
        const char* name;
        int daysAgo;
        int daysClaimed;
        int todayIndex;
        bool one;     // the plain claim
        bool missed;  // today and the missed day for an advertisement
        int weekAfter;
        int daysClaimedAfter;
    };
    // With three days claimed and one missed, index 3 is the missed day and index 4 is today. With
    // six claimed the missed day would be index 6 and today index 7, past the end of the week, so
    // week 5 begins at day 0 instead.
    const Case cases[] = {
        {"claimed today", 0, 3, 2, false, false, 4, 3},
        {"claimed yesterday", 1, 3, 3, true, false, 4, 3},
        {"one day missed", 2, 3, 4, false, true, 4, 3},
        {"one day missed before the seventh: new week", 2, 6, 0, true, false, 5, 0},
        {"three days missed: new week", 3, 2, 0, true, false, 5, 0},
        {"week complete: new week the next day", 1, 7, 0, true, false, 5, 0},
        {"week complete, same day", 0, 7, 6, false, false, 4, 7},
        {"clock set back", -2, 3, 0, false, false, 4, 3},
        {"clock set back after a full week: new week", -2, 7, 0, true, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SettingsStore::Main().Close();
        eng::SettingsStore::Main().OpenInMemory();
        StoreClaim(2026, 6, 10, c.daysClaimed, 4);
        SetUtc(2026, 6, static_cast<unsigned>(10 + c.daysAgo), 9);
        auto record = Make();
        // This row checks only that today falls among the days already claimed; its todayIndex is
        // not read. The name is compared as a std::string because == on two char pointers would
        // compare addresses.
        if (c.name == std::string("clock set back")) {
            EXPECT_LT(record->GetTodayIndex(), record->GetDaysClaimed());
        } else {
            EXPECT_EQ(record->GetTodayIndex(), c.todayIndex);
        }
        EXPECT_EQ(record->CanClaimOneDay(), c.one);
        EXPECT_EQ(record->CanClaimWithMissedDay(), c.missed);
        EXPECT_EQ(record->WeekIndex(), c.weekAfter);
        EXPECT_EQ(record->GetDaysClaimed(), c.daysClaimedAfter);
    }
}

TEST_F(DailyBonusDataTest, RestartsBeforeTheFirstClaimKeepTheWeek)
{
    SetUtc(2026, 1, 1, 8);
    for (int start = 0; start < 3; ++start) {
        // No claim date is stored here, and that must not count as missed days, or the week would
        // move on with each start.
        auto record = Make();
        EXPECT_EQ(record->WeekIndex(), 0);
        EXPECT_EQ(record->GetTodayIndex(), 0);
        EXPECT_TRUE(record->CanClaimOneDay());
        EXPECT_EQ(record->GetRewardForDay(0), Coins(100));
    }
}

TEST_F(DailyBonusDataTest, ClaimsPayOnceADayAndMakeUpOneMissedDay)
{
    PaidRewards paid;
    SetUtc(2026, 2, 27, 23, 50);
    Make()->ClaimOneDay(paid.Applier());
    {
        auto sameDay = Make();
        EXPECT_FALSE(sameDay->ClaimOneDay(paid.Applier()));
        EXPECT_FALSE(sameDay->ClaimWithMissedDay(paid.Applier()));
    }
    // 1 March: 28 February was missed.
    SetUtc(2026, 3, 1, 0, 10);
    // Only 20 minutes over a day have passed, but the dates are two apart, as 2026 has no 29
    // February. The bonus goes by dates, not by hours.
    auto record = Make();
    EXPECT_FALSE(record->ClaimOneDay(paid.Applier()));
    EXPECT_TRUE(record->ClaimWithMissedDay(paid.Applier()));
    EXPECT_EQ(record->GetDaysClaimed(), 3);
    EXPECT_TRUE(record->IsTodayClaimed());
    // The make-up claim pays in two parts, today's 102 first and the missed day's 101 after it.
    ASSERT_EQ(paid.payments.size(), 3u);
    EXPECT_EQ(paid.payments[0].rewards[0], Coins(100));
    EXPECT_EQ(paid.payments[1].rewards[0], Coins(102));
    EXPECT_EQ(paid.payments[2].rewards[0], Coins(101));
    EXPECT_EQ(paid.payments[0].source, "DailyBonus");
    EXPECT_EQ(paid.payments[0].income, Analytics::SoftIncomeType::DAILY_BONUS);
}

TEST_F(DailyBonusDataTest, TheDayIsTheUtcDateFixedAtStart)
{
    PaidRewards paid;
    // 23:30 UTC is already the next day at UTC+2; the bonus counts UTC days.
    SetUtc(2026, 5, 4, 23, 30, 120);
    auto record = Make();
    EXPECT_TRUE(record->ClaimOneDay(paid.Applier()));
    SetUtc(2026, 5, 5, 0, 30, 120);
    EXPECT_FALSE(record->ClaimOneDay(paid.Applier()));  // the running process keeps its day
    EXPECT_TRUE(Make()->ClaimOneDay(paid.Applier()));   // the next start has the new one
    EXPECT_EQ(paid.payments.size(), 2u);
}

TEST_F(DailyBonusDataTest, OffWithoutWeeksOrBelowTheStartLevel)
{
    SetUtc(2026, 5, 4);
    EXPECT_FALSE(Make(1)->IsDailyBonusEnabled());  // level number 2 < 3
    EXPECT_TRUE(Make(2)->IsDailyBonusEnabled());
    // Level 50 clears the start level, so only the absent config can be what turns the bonus off.
    DailyBonusData off(std::nullopt, [] { return 50; });
    EXPECT_FALSE(off.IsDailyBonusEnabled());
    EXPECT_FALSE(off.CanClaimOneDay());
    const auto shortWeek = DailyBonusConfig::Read(
        nlohmann::json::parse(R"({"startsFromLevel":2,"weeks":[{"rewards":[{"Key":0,"Value":"1"}]}]})"));
    EXPECT_FALSE(shortWeek.has_value());
}

TEST(DailyBonusAmountTest, BallEffectsShowMinutes)
{
    using Offers::OfferRewardType;
    // A ball effect's value holds its minutes after the comma; without them the second argument,
    // 30, is used.
    EXPECT_EQ(DailyBonusData::AmountText({OfferRewardType::BallEffect, "3,60"}, 30), "+60 mins");
    EXPECT_EQ(DailyBonusData::AmountText({OfferRewardType::BallEffect, "3"}, 30), "+30 mins");
    EXPECT_EQ(DailyBonusData::AmountText({OfferRewardType::Hard, "25"}, 30), "25");
    EXPECT_EQ(DailyBonusData::AmountText({OfferRewardType::BoosterPlants, "2"}, 30), "");
}

}  // namespace
}  // namespace Game::Data::Testing
