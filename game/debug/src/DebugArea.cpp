/*
 * Wires the developer tools into startup and into two scenes. Register fills the startup hooks and
 * some static callbacks, then wraps the gameplay and greenhouse scene builders so that the earlier
 * builder runs first and the debug objects are added to what it made. The device-dependent steps
 * share one check, asked when they run and not when they are registered. Callbacks that open a
 * panel look up the live one at each call instead of keeping a pointer, so they may outlast the
 * scene they were set in.
 */
#include "game/debug/DebugArea.h"

#include "game/debug/DebugDevice.h"
#include "game/debug/DebugOverlays.h"
#include "game/debug/DebugPanels.h"
#include "game/debug/HandLayout.h"

#include "game/core/CoreScenes.h"
#include "game/core/GameAreas.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/mechanisms/magnets/MagneticPlatform.h"
#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"
#include "game/merge/Greenhouse.h"
#include "game/sdk/Lumeno.h"

#include "eng/core/Log.h"
#include "eng/render/DebugGui.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace Game::Debug {

namespace {

constexpr const char* kChannel = "debug";

// The builder registered before this area for a scene, or an empty one.
eng::SceneBuilder EarlierBuilder(const Core::Startup::GameAreas& areas, std::string_view scene)
{
    // Hands back a copy, which a wrapper can keep after its own registration under the same name.
    // An empty builder tests false, so the wrappers check it before calling.
    for (const auto& [name, builder] : areas.SceneBuilders()) {
        if (name == scene) {
            return builder;
        }
    }
    return {};
}

// The greenhouse main screen's debug button, at the right edge of the
// column just below the top bar (the counters keep their room, the board
// starts below it): it opens the greenhouse panel.
void AddGreenhouseDebugButton(eng::World& world)
{
    // The screens are built hidden: look among inactive objects too.
    auto* screen = world.FindObjectOfType<Merge::GreenhouseMainLayout>(true);
    if (screen == nullptr || screen->transform().Find("TopBar") == nullptr) {
        eng::LogWarning(kChannel, "the greenhouse has no main screen top bar: its debug panel has no button");
        return;
    }
    eng::Button& button =
        MainMenu::ScreenBuilder::Button(screen->gameObject(), std::string(DebugArea::kGreenhouseDebugButton),
                                        "", MainMenu::ButtonStyle::Quiet, 190.0f, 100.0f);
    auto& rect = eng::RectTransform::Ensure(button.gameObject());
    // Anchor and pivot are both the top right corner, so the offset moves the button's own corner:
    // left by the safe margin, and down by that margin plus 170 units.
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {1.0f, 1.0f};
    rect.anchoredPosition = {-MainMenu::Look::kSafeMargin, -(MainMenu::Look::kSafeMargin + 170.0f)};
    if (eng::Transform* label = button.transform().Find("Label")) {
        if (auto* text = label->gameObject().GetComponent<eng::Text>()) {
            text->text = "Debug";
        }
    }
    // The panel is looked up at the click; without a live one the button does nothing.
    button.onClick().Subscribe([] {
        if (GalleryDebugPanelInitializer* panel = GalleryDebugPanelInitializer::Instance()) {
            panel->Show();
        }
    });
}

}  // namespace

bool DebugDevice::EnvironmentSwitchOn()
{
    // Only the exact text "1" switches it on: an unset variable, "true" or "01" all count as off.
    const char* value = std::getenv(std::string(kEnvironmentSwitch).c_str());
    return value != nullptr && std::string_view(value) == "1";
}

