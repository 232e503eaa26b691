// The results of an old save's migration in the greenhouse: the
// plants-removed screen once the windows are closed, the other screen after
// it, each until its collect button clears its record.
#include "GreenhouseScene.h"

#include "game/core/MigrationResultLayout.h"
#include "game/core/NewMetaMigrationResultLayout.h"
#include "game/core/PlayerData.h"

namespace {

using namespace greenhouse_test;
using Game::Greenhouse::Menu::MigrationResultLayout;
using Game::Greenhouse::Menu::NewMetaMigrationResultLayout;

class MigrationResultsTest : public GreenhouseScene {};

TEST_F(MigrationResultsTest, ThePlantsRemovedScreenComesFirstThenTheOtherEachUntilCollected)
{
    eng::SettingsStore::Main().SetInt("PlantsRemovedOnMigration", 1);
    eng::SettingsStore::Main().SetInt("NewMetaMigrSoft", 300);
    eng::SettingsStore::Main().SetInt("NewMetaMigrHard", 20);
    Start(30);
    // 1.3 s in: past the 0.8 s wait; only the plants-removed screen on this pass.
    EXPECT_TRUE(Shown("MigrationResultLayout"));
    EXPECT_FALSE(Shown("NewMetaMigrationResultLayout"));

    const int gems = data.PlayerData().HardCurrency();
    module.Layouts().GetLayout<MigrationResultLayout>("MigrationResultLayout")->Collect();
    Frames(5);
    EXPECT_FALSE(Shown("MigrationResultLayout"));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PlantsRemovedOnMigration", -1), 0);
    EXPECT_EQ(data.PlayerData().HardCurrency(), gems + config->migration0ConsolationReward);

    // The next time the greenhouse's own screens open, the other result shows.
    module.OpenMergeGeneralLayout();
    Frames(40);
    EXPECT_FALSE(Shown("MigrationResultLayout"));
    EXPECT_TRUE(Shown("NewMetaMigrationResultLayout"));
}

TEST_F(MigrationResultsTest, TheLevelUpWindowHoldsThePlantsRemovedScreenBack)
{
    Start(30);
    EXPECT_FALSE(Shown("MigrationResultLayout")) << "nothing to show";
    module.OpenMergeLevelUpLayout();
    Frames(5);
    ASSERT_TRUE(module.AnyWindowActive());
    // Set while the window shows: the screen waits for the window, then 0.8 s.
    eng::SettingsStore::Main().SetInt("PlantsRemovedOnMigration", 1);
    module.ShowMigrationResults();
    Frames(60);
    EXPECT_FALSE(Shown("MigrationResultLayout"));
    module.CloseAnyMergeWindow();
    Frames(15);
    EXPECT_FALSE(Shown("MigrationResultLayout")) << "0.5 s after the window";
    Frames(15);
    EXPECT_TRUE(Shown("MigrationResultLayout"));
}

}  // namespace
