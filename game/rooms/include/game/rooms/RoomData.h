#pragma once

#include "game/rooms/RoomsAnalytics.h"
#include "game/rooms/RoomsConfig.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {

// A plant in a room: its kind and stage, and where it stands. Its fields
// are also its saved form.
struct RoomPlantData {
    // A value of the greenhouse's plant-kind enumeration.
    std::int32_t PlantType = 0;
    // Merge stage, from 1.
    int PlantStage = 1;
    // Display offset copied from the plant's origin.
    int AddedUiStage = 0;
    // -1 while the plant waits in the room's stash; else the index of its
    // place in the room scene's list of plant places.
    int PlaceIndex = -1;

    RoomPlantData() = default;
    RoomPlantData(std::int32_t type, int stage, int addedStage)
        : PlantType(type), PlantStage(stage), AddedUiStage(addedStage)
    {
    }
    RoomPlantData(std::int32_t type, int stage, int placeIndex, int addedStage)
        : PlantType(type), PlantStage(stage), AddedUiStage(addedStage), PlaceIndex(placeIndex)
    {
    }
    bool operator==(const RoomPlantData&) const = default;
};

// One room at run time: its configuration, its plants (saved as
// "PrPlants<roomId>", JSON) and its decor purchases ("PrDecorBought...",
// "PrDecor..."). The plant list only grows; every change is saved at once.
// Owned by RoomsData. Main thread only.
class RoomData {
public:
    // Loads the saved plants. Text that cannot be read is kept aside under
    // "PrPlantsUnread<roomId>" (logged) and the room starts empty, so the
    // next save does not lose it.
    RoomData(Config::RoomConfig config, Rooms::AnalyticsSource analytics);

    const std::string& RoomId() const { return config.roomId; }
    const std::vector<Config::RoomPlantSpotConfig>& GetSpotsConfig() const { return config.plantSpots; }
    const std::vector<Config::RoomDecorConfig>& GetDecors() const { return config.decors; }
    const std::vector<RoomPlantData>& GetPlantsInRoom() const { return plantsInRoom; }

    // The room holds a plant per spot (placed or not).
    bool IsAllPlantsAdded() const;
    // Every place 0 .. spots - 1 holds a plant.
    bool IsAllPlantsPlaced() const;
    // Puts the plant in the stash (PlaceIndex -1), appends it and saves; no checks.
    void AddPlantToRoom(RoomPlantData plant);
    // Moves a plant of the room to a place (or back to -1) and saves.
    void SetPlaceIndex(std::size_t plantIndex, int placeIndex);
    void SaveRoomPlants() const;
    // The first spot for the plant's kind and stage, or none.
    const Config::RoomPlantSpotConfig* GetSpotsForPlant(const RoomPlantData& plant) const;
    const Config::RoomDecorConfig* GetDecorConfig(std::string_view decorId) const;

    bool IsDecorBought(std::string_view decorId, int variant) const;
    // Marks the variant bought and reports it (and the room's decor
    // milestones).
    void SetDecorBought(std::string_view decorId, int variant);
    // The variant shown on the decor item; -1 when none is chosen.
    int GetDecorVariant(std::string_view decorId) const;
    void SetDecorVariant(std::string_view decorId, int variant, bool isFree);
    // Enabled decors of which variant 0, 1 or 2 is bought.
    int GetBoughtDecorCount() const;

    static std::string PlantsKey(std::string_view roomId);
    // The saved text of a plant list (compact JSON, members in field order).
    static std::string PlantsToJson(const std::vector<RoomPlantData>& plants);

    Config::RoomConfig config;
    std::vector<RoomPlantData> plantsInRoom;

private:
    void LoadPlants();

    Rooms::AnalyticsSource m_analytics;
};

}  // namespace Game::Data
