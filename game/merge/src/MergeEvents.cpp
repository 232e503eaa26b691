/*
 * Defines the shared signals through which the merge board, its windows and the greenhouse rooms
 * tell one another what happened. An accessor holds its signal as a function-local static, so the
 * signal is built on first use and senders and listeners get the same object whichever calls
 * first. One helper chains two signals for a new highest plant level.
 */
#include "game/merge/MergeEvents.h"

namespace Game::Merge {

#define PINBLOOM_MERGE_EVENT(Name, ...)           \
    eng::Signal<__VA_ARGS__>& MergeEvents::Name() \
    {                                             \
        static eng::Signal<__VA_ARGS__> signal;   \
        return signal;                            \
    }

PINBLOOM_MERGE_EVENT(OnMergeModuleInitialized)
PINBLOOM_MERGE_EVENT(OnAllPlantSpawned)
PINBLOOM_MERGE_EVENT(OnPlantReceivedAsReward, const std::string&)
PINBLOOM_MERGE_EVENT(OnPlantBoxOpened, const std::string&)
PINBLOOM_MERGE_EVENT(OnBeganDraggingPlant, const std::string&)
PINBLOOM_MERGE_EVENT(OnStartedDraggingAnyPlant)
PINBLOOM_MERGE_EVENT(OnStoppedDraggingPlant)
PINBLOOM_MERGE_EVENT(OnPlantDestroyedByMerge, const std::string&)
PINBLOOM_MERGE_EVENT(OnMaxUnlockedPlantLevelIncreased, const std::string&)
PINBLOOM_MERGE_EVENT(OnOpenMergeLevelUpWindow)
PINBLOOM_MERGE_EVENT(OnCloseMergeLevelUpWindow)
PINBLOOM_MERGE_EVENT(OnMergeLevelUpWindowOpened)
PINBLOOM_MERGE_EVENT(OnMergeLevelUpWindowClosed)
PINBLOOM_MERGE_EVENT(OnPlantsMergedWithoutLevelUpWindow)
PINBLOOM_MERGE_EVENT(OnPlantDestroyedToCollection, const std::string&)
PINBLOOM_MERGE_EVENT(OnRoomPlantPlaced)
PINBLOOM_MERGE_EVENT(OnPlantMoveToCollectionClicked, const std::string&)

#undef PINBLOOM_MERGE_EVENT

eng::Signal<bool>& GreenhouseEvents::OnRoomActivate()
{
    static eng::Signal<bool> signal;
    return signal;
}

eng::Signal<bool>& GreenhouseEvents::OnGalleryActivate()
{
    static eng::Signal<bool> signal;
    return signal;
}

// The level signal goes out before the request to open the window, so its listeners are called
// with the new plant id first.
void MergeEvents::SendOnMaxUnlockedPlantLevelIncreasedEvent(const std::string& plantId)
{
    OnMaxUnlockedPlantLevelIncreased().Send(plantId);
    OnOpenMergeLevelUpWindow().Send();
}

}  // namespace Game::Merge
