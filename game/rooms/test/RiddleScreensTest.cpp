/*
 * Drives the riddle page and its win and lose panels over a real data module, from a stored result
 * to what the player sees and is paid. The fixture installs a configuration, registers the rooms
 * area and builds the page under a canvas. Tests then set slot states in the record, call the
 * level flow hooks or click buttons, and run engine frames so the animations advance.
 * Configuration, data module, hooks, world and settings are process-wide, so the fixture puts them
 * back after each test. The last test uses no fixture and checks how the area shares the HUD's
 * visibility hook.
 */
#include "game/rooms/RiddleSaveData.h"
#include "game/rooms/RiddleScreens.h"
#include "game/rooms/RoomsArea.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelFlowHooks.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Game::Data::DataModule;
using Game::Data::RiddleSaveData;
using Game::Data::RiddleState;
using Game::Rooms::RiddleLayout;
using Game::Rooms::RiddleWinLayout;

namespace {

// The riddle page over a real data module; the chest pays 150 coins and 5 gems.
class RiddleScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->riddleConfig.value =
            nlohmann::json::parse(R"({"isEnabled":true,"unlockLevel":0,"unlockInterval":5,
            "completePrize":40,"chests":[{"prizes":[{"Key":0,"Value":"150"},{"Key":1,"Value":"5"}]}]})");
        // The configuration and the rooms area are in place before the data module initialises,
        // and the module is published before the page is built.
        Game::Config::LumenoConfig::SetCurrent(config);
        Game::Rooms::RoomsArea::Register(Core::Startup::GameAreas::Current());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        // Borrowed from the data module, which must outlive its use.
        record = data.GetAs<RiddleSaveData>(DataModule::Record::RiddleSaveData);
        container = &eng::CreateUiObject(eng::World::Main(), "MainMenu");
        container->AddComponent<eng::Canvas>();
        page = &RiddleLayout::Create(*container);
        page->LayoutInit();
    }
    void TearDown() override
    {
        // The scene goes first, while the data module and configuration its objects may use are
        // still set. The module pointer is then cleared because it refers to a fixture member
        // about to be destroyed.
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Game::MainMenu::LevelFlowHooks::Current() = {};
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    // Opening takes two calls: false starts it and true, after 20 frames or about 0.67 s, ends it.
    // The progress fill begins only after the second call, so a test can still read the old count
    // when this returns.
    void Open()
    {
        page->SetActiveStateSync(nullptr, false);
        engine.RunFrames(20, 1.0 / 30.0);
        page->SetActiveStateSync(nullptr, true);
    }
    // The panel pointer may be null, which counts as not shown.
    bool RewardShown() const { return page->rewardPanel && page->rewardPanel->activeSelf(); }
    std::string Progress() const { return page->progressText->text; }

    eng::Engine engine;
    DataModule data;
    RiddleSaveData* record = nullptr;
    eng::SceneObject* container = nullptr;
    RiddleLayout* page = nullptr;
};

}  // namespace

TEST_F(RiddleScreensTest, AWonRiddleFillsTheBarByOneAndAnUnwonReturnDoesNot)
{
    ASSERT_NE(record, nullptr);
    record->SetRiddleState(0, RiddleState::completed);
    record->SetRiddleState(1, RiddleState::completed);
    // Winning slot 2: the win panel stores it, and the reopened page fills from 2 to 3.
    record->SetCurrentLevelIndex(2);
    // The hook takes the slot from the current level index, so that must be set first.
    Game::MainMenu::LevelFlowHooks::Current().showRiddleWin();
    EXPECT_EQ(record->GetRiddleData(2).state, RiddleState::completed);
    EXPECT_TRUE(record->NeedOpenRiddle);
    Open();
    EXPECT_EQ(Progress(), "2/9");
    EXPECT_NEAR(page->BarShare(), 2.0f / 9.0f, 1e-4f);
    // Two seconds of frames, enough for the bar to finish its fill.
    engine.RunFrames(60, 1.0 / 30.0);
    EXPECT_EQ(Progress(), "3/9");
    EXPECT_NEAR(page->BarShare(), 3.0f / 9.0f, 1e-4f);
    // The request is used up by the opening, so the next part has to raise it again.
    EXPECT_FALSE(record->NeedOpenRiddle);

    // Leaving a riddle level unwon reopens the page with no false progress,
    // and with nothing won at all the count never reads below zero.
    record->NeedOpenRiddle = true;
    Open();
    EXPECT_EQ(Progress(), "3/9");
    // Empties the store under the same record. Nothing is won now, so a fill that started one
    // below the count would show -1.
    eng::SettingsStore::Main().OpenInMemory();
    record->NeedOpenRiddle = true;
    Open();
    EXPECT_EQ(Progress(), "0/9");
    EXPECT_FALSE(RewardShown());
}

