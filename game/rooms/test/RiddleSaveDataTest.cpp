/*
 * Checks how the riddle page's stored record opens its nine slots, turns pages and reads its
 * configuration. The record takes the player's level, the configuration and the debug flag through
 * callbacks, and keeps its progress in the process-wide settings store. Tests change the fixture's
 * fields or the store, then read through the same record or a new one. The page's base level is
 * fixed by its first read, so the order of reads and level changes matters.
 */
#include "game/rooms/RiddleSaveData.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Game::Config::RiddleEventConfig;
using Game::Data::RiddleSaveData;
using Game::Data::RiddleState;

namespace {

class RiddleSaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The store is shared by the whole process, so each test starts and ends with an empty one
        // in memory.
        eng::SettingsStore::Main().OpenInMemory();
        config.isEnabled = true;
        config.unlockLevel = 15;
        config.unlockInterval = 5;
    }
    void TearDown() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    // Builds a new record over the current store, as a restart would. The callbacks read the
    // fixture's fields at call time, so an existing record sees a later change of userLevel; it
    // must not outlive the fixture.
    std::unique_ptr<RiddleSaveData> Make()
    {
        RiddleSaveData::Sources sources;
        sources.userLevel = [this] { return userLevel; };
        sources.config = [this] { return std::optional(config); };
        sources.debugDevice = [this] { return debugDevice; };
        return std::make_unique<RiddleSaveData>(std::move(sources));
    }
    // The nine slots' states as "UUULLLLLL" (L locked, U unlocked, F failed, C completed).
    static std::string States(const RiddleSaveData& record)
    {
        std::string out;
        for (int slot = 0; slot < RiddleSaveData::kSlots; ++slot) {
            // The state's number is the index into the letters, so their order must follow the
            // enum's values.
            out += "LUFC"[static_cast<int>(record.GetRiddleData(slot).state)];
        }
        return out;
    }

    RiddleEventConfig config;
    int userLevel = 0;
    bool debugDevice = false;
};

}  // namespace

TEST_F(RiddleSaveDataTest, RowsOpenByTheShownLevelNumberAndEachPageStartsWhereTheLastOneEnded)
{
    // A fresh install: the base is fixed at the first read, at user level 0.
    EXPECT_EQ(Make()->PageUnlockLevel(), 15);
    // The default of -1 tells a base that was really written from a missing key.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RiddlePageUnlockLevel", -1), 15);
    struct Step {
        int userLevel;
        bool enabled;
        const char* states;
    };
    // With base 15 and interval 5 the rows need 15, 20 and 25, compared with the user level plus
    // one: 18 shows as 19 and leaves the second row locked, 19 shows as 20 and opens it. The first
    // row is open even below its level. The event itself compares the plain user level, so it is
    // off at 14 and on at 15.
    const Step page0[] = {{0, false, "UUULLLLLL"}, {14, false, "UUULLLLLL"}, {15, true, "UUULLLLLL"},
                          {18, true, "UUULLLLLL"}, {19, true, "UUUUUULLL"},  {23, true, "UUUUUULLL"},
                          {24, true, "UUUUUUUUU"}};
    for (const Step& s : page0) {
        userLevel = s.userLevel;
        auto record = Make();
        EXPECT_EQ(record->IsRiddleEnabled(), s.enabled) << s.userLevel;
        EXPECT_EQ(States(*record), s.states) << "user level " << s.userLevel;
    }
    auto record = Make();
    // Slot 4 is in the second row, 15 + 5 = 20; slot 8 is in the third, 15 + 2 * 5 = 25.
    EXPECT_EQ(record->GetRiddleData(4).unlockLevel, 20);
    EXPECT_EQ(record->GetRiddleData(8).unlockLevel, 25);

    for (int slot = 0; slot < 9; ++slot) {
        record->SetRiddleState(slot, RiddleState::completed);
    }
    ASSERT_TRUE(record->IsPageComplete());
    record->SetNextPage();
    EXPECT_EQ(record->PageIndex(), 1);
    // The new base is the last row's level, 25, and numbering runs on across pages: 1 * 9 + 0 + 1
    // = 10.
    EXPECT_EQ(record->PageUnlockLevel(), 25);
    EXPECT_EQ(record->RiddleNumber(0), 10);
    // The rows now need 25, 30 and 35, so user levels 29 and 34 open the second and third.
    const Step page1[] = {
        {24, true, "UUULLLLLL"}, {28, true, "UUULLLLLL"}, {29, true, "UUUUUULLL"}, {34, true, "UUUUUUUUU"}};
    for (const Step& s : page1) {
        userLevel = s.userLevel;
        EXPECT_EQ(States(*Make()), s.states) << "page 1, user level " << s.userLevel;
    }
}

