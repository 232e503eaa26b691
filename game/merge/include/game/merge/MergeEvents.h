#pragma once

#include "eng/core/Signal.h"

#include <string>

namespace Game::Merge {

// The greenhouse's event hub: its parts (the grid, the plants, the screens)
// and the features around it talk through these instead of holding each
// other. A plant is named by its saved id. Subscribers run in subscription
// order on the main thread; a subscriber that dies unsubscribes first.
class MergeEvents {
public:
    // The greenhouse module finished its start.
    static eng::Signal<>& OnMergeModuleInitialized();
    // The saved plants stand on the grid.
    static eng::Signal<>& OnAllPlantSpawned();
    // A plant arrived on the grid from the waiting plants.
    static eng::Signal<const std::string&>& OnPlantReceivedAsReward();
    static eng::Signal<const std::string&>& OnBeganDraggingPlant();
    static eng::Signal<>& OnStartedDraggingAnyPlant();
    static eng::Signal<>& OnStoppedDraggingPlant();
    // A plant left the grid by merging into another.
    static eng::Signal<const std::string&>& OnPlantDestroyedByMerge();
    // The first time a kind reached a stage: the plant that grew.
    static eng::Signal<const std::string&>& OnMaxUnlockedPlantLevelIncreased();
    static eng::Signal<>& OnOpenMergeLevelUpWindow();
    static eng::Signal<>& OnCloseMergeLevelUpWindow();
    static eng::Signal<>& OnMergeLevelUpWindowOpened();
    static eng::Signal<>& OnMergeLevelUpWindowClosed();
    static eng::Signal<>& OnPlantsMergedWithoutLevelUpWindow();

    // Raises OnMaxUnlockedPlantLevelIncreased, then OnOpenMergeLevelUpWindow.
    static void SendOnMaxUnlockedPlantLevelIncreasedEvent(const std::string& plantId);
};

}  // namespace Game::Merge
