/*
 * Reports the steps of the first launch until the map has been initialized once, after which a
 * stored key silences them.
 */
#include "game/analytics/FirstSessionFunnel.h"

#include "game/analytics/PollexMigration.h"

#include "eng/store/SettingsStore.h"

namespace Game::Analytics {
namespace {

void TrackStep(std::string_view step)
{
    if (!eng::SettingsStore::Main().HasKey(FirstSessionFunnel::kDoneKey)) {
        PollexMigration::trackTutorialStep("FirstLaunchFunnel", step);
    }
}

}  // namespace

void FirstSessionFunnel::TrackGameModulesLoaded()
{
    TrackStep("Game modules loaded");
}

void FirstSessionFunnel::TrackPublisherKitLoadedStep()
{
    TrackStep("Finish initialization");
}

void FirstSessionFunnel::TrackLoadingGameplayScene()
{
    TrackStep("Start loading gameplay scene");
}

void FirstSessionFunnel::TrackGameProcessInitialization()
{
    TrackStep("Game process initialization");
}

void FirstSessionFunnel::TrackMapInitialized()
{
    // The step goes out before the key is stored, since TrackStep sends nothing once the key
    // exists.
    TrackStep("Map initialized, start gameplay");
    eng::SettingsStore& store = eng::SettingsStore::Main();
    if (!store.HasKey(kDoneKey)) {
        store.SetInt(kDoneKey, 1);
        // Flushing at once keeps the marker from being lost if the game ends soon after.
        store.Flush();
    }
}

}  // namespace Game::Analytics