TEST_F(RiddleSaveDataTest, APlayerPastTheUnlockLevelGetsHisOwnLevelAsTheFirstBase)
{
    userLevel = 40;
    auto record = Make();
    EXPECT_EQ(record->PageUnlockLevel(), 40);
    EXPECT_EQ(record->GetRiddleData(3).unlockLevel, 45);
    EXPECT_EQ(States(*record), "UUULLLLLL");
    // The base stays 40 in the store although the level has moved. The second row needs 45, which
    // user level 44 reaches.
    userLevel = 44;
    EXPECT_EQ(States(*Make()), "UUUUUULLL");
}

TEST_F(RiddleSaveDataTest, OnlyNineStoredCompletionsFinishAPage)
{
    auto record = Make();
    EXPECT_EQ(record->CurrentLevelIndex(), -1);
    // This read fixes the base at 15 before the level rises. A first read at level 30 would make
    // 30 the base and leave the lower rows locked.
    EXPECT_EQ(record->PageUnlockLevel(), 15);
    userLevel = 30;
    // Every slot reads open, none is stored completed.
    EXPECT_EQ(States(*record), "UUUUUUUUU");
    EXPECT_EQ(record->CompleteCount(), 0);
    for (int slot = 0; slot < 8; ++slot) {
        record->SetRiddleState(slot, RiddleState::completed);
    }
    // A failed slot is stored and shown, but does not count toward the nine.
    record->SetRiddleState(8, RiddleState::failed);
    EXPECT_EQ(record->CompleteCount(), 8);
    EXPECT_FALSE(record->IsPageComplete());
    EXPECT_EQ(States(*record), "CCCCCCCCF");
    record->SetRiddleState(8, RiddleState::completed);
    EXPECT_TRUE(record->IsPageComplete());
    // The turn resets every slot, whatever the page held.
    record->SetNextPage();
    // The turned page has base 25, so at level 30 its second row would read open; level 0 leaves
    // just the first row.
    userLevel = 0;
    EXPECT_EQ(States(*record), "UUULLLLLL");
    EXPECT_EQ(record->CompleteCount(), 0);
    // A state key holding no known state reads locked.
    eng::SettingsStore::Main().SetInt(RiddleSaveData::StateKey(1), 42);
    // Slot 1 read unlocked just before, so the locked answer comes from the stored 42.
    EXPECT_EQ(record->GetRiddleData(1).state, RiddleState::locked);
}

TEST_F(RiddleSaveDataTest, TheFreeRestartIsHonouredOnDebugDevicesOnly)
{
    // Any nonzero stored value asks for the free restart, as 7 shows, but it takes a debug device
    // as well.
    const struct {
        int stored;
        bool debug;
        bool free;
    } cases[] = {{0, false, false}, {1, false, false}, {0, true, false}, {1, true, true}, {7, true, true}};
    for (const auto& c : cases) {
        eng::SettingsStore::Main().SetInt("RiddleFreeRestart", c.stored);
        debugDevice = c.debug;
        EXPECT_EQ(Make()->IsFreeRestart(), c.free) << c.stored << " " << c.debug;
    }
}

TEST_F(RiddleSaveDataTest, TheConfigurationReadsPagesAndChestsAndLeavesOutUnknownPrizes)
{
    Game::Config::LumenoConfig lumeno;
    // Key 99 is no known reward type, so three prizes become two and the gems move to index 1. The
    // numeric value 5 reads as the text "5", and a page with no levels is still kept.
    lumeno.riddleConfig.value = nlohmann::json::parse(R"({
        "isEnabled": true, "unlockLevel": 15, "unlockInterval": 5, "completePrize": 40,
        "pages": [{"levels": ["Riddle_1", "Riddle_2"]}, {"levels": []}],
        "chests": [{"prizes": [{"Key": 0, "Value": "150"}, {"Key": 99, "Value": "1"}, {"Key": 1, "Value": 5}]}]
    })");
    const auto read = RiddleEventConfig::FromConfig(lumeno);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isEnabled);
    EXPECT_EQ(read->completePrize, 40);
    ASSERT_EQ(read->pages.size(), 2u);
    EXPECT_EQ(read->pages[0].levels, (std::vector<std::string>{"Riddle_1", "Riddle_2"}));
    ASSERT_EQ(read->chests.size(), 1u);
    ASSERT_EQ(read->chests[0].prizes.size(), 2u);
    EXPECT_EQ(read->chests[0].prizes[1].Key, Game::Offers::OfferRewardType::Hard);
    EXPECT_EQ(read->chests[0].prizes[1].Value, "5");
    EXPECT_FALSE(RiddleEventConfig::FromConfig(Game::Config::LumenoConfig()).has_value());

    // Without the section the event is off and the first page's base is the player's level.
    RiddleSaveData::Sources sources;
    sources.config = [] { return std::optional<RiddleEventConfig>(); };
    sources.userLevel = [] { return 3; };
    RiddleSaveData record(std::move(sources));
    EXPECT_FALSE(record.IsRiddleEnabled());
    EXPECT_EQ(record.PageUnlockLevel(), 3);
}
