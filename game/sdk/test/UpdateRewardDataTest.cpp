/*
 * Checks when a player is offered an app update and how the promised rewards are handed out
 * afterwards. Showing the dialog stores the current version and its rewards in the settings store,
 * and a later object with a different version finds them there. Since that store carries the state
 * from one object to the next, building a new object stands for starting the app again. The clock
 * and the level are set by the tests.
 */
#include "game/sdk/UpdateRewardData.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using Services::UpdateRewardConfig;
using Services::UpdateRewardData;

class UpdateRewardDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The store is shared by the whole process, so each test starts with a fresh one in memory
        // and touches no file.
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
        // The third reward has a text key and no value, so it must be dropped while the other two
        // are kept.
        config = UpdateRewardConfig::FromJson(nlohmann::json::parse(R"({
            "newVersionPopupMinLevel": 10, "newVersionPopupIntervalHours": 24,
            "rewards": [{"Key": 0, "Value": "500"}, {"Key": 1, "Value": "20"}, {"Key": "x"}]})"));
    }
    void TearDown() override
    {
        eng::Clock::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    UpdateRewardData Make(std::string version)
    {
        // The level is read through a callback, so changing it affects objects that already exist.
        return UpdateRewardData(std::move(version), config, [this] { return level; });
    }

    eng::ManualClock clock{eng::FromUnixSeconds(1'750'000'000)};
    std::optional<UpdateRewardConfig> config;
    int level = 9;
};

TEST_F(UpdateRewardDataTest, PopupNeedsRewardsTheLevelAndTheInterval)
{
    ASSERT_TRUE(config);
    EXPECT_EQ(config->rewards.size(), 2u) << "the malformed entry is left out";
    {
        auto data = Make("1.2");
        EXPECT_TRUE(data.ShouldShowUpdateDialog());  // never shown, level 9 + 1 reaches 10
        // The next level is what counts: 8 + 1 is 9 and stays below the minimum of 10, while 9 + 1
        // reaches it.
        level = 8;
        EXPECT_FALSE(data.ShouldShowUpdateDialog());
        level = 9;
        data.OnUpdateDialogShown();
        // 23 hours after the dialog is too early; one more makes exactly 24, which is already
        // enough.
        clock.Advance(hours{23});
        EXPECT_FALSE(data.ShouldShowUpdateDialog());
        clock.Advance(hours{1});
        EXPECT_TRUE(data.ShouldShowUpdateDialog());
    }
    // Level 50 and no earlier dialog satisfy the other conditions, so the missing configuration,
    // and below it the empty reward list, must be the reason for the refusal.
    EXPECT_FALSE(UpdateRewardData("1.2", std::nullopt, [] { return 50; }).ShouldShowUpdateDialog());
    UpdateRewardConfig empty;
    EXPECT_FALSE(UpdateRewardData("1.2", empty, [] { return 50; }).ShouldShowUpdateDialog());
}

TEST_F(UpdateRewardDataTest, RewardsAreGivenOnceAfterAnUpdate)
{
    Make("1.2").OnUpdateDialogShown();

    std::string from;
    auto sameVersion = Make("1.2");
    EXPECT_FALSE(sameVersion.TryGetRewardsToGive(from));
    // The remembered version is reported even though nothing is given, because the app has not
    // been updated yet.
    EXPECT_EQ(from, "1.2");

    // The new version's configuration may promise something else: the
    // remembered rewards are the ones given.
    config->rewards = nlohmann::json::array({{{"Key", 0}, {"Value", "1"}}});
    auto updated = Make("1.3");
    const auto rewards = updated.TryGetRewardsToGive(from);
    ASSERT_TRUE(rewards);
    EXPECT_EQ(*rewards, nlohmann::json::parse(R"([{"Key": 0, "Value": "500"}, {"Key": 1, "Value": "20"}])"));
    updated.ClearRewardsToGive();
    // Clearing removes the remembered version along with the rewards, so another start cannot pay
    // them out again.
    EXPECT_FALSE(Make("1.3").TryGetRewardsToGive(from));
    EXPECT_EQ(from, "");
}

TEST_F(UpdateRewardDataTest, UnreadableRememberedRewardsGiveNothingAndAreCleared)
{
    // Three ways to be unreadable: broken JSON, an object where a list belongs, and a list whose
    // entries are not rewards.
    for (const char* stored : {"{not json", R"({"rewards": "all the gems"})", "[1,2]"}) {
        SCOPED_TRACE(stored);
        // Writes the stored keys directly, as if an earlier version 1.2 had left them there.
        eng::SettingsStore::Main().SetString("UpdateVer", "1.2");
        eng::SettingsStore::Main().SetString("UpdateRewards", stored);
        eng::LogCapture log;
        auto data = Make("1.3");
        std::string from;
        EXPECT_FALSE(data.TryGetRewardsToGive(from));
        EXPECT_TRUE(log.Contains("The remembered update rewards are unreadable"));
        // The bad text must be emptied, so the next start does not stumble over it again; the
        // fallback "?" could not pass for that.
        EXPECT_EQ(eng::SettingsStore::Main().GetString("UpdateRewards", "?"), "");
    }
}

}  // namespace
