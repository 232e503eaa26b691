#pragma once

#include <string>
#include <vector>

namespace Game::Merge {

// How a room spot's plant is handed out.
struct PlantQueueConfig {
    int startStage = 3;
    int plantsCount = 4;
    int levelsToGet = 5;
};

// One plant spot of a room: the plant it wants.
struct RoomPlantSpotConfig {
    int plantType = 4;
    int plantStage = 5;
    int addedUiPlantStage = 0;
    std::string funFactLocalizationKey;
    PlantQueueConfig queueConfig;
};

// A plant that is in a room (placed on a spot, or in its stash: placeIndex -1).
struct RoomPlantData {
    int plantType = 0;
    int plantStage = 0;
    int addedStage = 0;
    int placeIndex = -1;
};

// A room as the greenhouse sees it.
struct GreenhouseRoom {
    std::string roomId;
    std::vector<RoomPlantSpotConfig> spots;
    std::vector<RoomPlantData> plantsInRoom;
    // Every spot has its plant placed.
    bool allPlantsPlaced = false;
};

// What the greenhouse needs of the rooms. The rooms' saved record (the data
// module's RoomsData record) implements it; while that record is another
// class, the greenhouse answers from the configuration's room list
// with empty rooms, and a plant sent to a room is refused.
class IGreenhouseRooms {
public:
    virtual ~IGreenhouseRooms() = default;
    // The progress rooms and the challenge rooms, in the configuration's order.
    virtual std::vector<GreenhouseRoom> ProgressRooms() const = 0;
    virtual std::vector<GreenhouseRoom> ChallengeRooms() const = 0;
    // The id of the room being worked on; empty without one.
    virtual std::string CurrentRoomId() const = 0;
    // The last unlocked progress room (rooms unlock in order: the first not
    // yet filled, or the last one when all are); 0 without rooms.
    virtual int LastOpenProgressRoom() const = 0;
    // The unlocked challenge room, -1 until the last progress room is filled.
    virtual int LastOpenChallengeRoom() const = 0;
    // Puts the plant into the first open room with a spot it fits; false
    // when no room takes it.
    virtual bool AddPlantToRoom(const RoomPlantData& plant) = 0;
};

// The configuration's rooms ("roomsConfig": "rooms" and "challengeRooms",
// each with "roomId" and "plantSpots"), checked: a spot whose stages or
// counts are out of range is left out with a log line, a room id that is not
// 1 to 64 letters, digits, '_' or '-' leaves its room out.
class ConfigGreenhouseRooms final : public IGreenhouseRooms {
public:
    // From the current configuration.
    ConfigGreenhouseRooms();
    ConfigGreenhouseRooms(std::vector<GreenhouseRoom> progress, std::vector<GreenhouseRoom> challenge);

    std::vector<GreenhouseRoom> ProgressRooms() const override { return m_progress; }
    std::vector<GreenhouseRoom> ChallengeRooms() const override { return m_challenge; }
    std::string CurrentRoomId() const override;
    // Rooms with no plants: the first of each is the open one.
    int LastOpenProgressRoom() const override { return 0; }
    int LastOpenChallengeRoom() const override { return -1; }
    bool AddPlantToRoom(const RoomPlantData&) override { return false; }

    static bool IsValidRoomId(const std::string& id);
    // A spot the greenhouse can hand out plants for.
    static bool IsValidSpot(const RoomPlantSpotConfig& spot);

private:
    std::vector<GreenhouseRoom> m_progress;
    std::vector<GreenhouseRoom> m_challenge;
};

// The data module's rooms record when it implements the interface, else null.
IGreenhouseRooms* RoomsRecord();

}  // namespace Game::Merge
