#pragma once

#include "game/rooms/RoomData.h"
#include "game/rooms/RoomsAnalytics.h"
#include "game/rooms/RoomsConfig.h"

#include "game/core/SavedRecord.h"
#include "game/merge/GreenhouseRooms.h"
#include "game/merge/RoomSceneTutor.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Rooms {

// One plant the player owns, as the room rules read it.
struct OwnedPlant {
    // A value of the greenhouse's plant-kind enumeration.
    std::int32_t plantType = 0;
    int currentStage = 1;
};

}  // namespace Game::Rooms

namespace Game::Data {

// The rooms of the game at run time: the progress rooms, which open one
// after another as the player holds everything a room needs, then the
// challenge rooms. Which rooms are open is computed on every call from the
// rooms' plants and the player's plants; only the analytics markers
// "RoomPrUnlocked" and "RoomChUnlocked" are stored. Owned by the data module
// for the life of the process. Main thread only. The greenhouse reads the
// rooms and sends its plants through IGreenhouseRooms; its tutorial reads
// the room scene shown over it through IRoomSceneTutor (RoomsTutor.cpp).
class RoomsData : public SavedRecord, public Merge::IGreenhouseRooms, public Merge::IRoomSceneTutor {
public:
    struct Sources {
        // The rooms; the current configuration's section (rooms of the
        // game's own scenes only) when unset.
        std::function<std::optional<Config::RoomsConfig>()> config;
        // Every plant the player owns, whatever its grid cell; none when unset.
        std::function<std::vector<Rooms::OwnedPlant>()> ownedPlants;
        // The plant kind's name for analytics; its number when unset.
        std::function<std::string(std::int32_t plantType)> plantTypeName;
        Rooms::AnalyticsSource analytics;
    };

    explicit RoomsData(Sources sources);

    RoomData* GetRoomData(std::string_view roomId);
    const RoomData* GetRoomData(std::string_view roomId) const;

    // The first room of the list failing the fill check (the highest open
    // one), the last when all pass, 0 for an empty list.
    int GetLastUnlockedRoom(const std::vector<RoomData>& rooms) const;
    int LastOpenPrRoom() const { return GetUnlockedProgressRoom(); }
    int GetUnlockedProgressRoom() const { return GetLastUnlockedRoom(prRooms); }
    // The open challenge room once every progress room passes, else -1.
    int LastOpenChRoom() const { return GetUnlockedChallengeRoom(); }
    int GetUnlockedChallengeRoom() const;
    // The room the player is working on; the last progress room while no
    // challenge room is configured; none without rooms.
    RoomData* CurrentRoom() { return GetCurrentRoom(); }
    RoomData* GetCurrentRoom();
    const RoomData* GetCurrentRoom() const;
    bool IsProgressRoomsComplete() const;
    // The player holds everything needed to complete the room.
    bool RoomFillCheck(const RoomData& room) const;
    // The room has a spot for the plant and no plant of its kind and stage yet.
    static bool IsPlantFitsRoom(const RoomPlantData& plant, const RoomData& room);
    // Puts the plant into the stash of the first open room that takes it;
    // false (nothing changes) when none does.
    bool AddPlantToRoom(RoomPlantData plant);
    // Whether the owned plants provide the spot's plant: one of its kind and
    // stage, or lower ones of its kind worth at least one.
    static bool CombineCheck(const std::vector<Rooms::OwnedPlant>& plants,
                             const Config::RoomPlantSpotConfig& spot);

    // The greenhouse's view of the rooms.
    std::vector<Merge::GreenhouseRoom> ProgressRooms() const override;
    std::vector<Merge::GreenhouseRoom> ChallengeRooms() const override;
    std::string CurrentRoomId() const override;
    int LastOpenProgressRoom() const override { return GetUnlockedProgressRoom(); }
    int LastOpenChallengeRoom() const override { return GetUnlockedChallengeRoom(); }
    bool AddPlantToRoom(const Merge::RoomPlantData& plant) override;
    // The greenhouse tutorial's view of the room scene shown now.
    bool IsRoomLoaded() const override;
    bool IsRoomShown() const override;
    bool IsPlantFactShown() const override;
    int PlacedPlants() const override;
    int UnplacedPlants() const override;
    std::string StartDecorTutor() override;
    bool IsDecorBought(const std::string& decorId, int variant) const override;
    std::string LoadedRoomId() const override;
    void ShowRoomMenuTutorFade() override;
    void EnableRoomListTutorMode() override;
    void TrackFirstRoomUnlock();
    void TrackRoomChanges(const RoomData& room, const RoomPlantData& plant, bool isChallengeRoom);

    std::vector<RoomData> prRooms;
    std::vector<RoomData> chRooms;

    // The room ids whose scenes the game builds.
    static const std::vector<std::string>& KnownRoomIds();
    static bool IsKnownRoom(std::string_view roomId);

private:
    std::string PlantTypeName(std::int32_t plantType) const;
    bool PassesAll(const std::vector<RoomData>& rooms) const;

    Sources m_sources;
};

}  // namespace Game::Data
