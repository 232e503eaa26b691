#include "game/core/PlaceholderSceneBuilders.h"

#include "game/core/CoreScenes.h"
#include "game/core/GameStatesModule.h"
#include "game/core/LayoutNames.h"
#include "game/core/ScreenFadeLayout.h"

#include "eng/render/Color.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"

#include <string>
#include <string_view>

namespace Core::GameStates {

namespace {

// Above every screen of the game.
constexpr int kOverlaySortingOrder = 1000;

void CreateMenuContainer(eng::World& world, std::string_view name)
{
    eng::SceneObject& container = eng::CreateUiObject(world, std::string(name));
    container.AddComponent<eng::Canvas>();
}

void RegisterIfMissing(eng::World& world, std::string_view sceneName, eng::SceneBuilder builder)
{
    // The check keeps an earlier registration from being replaced and makes a repeated call
    // harmless.
    if (!world.HasScene(sceneName)) {
        world.RegisterScene(std::string(sceneName), std::move(builder));
    }
}

}  // namespace

// The overlay has its own canvas, so its sorting order applies to the black curtain below it. The
// fade component is added last, when the canvas, the group and the curtain are already in place.
void PlaceholderSceneBuilders::CreateScreenFadeOverlay(eng::World& world)
{
    eng::SceneObject& overlay = eng::CreateUiObject(world, "ScreenFadeLayout");
    auto& canvas = overlay.AddComponent<eng::Canvas>();
    canvas.sortingOrder = kOverlaySortingOrder;
    overlay.AddComponent<eng::CanvasGroup>();
    eng::SceneObject& curtain = eng::CreateUiObject(world, "Curtain", &overlay.transform());
    eng::RectTransform::Ensure(curtain).StretchToParent();
    curtain.AddComponent<eng::Image>().color = eng::Color::Black();
    overlay.AddComponent<Game::MainMenu::ScreenFadeLayout>();
}

void PlaceholderSceneBuilders::BuildGameplayScene(eng::World& world)
{
    CreateMenuContainer(world, Menu::LayoutNames::MAIN_MENU_CONTAINER);
}

// Two menus share this scene, so it needs a container for each, named by the layout constants.
void PlaceholderSceneBuilders::BuildGalleryScene(eng::World& world)
{
    CreateMenuContainer(world, Menu::LayoutNames::GREENHOUSE_MENU_CONTAINER);
    CreateMenuContainer(world, Menu::LayoutNames::MERGE_MENU_CONTAINER);
}

void PlaceholderSceneBuilders::RegisterMissing(eng::World& world)
{
    RegisterIfMissing(world, CoreScenes::SplashSceneName,
                      [](eng::World& w, eng::Scene&) { CreateScreenFadeOverlay(w); });
    RegisterIfMissing(world, CoreScenes::GameplaySceneName,
                      [](eng::World& w, eng::Scene&) { BuildGameplayScene(w); });
    RegisterIfMissing(world, CoreScenes::GallerySceneName,
                      [](eng::World& w, eng::Scene&) { BuildGalleryScene(w); });
    // The room needs no objects, but its name still has to be known to the world.
    RegisterIfMissing(world, GameStatesModule::kRoomSceneName, [](eng::World&, eng::Scene&) {});
}

}  // namespace Core::GameStates
