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
    // A purchased box opened: its plant took the box's cell.
    static eng::Signal<const std::string&>& OnPlantBoxOpened();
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
    // A plant left the grid for a room that took it.
    static eng::Signal<const std::string&>& OnPlantDestroyedToCollection();
    // The move-to-room button of a plant was pressed.
    static eng::Signal<const std::string&>& OnPlantMoveToCollectionClicked();
    // A plant of a room was set on its place in the room.
    static eng::Signal<>& OnRoomPlantPlaced();

    // Raises OnMaxUnlockedPlantLevelIncreased, then OnOpenMergeLevelUpWindow.
    static void SendOnMaxUnlockedPlantLevelIncreasedEvent(const std::string& plantId);
};

// The two views of the greenhouse scene: the merge grid and a room. Each
// switch raises the one going off with false, then the one coming on with true.
class GreenhouseEvents {
public:
    static eng::Signal<bool>& OnRoomActivate();
    static eng::Signal<bool>& OnGalleryActivate();
};

}  // namespace Game::Merge
