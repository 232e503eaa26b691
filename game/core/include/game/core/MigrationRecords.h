#pragma once

#include <cstddef>
#include <vector>

namespace Game::Data {

// What the save-data migration needs of the greenhouse's plant record and of
// the rooms record. Those features provide it; each call works on instances
// of their own, made before the data module creates the real records.
class MigrationRecords {
public:
    // One greenhouse plant as the plant record stores it.
    struct Plant {
        int plantId = 0;
        int currentStage = 0;
        int addedUiStage = 0;
        bool unlocked = false;
        int index = 0;
        // A value of the greenhouse's plant-kind enumeration.
        int plantType = 0;
        bool queueDemonstrated = false;
    };
    // One configured room, in configuration order.
    struct Room {
        int plantCount = 0;
        int spotCount = 0;
        // The smallest growth stage among the room's plant spots.
        int smallestSpotStage = 0;
    };

    virtual ~MigrationRecords() = default;

    // Creates and loads a plant record and returns its plant list.
    virtual std::vector<Plant> LoadPlants() = 0;
    // Saves the list (flushed) and sets the plants-removed-on-migration flag.
    virtual void Migration0OldPlantsRemoved(std::vector<Plant> plants) = 0;
    // Saves the list (flushed) as the greenhouse's new plant list.
    virtual void NewMetaMigrationPlantsUpdated(std::vector<Plant> plants) = 0;
    // Creates a rooms record and describes its rooms.
    virtual std::vector<Room> LoadRooms() = 0;
    // Adds a plant to that room of the last LoadRooms and saves the room.
    virtual void AddPlantToRoom(std::size_t roomIndex, int plantType, int plantStage, int addedStage) = 0;
};

}  // namespace Game::Data
