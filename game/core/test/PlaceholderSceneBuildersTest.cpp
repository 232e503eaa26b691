/*
 * Checks that RegisterMissing supplies a builder only for scene names that have none. The real
 * Gameplay scene is registered first and must survive the call.
 */
#include "game/core/PlaceholderSceneBuilders.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

using Core::GameStates::PlaceholderSceneBuilders;

TEST(PlaceholderSceneBuildersTest, FillsOnlyTheScenesNobodyBuilt)
{
    eng::World world;
    world.RegisterScene("Gameplay", [](eng::World& w, eng::Scene&) { w.CreateObject("RealLevel"); });
    PlaceholderSceneBuilders::RegisterMissing(world);
    for (const char* scene : {"Loader", "Gameplay", "Gallery", "Room1"}) {
        EXPECT_TRUE(world.HasScene(scene)) << scene;
    }
    world.LoadSceneNow("Gameplay");
    EXPECT_NE(world.Find("RealLevel"), nullptr);
    EXPECT_EQ(world.Find("MainMenu"), nullptr);
    // No builder was given for Gallery, so both menus found here come from the placeholder.
    world.LoadSceneNow("Gallery");
    EXPECT_NE(world.Find("GreenhouseMenu"), nullptr);
    EXPECT_NE(world.Find("MergeMenus"), nullptr);
    world.Clear();
}
