#pragma once

#include "game/events/RewardApplier.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Game::Data::Testing {

// A fresh in-memory store and a manual clock for every test; the clock's
// local offset models the player's zone.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
    }
    void TearDown() override
    {
        eng::Clock::SetCurrent(nullptr);
        eng::SettingsStore::Main().Close();
    }

    // The clock at this UTC time, in a zone offsetMinutes ahead of UTC.
    void SetUtc(int year, unsigned month, unsigned day, int hour = 12, int minute = 0, int offsetMinutes = 0)
    {
        using namespace std::chrono;
        const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
        clock.Set(date + hours{hour} + minutes{minute});
        clock.SetLocalOffsetSeconds(offsetMinutes * 60);
    }

    eng::ManualClock clock;
};

// Records every payment.
struct PaidRewards {
    struct Payment {
        std::vector<Offers::RewardData> rewards;
        std::string source;
        Analytics::SoftIncomeType income;
    };
    std::vector<Payment> payments;

    RewardApplier Applier()
    {
        return [this](const std::vector<Offers::RewardData>& rewards, std::string_view source,
                      Analytics::SoftIncomeType income) {
            payments.push_back({rewards, std::string(source), income});
        };
    }
};

inline Offers::RewardData Coins(int amount)
{
    return {Offers::OfferRewardType::Coins, std::to_string(amount)};
}

}  // namespace Game::Data::Testing
