#pragma once

#include "game/rooms/RoomsData.h"

#include "game/core/MigrationRecords.h"

#include <memory>
#include <vector>

namespace Game::Rooms {

// The rooms' side of the save migration (MigrationRecords::LoadRooms and
// AddPlantToRoom): a rooms record of its own, made from the configuration
// when the migration asks for the rooms. The greenhouse's side gives the
// plants; the two together make the migration's MigrationRecords.
class RoomsMigration {
public:
    explicit RoomsMigration(Data::RoomsData::Sources sources = {}) : m_sources(std::move(sources)) {}

    // Makes the rooms record and describes its progress rooms in order.
    std::vector<Data::MigrationRecords::Room> LoadRooms();
    // Adds the plant to that progress room of the last LoadRooms (its
    // stash) and saves the room; an index outside the rooms is logged.
    void AddPlantToRoom(std::size_t roomIndex, int plantType, int plantStage, int addedStage);

private:
    Data::RoomsData::Sources m_sources;
    std::unique_ptr<Data::RoomsData> m_rooms;
};

}  // namespace Game::Rooms
