// The rooms' side of the greenhouse tutorial: what its room steps read of
// the room scene shown over the greenhouse, and the marks they put on it.
#include "game/rooms/RoomData.h"
#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomScreens.h"
#include "game/rooms/RoomsData.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <algorithm>

namespace Game::Data {

namespace {

using Rooms::RoomSceneManager;

// Null means that no room scene or no room data is loaded, which differs from an empty list. The
// pointer leads into the room's own list, so it should be used at once and not kept.
const std::vector<RoomPlantData>* LoadedRoomPlants()
{
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    const RoomData* room = manager != nullptr ? manager->CurrentRoomData() : nullptr;
    return room != nullptr ? &room->GetPlantsInRoom() : nullptr;
}

// A plant counts as placed once its place index is 0 or more. Indexes -1, 0 and 2 give 2 placed
// and 1 unplaced.
int CountPlants(bool placed)
{
    const std::vector<RoomPlantData>* plants = LoadedRoomPlants();
    if (plants == nullptr) {
        return 0;
    }
    return static_cast<int>(
        std::count_if(plants->begin(), plants->end(),
                      [placed](const RoomPlantData& plant) { return (plant.PlaceIndex >= 0) == placed; }));
}

// Looks for a screen under the room scene's HUD and gives null when the scene, the HUD or the
// screen is absent, so callers must test the result.
template <typename T>
T* InRoomScreens()
{
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    eng::SceneObject* hud = manager != nullptr ? manager->Hud.Get() : nullptr;
    return hud != nullptr ? hud->GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace

bool RoomsData::IsRoomLoaded() const
{
    return RoomSceneManager::Instance() != nullptr;
}

bool RoomsData::IsRoomShown() const
{
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    // A loaded scene need not be a shown one, which is why this asks the manager as well as
    // checking that it exists.
    return manager != nullptr && manager->IsShown();
}

bool RoomsData::IsPlantFactShown() const
{
    const Rooms::PlantFactPopup* popup = InRoomScreens<Rooms::PlantFactPopup>();
    return popup != nullptr && popup->IsShown();
}

int RoomsData::PlacedPlants() const
{
    return CountPlants(true);
}

int RoomsData::UnplacedPlants() const
{
    return CountPlants(false);
}

// Picks one decor item for the tutorial, leaves only its button showing and returns its id, or an
// empty text when there is nothing to pick.
std::string RoomsData::StartDecorTutor()
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr) {
        return {};
    }
    Rooms::RoomDecorItem* chosen = nullptr;
    // Walks from the back and skips empty handles, so a list of A, B and an empty handle yields B.
    for (auto it = manager->Decors.rbegin(); it != manager->Decors.rend() && chosen == nullptr; ++it) {
        chosen = it->Get();
    }
    if (chosen == nullptr) {
        return {};
    }
    // The order matters: hiding all the buttons after showing the chosen one would hide that one
    // too.
    manager->ShowDecorButtons(false);
    chosen->ShowDecorButton(true);
    chosen->EnableDecorButtonTutorMode();
    if (Rooms::RoomDecorPopup* popup = InRoomScreens<Rooms::RoomDecorPopup>()) {
        popup->EnableTutorMode();
    }
    if (Rooms::RoomStashLayout* stash = InRoomScreens<Rooms::RoomStashLayout>()) {
        stash->Show(false);
    }
    return chosen->decorId;
}

bool RoomsData::IsDecorBought(const std::string& decorId, int variant) const
{
    const RoomSceneManager* manager = RoomSceneManager::Instance();
    const RoomData* room = manager != nullptr ? manager->CurrentRoomData() : nullptr;
    return room != nullptr && room->IsDecorBought(decorId, variant);
}

std::string RoomsData::LoadedRoomId() const
{
    // The id comes from the scene loader and not from the scene manager, so it does not depend on
    // a manager instance.
    const Rooms::RoomEntry* entry = Rooms::RoomEntry::Find();
    const Rooms::RoomSceneLoader* loader = entry != nullptr ? entry->loader.Get() : nullptr;
    return loader != nullptr ? loader->ActiveRoom() : std::string();
}

void RoomsData::ShowRoomMenuTutorFade()
{
    if (Rooms::RoomMenuLayout* menu = InRoomScreens<Rooms::RoomMenuLayout>()) {
        menu->ShowTutorialFade();
    }
}

void RoomsData::EnableRoomListTutorMode()
{
    // The room list is sought in the whole world and not under the room HUD, so this works without
    // a loaded room scene.
    if (auto* list = eng::World::Main().FindObjectOfType<Rooms::RoomCollectionLayout>(true)) {
        list->EnableTutorMode();
    }
}

}  // namespace Game::Data
