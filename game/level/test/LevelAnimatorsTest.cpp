// Animators of a built level get their state machines from the catalogue:
// the shipped counter bowl opens its doors and pops its count through them.
#include "game/level/LevelLook.h"

#include "GameRegistration.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/bowls/BowlCounterObject.h"

#include "eng/anim/Animator.h"
#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/physics/Physics2D.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/TextRenderer.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace {

class LevelAnimatorsTest : public ::testing::Test {
protected:
    LevelAnimatorsTest()
    {
        eng::Log::SetStderrEnabled(false);
        // The component types are registered and the catalogue attached before the world receives
        // the registry, so all is ready when `Build` loads a prefab.
        RegisterGameComponentTypes(registry);
        EXPECT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
        registry.SetAssetCatalogue(&catalogue);
        engine.world().SetComponentRegistry(registry);
        Game::Mechanisms::LayersController::InstallLayerNames(engine.world());
        Game::Map::LevelLook::Reset();
    }
    ~LevelAnimatorsTest() override
    {
        // The level's objects go first, while the registry and the catalogue they were built from
        // still exist.
        engine.world().Clear();
        engine.world().SetComponentRegistry(
            eng::ComponentRegistry::Main());  // the world outlives this registry
        eng::Physics2D::Main().Simulate(0.0f);
        Game::Map::LevelLook::Reset();
        eng::Log::SetStderrEnabled(true);
    }

    // Returns null when the key is not in the catalogue, the file cannot be read or the prefab
    // does not load, so a caller must check before using the result.
    eng::SceneObject* Build(const std::string& key)
    {
        const eng::AssetEntry* entry = catalogue.Find(key);
        const auto text = entry != nullptr ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
        if (!text) {
            return nullptr;
        }
        // Kept in a member so that the prefab outlives this call; a second `Build` replaces it.
        prefab = eng::Prefab::Load(*text, entry->file, engine.world(), registry);
        eng::SceneObject* root = prefab != nullptr ? prefab->Instantiate() : nullptr;
        if (root != nullptr) {
            // Instantiating alone is not enough: this step gives the animators their controllers
            // from the catalogue, which the test checks before running any frame.
            Game::Map::LevelLook::Resolve(*root, catalogue);
        }
        return root;
    }

    // The angle is relative to the parent and signed, from -180 to 180 degrees, so a door turned
    // clockwise by 80 reads -80 and not 280.
    static float ZAngle(const eng::SceneObject& o)
    {
        return glm::degrees(glm::eulerAngles(o.transform().localRotation()).z);
    }

    eng::ComponentRegistry registry;
    eng::AssetCatalogue catalogue;
    eng::Engine engine;
    std::unique_ptr<eng::Prefab> prefab;
};

TEST_F(LevelAnimatorsTest, TheShippedCounterBowlCountsDownAndOpensItsDoorsThroughItsAnimators)
{
    eng::SceneObject* level = Build("Level_62");
    // The checks on pointers are `ASSERT`s because the lines after them dereference the result; a
    // missing level ends the test instead of crashing it.
    ASSERT_NE(level, nullptr);
    auto bowls = level->GetComponentsInChildren<Game::Map::BowlCounterObject>(true);
    ASSERT_EQ(bowls.size(), 1u);
    Game::Map::BowlCounterObject& bowl = *bowls.front();
    ASSERT_NE(bowl.doorsAnimator.Get(), nullptr);
    ASSERT_NE(bowl.counterTextAnimator.Get(), nullptr);
    ASSERT_NE(bowl.doorsAnimator->controller(), nullptr);  // resolved from the catalogue
    ASSERT_NE(bowl.counterTextAnimator->controller(), nullptr);
    // One controller per key, shared by every bowl that names it.
    EXPECT_EQ(bowl.doorsAnimator->controller(),
              Game::Map::LevelLook::ControllerFor(bowl.doorsAnimator->controllerKey, catalogue));
    eng::Transform* leftDoor = level->transform().Find("CounterBowl1/LeftDoor");
    eng::Transform* rightDoor = level->transform().Find("CounterBowl1/RightDoor");
    ASSERT_NE(leftDoor, nullptr);
    ASSERT_NE(rightDoor, nullptr);
    eng::SceneObject* left = &leftDoor->gameObject();
    eng::SceneObject* right = &rightDoor->gameObject();

    // A few frames let the bowl start and write its count and colour before they are read.
    engine.RunFrames(3, 1.0 / 60.0);
    const int start = bowl.CountCollisions();
    // The count comes from the shipped level, not from a constant here. It must exceed 1 so that
    // `start - 1` is still above zero and the first hit cannot open the doors.
    EXPECT_GT(start, 1);
    EXPECT_EQ(bowl.counterText->text, std::to_string(start));
    EXPECT_EQ(bowl.counterText->color, bowl.closeColor);
    EXPECT_NEAR(ZAngle(*left), 0.0f, 0.01f);

    // A hit counts down and pops the number; the doors stay shut.
    bowl.SetCountCollisions(start - 1);
    // Two frames are about 0.03 s, short enough to catch the counter still in `Pop`; the 30 frames
    // that follow add 0.5 s, by which time it has to be back in `Idle`.
    engine.RunFrames(2, 1.0 / 60.0);
    EXPECT_EQ(bowl.counterText->text, std::to_string(start - 1));
    EXPECT_EQ(bowl.counterTextAnimator->currentStateName(), "Pop");
    engine.RunFrames(30, 1.0 / 60.0);
    EXPECT_EQ(bowl.counterTextAnimator->currentStateName(), "Idle");
    EXPECT_FALSE(bowl.IsOpen());
    EXPECT_NEAR(ZAngle(*left), 0.0f, 0.01f);

    // The last hit opens it: both doors swing down about their hinges and stay down.
    bowl.SetCountCollisions(0);
    // 40 frames give the swing about 0.67 s to finish, and the state name checked below shows that
    // the animator remains in the open state afterwards.
    engine.RunFrames(40, 1.0 / 60.0);
    EXPECT_TRUE(bowl.IsOpen());
    EXPECT_EQ(bowl.counterText->color, bowl.openColor);
    EXPECT_EQ(bowl.doorsAnimator->currentStateName(), "OpenBottomDoors");
    // The doors mirror each other, so their angles have opposite signs; the tolerance is wider
    // than the 0.01 used for the shut door.
    EXPECT_NEAR(ZAngle(*left), -80.0f, 0.5f);
    EXPECT_NEAR(ZAngle(*right), 80.0f, 0.5f);
}

}  // namespace