void DebugArea::Register(Core::Startup::GameAreas& areas, Options options)
{
    // Only this flag is copied into the check, so the check does not depend on the options object
    // after Register returns.
    const bool localSwitch = options.localSwitch;
    const auto isDebugDevice = [localSwitch] {
        return DebugDevice::Decide(DebugDevice::kToolsBuilt, localSwitch, Services::Lumeno::IsDebugDevice());
    };
    if (localSwitch && !DebugDevice::kToolsBuilt) {
        eng::LogWarning(kChannel,
                        "the debug tools are not part of this build; the debug switch does nothing");
    }
    Core::Startup::StartupHooks& hooks = areas.startup;
    hooks.isDebugDevice = isDebugDevice;
    // The panel is attached switched off, so its overlay appears only once something enables the
    // component.
    hooks.addFrameRatePanel = [](eng::SceneObject& appController) {
        appController.AddComponent<FPSPanel>().SetEnabled(false);
        eng::DebugGui::SetEnabled(true);
    };
    hooks.initDebugErrorConsole = [isDebugDevice] {
        const bool debugDevice = isDebugDevice();
        if (!debugDevice) {
            return;
        }
        eng::World& world = eng::World::Main();
        eng::SceneObject& host = world.CreateObject("DebugErrorConsole");
        // The console has to outlive scene changes, or errors logged while the next scene loads
        // would not be collected.
        world.DontDestroyOnLoad(host);
        // Init destroys this host again when another console is already live, so running the hook
        // twice leaves one console.
        host.AddComponent<DebugErrorConsole>().Init(debugDevice);
        eng::DebugGui::SetEnabled(true);
    };
    Map::ColorSchemeSwitcher::debugTextChanged = [](const std::string& text) {
        GameDebugPanelInitializer::SetDebugText("Color scheme", text);
    };
    Map::MagneticPlatformButtonObject::isDebugPanelOpen = [] {
        return GameDebugPanelInitializer::IsDebugPanelOpen();
    };

    // Must be fetched before SetSceneBuilder below, since the new builder is registered under the
    // same name and has to call this one.
    eng::SceneBuilder gameplay = EarlierBuilder(areas, Core::CoreScenes::GameplaySceneName);
    areas.SetSceneBuilder(
        Core::CoreScenes::GameplaySceneName, [gameplay, isDebugDevice](eng::World& world, eng::Scene& scene) {
            // Goes first because the search for "MainMenu" further down needs the objects this
            // builder creates.
            if (gameplay) {
                gameplay(world, scene);
            }
            MainMenu::MenuServiceHooks& menus = MainMenu::MenuServiceHooks::Current();
            if (!isDebugDevice()) {
                // These hooks are shared, not owned by the scene, so they are cleared explicitly;
                // otherwise callbacks set by an earlier gameplay scene would stay in place.
                menus.showGameDebugPanel = nullptr;
                menus.setGameDebugText = nullptr;
                return;
            }
            // The helper hand takes the place of the menus' stand-in screen.
            if (eng::SceneObject* menu = world.Find("MainMenu")) {
                HandLayout::Create(*menu);
            }
            eng::SceneObject& host = world.CreateObject("GameDebugPanel");
            host.AddComponent<GameDebugPanelInitializer>().Init();
            menus.showGameDebugPanel = [] {
                if (GameDebugPanelInitializer* panel = GameDebugPanelInitializer::Instance()) {
                    panel->Show();
                }
            };
            menus.setGameDebugText = [](std::string_view key, std::string_view value) {
                GameDebugPanelInitializer::SetDebugText(key, value);
            };
            eng::DebugGui::SetEnabled(true);
        });
    eng::SceneBuilder gallery = EarlierBuilder(areas, Core::CoreScenes::GallerySceneName);
    areas.SetSceneBuilder(Core::CoreScenes::GallerySceneName,
                          [gallery, isDebugDevice](eng::World& world, eng::Scene& scene) {
                              // Goes first for the same reason as in gameplay: the debug button is
                              // attached to the main screen, which must exist by then.
                              if (gallery) {
                                  gallery(world, scene);
                              }
                              if (!isDebugDevice()) {
                                  return;
                              }
                              eng::SceneObject& host = world.CreateObject("GalleryDebugPanel");
                              host.AddComponent<GalleryDebugPanelInitializer>().Init();
                              AddGreenhouseDebugButton(world);
                              eng::DebugGui::SetEnabled(true);
                          });
}

}  // namespace Game::Debug
