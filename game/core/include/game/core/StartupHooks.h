#pragma once

#include "game/core/LocalizationData.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class SceneObject;
class World;
}  // namespace eng

namespace Core::Startup {

// What start-up needs from the layers above the core (the in-house SDK,
// analytics, debug tools, ads, notifications, the asset system): the
// start-up steps of the game areas, one member of GameAreas. Those layers
// fill it before the game boots; every hook left empty behaves as its
// comment says, so the core starts on its own. Main thread only.
// clang-format off
struct StartupHooks {
    std::function<bool()> sdkInitialized;               // Lumeno.Initialized; empty = ready
    std::function<void()> registerAnalyticsHandlers;    // the handler registrations of the SDK wait, in their order
    std::function<void()> initDebugErrorConsole;        // the debug error console's Init
    std::function<const std::vector<OrlentaSpace::LocalizationData>*()> remoteLocalization;  // may return nullptr
    std::function<std::string()> configVersion;         // OrlentaRemoteConfig.version; empty = ""
    std::function<bool()> isDebugDevice;                // Orlenta.debugDevice; empty = false
    std::function<void(eng::SceneObject& appController)> addFrameRatePanel;  // adds the disabled FPS panel
    std::function<void()> tryRequestNotificationsAuthorization;
    std::function<void()> trackPublisherKitLoadedStep;  // FirstSessionFunnel
    std::function<void()> trackGameModulesLoaded;
    std::function<void()> trackLoadingGameplayScene;
    std::function<void(const std::string& version)> trackFirstGameStart;  // AnalyticsModule
    std::function<void(const std::string& version)> trackGameStart;
    std::function<void()> createSessionTimeUpdater;     // the "SessionTimeUpdater" object
    // core module steps of KoviCore.CoreModulesInit (each creates and registers its module itself)
    std::function<void()> createSettingsModule;         // empty = skipped (the placeholder area: a module that only logs)
    std::function<void()> createAdsModule;              // empty = skipped
    std::function<void()> createBackgroundLoaderModule; // empty = skipped (the placeholder area: a module that only logs)
    std::function<void()> initAnalytics;                // AnalyticsMediator.InitAnalytics; empty = skipped
    std::function<void()> createNotificationsModule;    // empty = skipped
    std::function<void(std::string_view placement)> showInterstitial;  // AdsModule.ShowInterstitial with no callback
    std::function<void(eng::World&)> populateFirstScene;  // extra objects of the first scene (the SDK object); empty = none
    std::function<void(std::function<void()> done)> initializeAssetSystem;  // async; empty = done on the next frame
    static StartupHooks& Current();  // GameAreas::Current().startup
    static void Reset();   // tests: a fresh default GameAreas (the placeholders only)
};
// clang-format on

}  // namespace Core::Startup