TEST_F(RiddleScreensTest, AFinishedPagesChestIsPaidOnceAndTurnsThePage)
{
    for (int slot = 0; slot < 9; ++slot) {
        record->SetRiddleState(slot, RiddleState::completed);
    }
    // Taken before the page opens, so a payment made by the opening itself would also be noticed.
    const double coins = data.PlayerData().SoftCurrency();
    const int gems = data.PlayerData().HardCurrency();
    Open();
    engine.RunFrames(40, 1.0 / 30.0);
    ASSERT_TRUE(RewardShown());
    ASSERT_TRUE(page->chest().has_value());
    // Two clicks and a direct call try to claim the same chest three times, yet the balance may
    // grow by 150 coins and 5 gems just once.
    page->claimButton->Click();
    page->claimButton->Click();
    page->ClaimRewards();
    EXPECT_DOUBLE_EQ(data.PlayerData().SoftCurrency(), coins + 150.0);
    EXPECT_EQ(data.PlayerData().HardCurrency(), gems + 5);
    // The record turns within the claim, before another frame runs; the screen follows in the
    // frames below.
    EXPECT_EQ(record->PageIndex(), 1);
    engine.RunFrames(40, 1.0 / 30.0);
    EXPECT_EQ(Progress(), "0/9");
    EXPECT_FALSE(RewardShown());
    // The turned page offers no chest to claim.
    page->ClaimRewards();
    EXPECT_EQ(record->PageIndex(), 1);
    // The first slot of the second page shows 9 + 1 = 10.
    EXPECT_EQ(page->levels[0]->levelText->text, "10");
}

TEST_F(RiddleScreensTest, TheWinPanelPaysTheRiddlesCoinsOnceAndGoesOn)
{
    int next = 0;
    int cleared = 0;
    auto& flow = Game::MainMenu::LevelFlowHooks::Current();
    // Only these two hooks are replaced, so the win and lose hooks from the setup stay in use. The
    // counters are locals, and the teardown clears the hooks that refer to them.
    flow.sendPlayNextLevel = [&next] { ++next; };
    flow.clearEventLevels = [&cleared] { ++cleared; };
    record->SetCurrentLevelIndex(4);
    const double coins = data.PlayerData().SoftCurrency();
    flow.showRiddleWin();
    RiddleWinLayout& win = RiddleWinLayout::Ensure(*container);
    // The amount is completePrize from the fixture's configuration.
    EXPECT_EQ(win.rewardText->text, "+40");
    // The second click must neither pay again nor start another level.
    win.claimButton->Click();
    win.claimButton->Click();
    EXPECT_DOUBLE_EQ(data.PlayerData().SoftCurrency(), coins + 40.0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(next, 1);

    // The old failed screen's riddle panel stores the slot failed.
    record->SetCurrentLevelIndex(5);
    // Stored as unlocked first, so the failed state read below can come only from the lose hook.
    eng::SettingsStore::Main().SetInt(RiddleSaveData::StateKey(5), static_cast<int>(RiddleState::unlocked));
    flow.showRiddleLose();
    EXPECT_EQ(record->GetRiddleData(5).state, RiddleState::failed);
}

TEST(RiddleHudHookTest, TheRiddleButtonsAnswerLeavesTheOtherWidgetsToTheirArea)
{
    auto& hud = Game::MainMenu::HudRecordHooks::Current();
    // The hooks are process-wide, so anything left by an earlier test is dropped before the
    // counting answer goes in. That answer must be set before the area registers, since
    // registering builds on it.
    hud = {};
    int asked = 0;
    hud.widgetShown = [&asked](Game::MainMenu::HudWidgetKind kind) {
        ++asked;
        return kind == Game::MainMenu::HudWidgetKind::Leaderboard;
    };
    Core::Startup::GameAreas areas;
    Game::Rooms::RoomsArea::Register(areas);
    // Even after a second registration, a question about another widget reaches the earlier answer
    // just once: two questions leave asked at 2.
    Game::Rooms::RoomsArea::Register(areas);
    EXPECT_TRUE(hud.widgetShown(Game::MainMenu::HudWidgetKind::Leaderboard));
    EXPECT_FALSE(hud.widgetShown(Game::MainMenu::HudWidgetKind::DailyChallenge));
    EXPECT_EQ(asked, 2);
    // Without the riddle record the riddle button stays hidden.
    EXPECT_FALSE(hud.widgetShown(Game::MainMenu::HudWidgetKind::Riddle));
    // The count has not moved, so the area answered for the riddle button itself.
    EXPECT_EQ(asked, 2);
    // The stored answer refers to the local counter and must not outlive this test.
    hud = {};
    Game::MainMenu::LevelFlowHooks::Current() = {};
}
