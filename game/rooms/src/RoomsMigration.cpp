/*
 * Lets a save migration see the progress rooms as plain counts and put plants into them by index.
 * LoadRooms has to run first, because it creates the room data that AddPlantToRoom changes, and
 * each further call replaces that data.
 */
#include "game/rooms/RoomsMigration.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Rooms {

std::vector<Data::MigrationRecords::Room> RoomsMigration::LoadRooms()
{
    m_rooms = std::make_unique<Data::RoomsData>(m_sources);
    std::vector<Data::MigrationRecords::Room> rooms;
    for (const Data::RoomData& room : m_rooms->prRooms) {
        Data::MigrationRecords::Room described;
        described.plantCount = static_cast<int>(room.plantsInRoom.size());
        described.spotCount = static_cast<int>(room.GetSpotsConfig().size());
        for (const auto& spot : room.GetSpotsConfig()) {
            // A value of 0 means no spot has been seen yet, so stages 5, 3, 4 give 5, 3, 3.
            described.smallestSpotStage = described.smallestSpotStage == 0
                                              ? spot.plantStage
                                              : std::min(described.smallestSpotStage, spot.plantStage);
        }
        rooms.push_back(described);
    }
    return rooms;
}

void RoomsMigration::AddPlantToRoom(std::size_t roomIndex, int plantType, int plantStage, int addedStage)
{
    if (!m_rooms || roomIndex >= m_rooms->prRooms.size()) {
        eng::LogError("rooms", "The migration has no room " + std::to_string(roomIndex) + " for a plant");
        return;
    }
    // Goes straight to the room, past the search, fit check and event tracking of
    // RoomsData::AddPlantToRoom.
    m_rooms->prRooms[roomIndex].AddPlantToRoom(Data::RoomPlantData(plantType, plantStage, addedStage));
}

}  // namespace Game::Rooms
