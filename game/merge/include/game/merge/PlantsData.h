#pragma once

#include "game/core/PlantData.h"
#include "game/core/SavedRecord.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Merge {

// One owned plant: on a grid cell (index 0 or more) or waiting for one (-1).
struct UserPlantData {
    static constexpr int IndexOutOfGallery = -1;

    // Creation time in UTC, "yyyy-MM-dd HH:mm:ss.fffff"; a booster's id has a suffix.
    std::string plantId;
    int currentStage = -1;
    int addedUiStage = 0;
    bool unlocked = true;
    int index = IndexOutOfGallery;
    int plantType = 0;
    bool queueDemonstrated = false;

    // The plant's name as a localization key ("plant_tulip").
    std::string NameLocalizationKey() const;
    bool operator==(const UserPlantData&) const = default;
};

// The plant the default list starts with and the greenhouse hands out when
// no room wants one.
struct PlantGrant {
    int plantType = 0;
    int plantStage = 0;
    int addedStage = 0;
};

// The player's greenhouse plants, saved as one JSON text under "UserPlants",
// with the highest stage per kind ("MaxStage" + kind number), the gift box's
// cell ("GiftBox") and the flag of plants removed by a save migration
// ("PlantsRemovedOnMigration"). Every change of the list is stored at once.
// Main thread only.
class PlantsData : public Data::SavedRecord {
public:
    // The grid's cell count: saved cells outside it wait for a free cell.
    static constexpr int kCellCount = 20;

    // `defaultPlant` is the first plant of a new player (the first room's
    // first spot at its start stage; a sunflower at stage 3 without rooms).
    explicit PlantsData(PlantGrant defaultPlant = {4, 3, 0});

    // Reads the stored list, checks every record (unknown kinds dropped,
    // stages and cells brought into range, duplicate ids and two plants on
    // one cell resolved) and stores the checked list again when it changed.
    void LoadData() override;

    void SaveAllPlants(bool forceFlush);
    // Replaces the record of the same id and saves (flushed); an unknown id
    // changes nothing but the list is saved all the same.
    void SavePlant(const UserPlantData& plant);
    // Removes the record of that id and saves (flushed).
    void RemovePlantData(const UserPlantData& plant);
    // A new plant without a cell, saved (flushed); its id is unique in the list.
    UserPlantData CreateAndGivePlant(int type, int plantStage, int addedStage, std::string_view source);
    // A booster plant without a cell whose id ends in the suffix, saved (flushed).
    UserPlantData CreateAndGiveBoosterPlant(std::string_view idSuffix);

    std::vector<UserPlantData>& GetUserPlantsData() { return m_userPlants; }
    const std::vector<UserPlantData>& GetUserPlantsData() const { return m_userPlants; }
    // The record of that id, or null.
    UserPlantData* Find(std::string_view plantId);
    const std::vector<Config::PlantData>& GetLocalPlantsData() const { return m_plantKinds; }
    std::optional<Config::PlantData> GetPlantDataOfType(int type) const;

    // Writes the stage when it is not below the stored one (not flushed).
    void TrySetMaxUnlockedPlantStage(int type, int stage);
    int GetMaxUnlockedPlantStage(int type) const;

    int UserGiftBoxIndex() const { return m_giftBoxIndex; }
    void SetUserGiftBoxIndex(int index);

    bool WerePlantsRemovedOnMigration() const;
    void ResetPlantsRemovedOnMigrationFlag();
    // The save migrations' replacements of the whole list (saved, flushed).
    void Migration0OldPlantsRemoved(std::vector<UserPlantData> plants);
    void NewMetaMigrationPlantsUpdated(std::vector<UserPlantData> plants);

    // The id for a plant made now, "yyyy-MM-dd HH:mm:ss.fffff" in UTC, moved
    // on by ten microseconds at a time until no record of the list holds it.
    std::string NewPlantId(std::string_view suffix = {}) const;

    // The checks of LoadData on a list: returns false when it changed it.
    static bool RepairPlants(std::vector<UserPlantData>& plants);
    static std::string ToJson(const std::vector<UserPlantData>& plants);
    // The list of a stored text; nothing when the text is not such a list.
    static std::optional<std::vector<UserPlantData>> FromJson(std::string_view text);

    static constexpr std::string_view kUserPlantsKey = "UserPlants";
    static std::string MaxStageKey(int type);

private:
    PlantGrant m_defaultPlant;
    std::vector<Config::PlantData> m_plantKinds;
    std::vector<UserPlantData> m_userPlants;
    int m_giftBoxIndex = -1;
};

}  // namespace Game::Merge
