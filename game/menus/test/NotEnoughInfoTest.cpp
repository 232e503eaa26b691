// The not-enough-balls notice: read from a data file with its animator's
// controller from the repository's catalogue, and in the gameplay scene
// popped up by the level's event over the failed screen.
#include "GameRegistration.h"

#include "game/menus/GameplayScreens.h"
#include "game/menus/NotEnoughInfoController.h"

#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/level/LevelLook.h"

#include "eng/anim/Animator.h"
#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Screen.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Events::GameplayEvents::GameplayEvents;
using Game::MainMenu::NotEnoughInfoController;

class NotEnoughInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR));
        Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
    }
    void TearDown() override
    {
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        eng::Log::SetStderrEnabled(true);
    }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 30.0); }
    static eng::SceneObject* Notice(eng::SceneObject& root)
    {
        eng::Transform* t = root.transform().Find("Notice");
        return t != nullptr ? &t->gameObject() : nullptr;
    }

    eng::Engine engine;
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
};

TEST_F(NotEnoughInfoTest, ADataFileNoticeTakesItsAnimatorFromTheCatalogueAndShowsAndResets)
{
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    registry.SetAssetCatalogue(&eng::AssetCatalogue::Main());
    eng::World& world = eng::World::Main();
    world.SetComponentRegistry(registry);
    const std::string file = R"({"version": 2, "root": {"name": "NotEnoughInfo", "components": [
        {"type": "Animator", "id": "animator", "fields": {"controller": "NotEnoughInfoAnimator"}},
        {"type": "NotEnoughInfoController", "fields": {"notEnoughInfoAnimator": {"ref": "animator"}}}],
        "children": [{"name": "Notice"}]}})";
    std::string error;
    auto prefab = eng::Prefab::Load(file, "notice.json", world, registry, &error);
    ASSERT_TRUE(prefab) << error;
    eng::SceneObject* root = prefab->Instantiate();
    ASSERT_NE(root, nullptr);
    Game::Map::LevelLook::Resolve(*root, eng::AssetCatalogue::Main());
    auto* info = root->GetComponent<NotEnoughInfoController>();
    ASSERT_NE(info, nullptr);
    eng::Animator* animator = info->notEnoughInfoAnimator.Get();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    eng::SceneObject* notice = Notice(*root);
    ASSERT_NE(notice, nullptr);
    Frames(1);
    EXPECT_FALSE(notice->activeSelf());  // hidden until shown
    info->ShowNotEnoughInfo();
    Frames(4);
    EXPECT_EQ(animator->currentStateName(), NotEnoughInfoController::kShowState);
    EXPECT_TRUE(notice->activeSelf());
    info->ResetAnimation();  // at the show's end: gone at once
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_NEAR(notice->transform().localScale().x, 0.0f, 1e-4f);
    world.Clear();
    world.SetComponentRegistry(eng::ComponentRegistry::Main());
}

TEST_F(NotEnoughInfoTest, TheSceneShowsItOverTheFailedScreenAsTheBallsRunOutAndEndsItForExtraBalls)
{
    eng::SceneObject& container = Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
    module = std::make_unique<Game::MainMenu::MainMenuModule>();
    module->ModuleInit();
    eng::Transform* rootTransform = container.transform().Find("NotEnoughInfo");
    ASSERT_NE(rootTransform, nullptr);
    eng::SceneObject* notice = Notice(rootTransform->gameObject());
    ASSERT_NE(notice, nullptr);
    // Drawn after (over) the level-end screens.
    const eng::Transform* failed = container.transform().Find("LevelFailedLayoutNew");
    ASSERT_NE(failed, nullptr);
    EXPECT_GT(rootTransform->GetSiblingIndex(), failed->GetSiblingIndex());

    Frames(3);
    EXPECT_FALSE(notice->activeInHierarchy());
    // As in the level flow: the balls run out and the failed screen opens in the same frame.
    GameplayEvents::SendNotEnoughBallsEvent();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    Frames(3);
    EXPECT_TRUE(notice->activeInHierarchy());
    Frames(12);  // popped in to its size
    EXPECT_NEAR(notice->transform().localScale().x, 1.0f, 1e-3f);
    Frames(60);  // gone after about two seconds
    EXPECT_FALSE(notice->activeInHierarchy());

    // Out of balls again: shown again; extra balls end it at once.
    GameplayEvents::SendNotEnoughBallsEvent();
    Frames(3);
    EXPECT_TRUE(notice->activeInHierarchy());
    GameplayEvents::SendAddBallsForComplete();
    EXPECT_FALSE(notice->activeInHierarchy());

    // The module's end ends the bindings: the event reaches no notice.
    module->ModuleDestroy();
    GameplayEvents::SendNotEnoughBallsEvent();
    Frames(3);
    EXPECT_FALSE(notice->activeInHierarchy());
}

}  // namespace
