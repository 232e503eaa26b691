/*
 * Registers the scenes with the world and builds the first two. RegisterScenes comes first, then
 * Start loads the first scene, whose builder creates the PreLoader and runs an optional startup
 * hook. The loader scene, registered under the splash scene's name, gets a fade overlay, a
 * background, a progress bar and the LoaderController that is given the bar. Game areas supply
 * further scenes through GameAreas, so they must register before RegisterScenes runs.
 */
#include "game/core/GameBoot.h"

#include "game/core/ChannelLogger.h"
#include "game/core/CoreScenes.h"
#include "game/core/EngineLogger.h"
#include "game/core/GameAreas.h"
#include "game/core/LoaderController.h"
#include "game/core/PlaceholderSceneBuilders.h"
#include "game/core/PreLoader.h"
#include "game/core/StartupHooks.h"

#include "eng/render/Color.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/PortraitColumnFit.h"
#include "eng/ui/RectTransform.h"

#include <string>

namespace Core::Startup {

namespace {

// The sink of the lines written before the logger module installs its own
// (the root module's and the registry's first lines).
Logger::EngineLogger g_bootLogger;

constexpr unsigned int kBackgroundColor = 0xF4EEE2;
constexpr unsigned int kBarTrackColor = 0xD9CFBD;
constexpr unsigned int kBarFillColor = 0x6FAF5B;
// Canvas units.
constexpr float kBarHeight = 28.0f;
// 70 % of the column's 1080 units, well inside its 48-unit safe area.
constexpr float kBarWidth = 756.0f;
constexpr float kBarInset = 6.0f;

}  // namespace

// Returns the names registered by this call, which leaves out area scenes that the world already
// had.
std::vector<std::string> GameBoot::RegisterScenes(eng::World& world)
{
    std::vector<std::string> registered{std::string(kFirstSceneName),
                                        std::string(CoreScenes::SplashSceneName)};
    world.RegisterScene(std::string(kFirstSceneName), [](eng::World& w, eng::Scene&) { BuildFirstScene(w); });
    world.RegisterScene(std::string(CoreScenes::SplashSceneName),
                        [](eng::World& w, eng::Scene&) { BuildLoaderScene(w); });
    // The state scenes of the game areas; a builder the world already has is kept.
    for (const auto& [name, builder] : GameAreas::Current().SceneBuilders()) {
        // The two core names are reserved: an area builder under either name is skipped, so it
        // cannot replace the boot or loader scene.
        if (name != kFirstSceneName && name != CoreScenes::SplashSceneName && !world.HasScene(name)) {
            world.RegisterScene(name, builder);
            registered.push_back(name);
        }
    }
    return registered;
}

void GameBoot::Start(eng::World& world)
{
    // A logger that is already set is kept. The boot logger is passed by address and has static
    // storage, so it stays valid after Start returns.
    if (Logger::ChannelLogger::GetLogger() == nullptr) {
        Logger::ChannelLogger::SetLogger(&g_bootLogger);
    }
    // The name must already be known to the world, which is why RegisterScenes has to run before
    // Start.
    world.LoadSceneNow(kFirstSceneName);
}

void GameBoot::BuildFirstScene(eng::World& world)
{
    world.CreateObject("PreLoader").AddComponent<PreLoader>();
    // The hook is optional, and it runs after the PreLoader component has been added.
    const auto& populateFirstScene = StartupHooks::Current().populateFirstScene;
    if (populateFirstScene) {
        populateFirstScene(world);
    }
}

void GameBoot::BuildLoaderScene(eng::World& world)
{
    GameStates::PlaceholderSceneBuilders::CreateScreenFadeOverlay(world);

    eng::SceneObject& canvasObject = eng::CreateUiObject(world, "LoaderCanvas");
    canvasObject.AddComponent<eng::Canvas>();
    // The bar keeps to the centred 9:16 column; the background fills the window.
    canvasObject.AddComponent<eng::PortraitColumnFit>();
    eng::SceneObject& background = eng::CreateUiObject(world, "Background", &canvasObject.transform());
    eng::RectTransform::Ensure(background).StretchToParent();
    background.AddComponent<eng::Image>().color = eng::Color::FromHex(kBackgroundColor);

    eng::SceneObject& track = eng::CreateUiObject(world, "LoaderBarTrack", &canvasObject.transform());
    eng::RectTransform& trackRect = eng::RectTransform::Ensure(track);
    // Equal anchors pin the track to a single point, halfway across the parent and at 0.15 of its
    // height, so sizeDelta gives the full size of 756 by 28 units.
    trackRect.anchorMin = {0.5f, 0.15f};
    trackRect.anchorMax = {0.5f, 0.15f};
    trackRect.sizeDelta = {kBarWidth, kBarHeight};
    track.AddComponent<eng::Image>().color = eng::Color::FromHex(kBarTrackColor);

    eng::SceneObject& fill = eng::CreateUiObject(world, "LoaderBar", &track.transform());
    // The fill is a child of the track and follows its size. With an inset of 6 on each side it
    // measures 744 by 16 units.
    eng::RectTransform::Ensure(fill).StretchToParent(kBarInset);
    auto& bar = fill.AddComponent<eng::Image>();
    bar.color = eng::Color::FromHex(kBarFillColor);
    // In filled mode fillAmount sets how much of the image shows, so progress needs no change to
    // the rectangle. It starts at 0, an empty bar.
    bar.type = eng::Image::Type::Filled;
    bar.fillMethod = eng::Image::FillMethod::Horizontal;
    bar.fillAmount = 0.0f;

    auto& loader = world.CreateObject("LoaderController").AddComponent<LoaderController>();
    // The controller is created last because it needs the finished bar.
    loader.loaderBar = &bar;
}

}  // namespace Core::Startup
