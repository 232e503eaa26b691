/*
 * Decides which greenhouse rooms are open and puts plants into them. The constructor builds a list
 * of progress rooms and a list of challenge rooms from the configuration, and the open room is
 * worked out anew on each request from the plants in the rooms plus the plants the player owns.
 * Challenge rooms open once the progress rooms all pass that check. A plant being added is tried
 * on the progress rooms up to the open one, then on the open challenge rooms, and the settings
 * store remembers the last tracked room index so that an unlock is reported when the index
 * changes.
 */
#include "game/rooms/RoomsData.h"

#include "game/analytics/PlantStateEvent.h"
#include "game/analytics/RoomStateEvent.h"
#include "game/core/LumenoConfig.h"
#include "game/merge/PlantQueue.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <utility>

namespace Game::Data {

namespace {

// Both keys name saved values, so changing one loses the stored index and can make an unlock be
// reported again.
constexpr const char* kProgressUnlocked = "RoomPrUnlocked";
constexpr const char* kChallengeUnlocked = "RoomChUnlocked";

}  // namespace

// The list is built on first use and lives until the program ends, so the returned reference stays
// valid.
const std::vector<std::string>& RoomsData::KnownRoomIds()
{
    static const std::vector<std::string> ids{"room1", "room2", "room3", "room4", "challenge1", "challenge2"};
    return ids;
}

bool RoomsData::IsKnownRoom(std::string_view roomId)
{
    const auto& ids = KnownRoomIds();
    return std::find(ids.begin(), ids.end(), roomId) != ids.end();
}

RoomsData::RoomsData(Sources sources) : m_sources(std::move(sources))
{
    // A config source in m_sources wins; the current configuration is read, with its ids checked
    // by IsKnownRoom, only when there is none.
    std::optional<Config::RoomsConfig> config =
        m_sources.config
            ? m_sources.config()
            : Config::RoomsConfig::FromConfig(Config::LumenoConfig::Current(), &RoomsData::IsKnownRoom);
    // Both lists stay empty after this return, so the other methods have to cope with having no
    // rooms.
    if (!config) {
        eng::LogWarning("rooms", "The configuration has no rooms; plants stay on the grid");
        return;
    }
    prRooms.reserve(config->rooms.size());
    for (Config::RoomConfig& room : config->rooms) {
        prRooms.emplace_back(std::move(room), m_sources.analytics);
    }
    chRooms.reserve(config->challengeRooms.size());
    for (Config::RoomConfig& room : config->challengeRooms) {
        chRooms.emplace_back(std::move(room), m_sources.analytics);
    }
}

RoomData* RoomsData::GetRoomData(std::string_view roomId)
{
    // The cast is allowed because this overload runs only on a non-const object; the search itself
    // is written once, in the const overload.
    return const_cast<RoomData*>(std::as_const(*this).GetRoomData(roomId));
}

const RoomData* RoomsData::GetRoomData(std::string_view roomId) const
{
    // Progress rooms are searched first, so they win if an id stands in both lists. The result
    // points into the vector and lasts only as long as its elements stay in place.
    for (const auto* list : {&prRooms, &chRooms}) {
        for (const RoomData& room : *list) {
            if (room.RoomId() == roomId) {
                return &room;
            }
        }
    }
    return nullptr;
}

// A room passes when its plants plus the spots that owned plants could still supply reach the
// number of spots. With 3 spots, 1 plant in the room and 2 other spots that can be supplied, 1 + 2
// >= 3 passes. A room without spots passes at once.
bool RoomsData::RoomFillCheck(const RoomData& room) const
{
    const std::vector<Rooms::OwnedPlant> owned =
        m_sources.ownedPlants ? m_sources.ownedPlants() : std::vector<Rooms::OwnedPlant>{};
    std::size_t provided = 0;
    for (const auto& spot : room.GetSpotsConfig()) {
        const bool inRoom =
            std::any_of(room.plantsInRoom.begin(), room.plantsInRoom.end(), [&spot](const auto& plant) {
                return plant.PlantType == spot.plantType && plant.PlantStage == spot.plantStage;
            });
        // A spot whose plant is already in the room is not counted here, because
        // plantsInRoom.size() counts it below.
        if (!inRoom && CombineCheck(owned, spot)) {
            ++provided;
        }
    }
    return provided + room.plantsInRoom.size() >= room.GetSpotsConfig().size();
}

bool RoomsData::CombineCheck(const std::vector<Rooms::OwnedPlant>& plants,
                             const Config::RoomPlantSpotConfig& spot)
{
    // The queue check takes bare stage numbers and cannot tell plant types apart, so other types
    // have to be dropped first.
    std::vector<int> stages;
    for (const Rooms::OwnedPlant& plant : plants) {
        if (plant.plantType == spot.plantType) {
            stages.push_back(plant.currentStage);
        }
    }
    return Merge::PlantQueue::CombineCheck(std::move(stages), spot.plantStage, spot.queueConfig.startStage);
}

// Gives the index of the first room that fails RoomFillCheck. If rooms 0 and 1 pass and room 2
// fails, the result is 2. When every room passes it is the last index, and an empty list gives 0,
// so callers must test for emptiness before using it as an index.
int RoomsData::GetLastUnlockedRoom(const std::vector<RoomData>& rooms) const
{
    if (rooms.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (!RoomFillCheck(rooms[i])) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(rooms.size()) - 1;
}

bool RoomsData::PassesAll(const std::vector<RoomData>& rooms) const
{
    // The open room is the last one and it passes too.
    return !rooms.empty() && GetLastUnlockedRoom(rooms) == static_cast<int>(rooms.size()) - 1 &&
           RoomFillCheck(rooms.back());
}

int RoomsData::GetUnlockedChallengeRoom() const
{
    // -1 means that no challenge room is open yet. With an empty challenge list the result can
    // still be 0, so it needs a bounds check before use.
    return PassesAll(prRooms) ? GetLastUnlockedRoom(chRooms) : -1;
}

RoomData* RoomsData::GetCurrentRoom()
{
    return const_cast<RoomData*>(std::as_const(*this).GetCurrentRoom());
}

const RoomData* RoomsData::GetCurrentRoom() const
{
    // PassesAll is false for an empty list, so without progress rooms the first challenge room has
    // to be chosen here.
    if (prRooms.empty()) {
        return chRooms.empty() ? nullptr : &chRooms.front();
    }
    if (PassesAll(prRooms) && !chRooms.empty()) {
        return &chRooms[static_cast<std::size_t>(GetLastUnlockedRoom(chRooms))];
    }
    // Also reached when all progress rooms pass but there are no challenge rooms; the last
    // progress room then stays current.
    return &prRooms[static_cast<std::size_t>(GetLastUnlockedRoom(prRooms))];
}

bool RoomsData::IsProgressRoomsComplete() const
{
    return !prRooms.empty() && RoomFillCheck(prRooms.back());
}

// A plant fits when the room has a spot for it and does not yet hold one of the same type and
// stage.
bool RoomsData::IsPlantFitsRoom(const RoomPlantData& plant, const RoomData& room)
{
    const bool held =
        std::any_of(room.plantsInRoom.begin(), room.plantsInRoom.end(), [&plant](const auto& other) {
            return other.PlantType == plant.PlantType && other.PlantStage == plant.PlantStage;
        });
    return !held && room.GetSpotsForPlant(plant) != nullptr;
}

// Puts the plant into the first open room that takes it and returns false when none does. Rooms
// before the open one are tried too, because they may have passed on owned plants alone and still
// have free spots.
bool RoomsData::AddPlantToRoom(RoomPlantData plant)
{
    if (prRooms.empty()) {
        return false;
    }
    const int progress = GetLastUnlockedRoom(prRooms);
    for (int i = 0; i <= progress; ++i) {
        RoomData& room = prRooms[static_cast<std::size_t>(i)];
        if (!room.IsAllPlantsAdded() && IsPlantFitsRoom(plant, room)) {
            // This has to come before the plant is added, because it recognises the first unlock
            // by the first room still being empty.
            TrackFirstRoomUnlock();
            room.AddPlantToRoom(plant);
            TrackRoomChanges(room, plant, false);
            return true;
        }
    }
    const int challenge = GetUnlockedChallengeRoom();
    // The size check matters when there are no challenge rooms, where the open index can be 0.
    for (int i = 0; i <= challenge && i < static_cast<int>(chRooms.size()); ++i) {
        RoomData& room = chRooms[static_cast<std::size_t>(i)];
        if (!room.IsAllPlantsAdded() && IsPlantFitsRoom(plant, room)) {
            room.AddPlantToRoom(plant);
            TrackRoomChanges(room, plant, true);
            return true;
        }
    }
    return false;
}

void RoomsData::TrackFirstRoomUnlock()
{
    if (!prRooms.empty() && GetLastUnlockedRoom(prRooms) == 0 && prRooms.front().plantsInRoom.empty()) {
        Rooms::Report(m_sources.analytics,
                      Analytics::RoomStateEvent("room_unlocked", prRooms.front().RoomId()));
    }
}

// Must run after the plant is in the room, since the open index and the filled state are both read
// from the new contents.
void RoomsData::TrackRoomChanges(const RoomData& room, const RoomPlantData& plant, bool isChallengeRoom)
{
    Rooms::Report(m_sources.analytics,
                  Analytics::PlantStateEvent("flower_moved_to_room", room.RoomId(),
                                             PlantTypeName(plant.PlantType), plant.PlantStage, ""));
    const std::vector<RoomData>& list = isChallengeRoom ? chRooms : prRooms;
    const char* key = isChallengeRoom ? kChallengeUnlocked : kProgressUnlocked;
    const int open = isChallengeRoom ? GetUnlockedChallengeRoom() : GetLastUnlockedRoom(prRooms);
    eng::SettingsStore& store = eng::SettingsStore::Main();
    // The defaults match a fresh start: progress room 0 is open and no challenge room is. If a
    // plant moves the open progress room from 0 to 1, 1 differs from the stored 0, so room 1 is
    // reported and 1 is stored.
    if (open != store.GetInt(key, isChallengeRoom ? -1 : 0)) {
        // An index of -1 has no room to report, but it is still stored.
        if (open >= 0 && open < static_cast<int>(list.size())) {
            Rooms::Report(
                m_sources.analytics,
                Analytics::RoomStateEvent("room_unlocked", list[static_cast<std::size_t>(open)].RoomId()));
        }
        store.SetInt(key, open);
    }
    if (room.IsAllPlantsAdded()) {
        Rooms::Report(m_sources.analytics, Analytics::RoomStateEvent("room_filled", room.RoomId()));
    }
}

namespace {

// Copies the rooms into the merge module's own types, so later changes to a room do not show in a
// view already handed out.
std::vector<Merge::GreenhouseRoom> GreenhouseView(const std::vector<RoomData>& rooms)
{
    std::vector<Merge::GreenhouseRoom> view;
    view.reserve(rooms.size());
    for (const RoomData& room : rooms) {
        Merge::GreenhouseRoom& entry = view.emplace_back();
        entry.roomId = room.RoomId();
        for (const Config::RoomPlantSpotConfig& spot : room.GetSpotsConfig()) {
            Merge::RoomPlantSpotConfig& s = entry.spots.emplace_back();
            s.plantType = spot.plantType;
            s.plantStage = spot.plantStage;
            s.addedUiPlantStage = spot.addedUiPlantStage;
            s.funFactLocalizationKey = spot.funFactLocalizationKey;
            s.queueConfig = {spot.queueConfig.startStage, spot.queueConfig.plantsCount,
                             spot.queueConfig.levelsToGet};
        }
        for (const RoomPlantData& plant : room.GetPlantsInRoom()) {
            entry.plantsInRoom.push_back(
                {plant.PlantType, plant.PlantStage, plant.AddedUiStage, plant.PlaceIndex});
        }
        entry.allPlantsPlaced = room.IsAllPlantsPlaced();
    }
    return view;
}

}  // namespace

std::vector<Merge::GreenhouseRoom> RoomsData::ProgressRooms() const
{
    return GreenhouseView(prRooms);
}

std::vector<Merge::GreenhouseRoom> RoomsData::ChallengeRooms() const
{
    return GreenhouseView(chRooms);
}

std::string RoomsData::CurrentRoomId() const
{
    const RoomData* room = GetCurrentRoom();
    // An empty id stands for having no room at all.
    return room != nullptr ? room->RoomId() : std::string();
}

bool RoomsData::AddPlantToRoom(const Merge::RoomPlantData& plant)
{
    // The place index is not passed on; the other overload then does the search and the tracking.
    return AddPlantToRoom(RoomPlantData(plant.plantType, plant.plantStage, plant.addedStage));
}

std::string RoomsData::PlantTypeName(std::int32_t plantType) const
{
    // Without a name source the number itself is used as text, so type 7 becomes "7".
    return m_sources.plantTypeName ? m_sources.plantTypeName(plantType) : std::to_string(plantType);
}

}  // namespace Game::Data
