#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/PlantsData.h"

#include "game/core/FeatureRecords.h"
#include "game/core/SavedRecord.h"
#include "game/economy/RewardSinks.h"

#include "eng/core/Signal.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Game::Merge {

class RewardedPlantData;

// Counts the completed levels until the next plant ("PfgNextL" still needed
// of "PfgNextLtg", both 5 at first), chooses the next plant (the lowest stage
// the player still lacks to build the first unfilled room spot's plant by
// merging; a sunflower at stage 3 when no spot is open) and hands plants out
// for levels, shops and offers. Main thread only.
class PlantsFromGameplayData : public Data::SavedRecord,
                               public Data::IPlantsFromLevelsRecord,
                               public Offers::IPlantRewards {
public:
    // `plants` is the plant record (null: no plant is ever given); `rooms`
    // overrides the rooms (tests), else the rooms record or the configuration's list.
    explicit PlantsFromGameplayData(PlantsData* plants, std::shared_ptr<IGreenhouseRooms> rooms = nullptr);

    // The bubble offer a given plant ends (tests); else the data module's record.
    void SetRewardedPlant(RewardedPlantData* bubble) { m_bubble = bubble; }

    void LevelCompleted() override;
    bool IsUnlockingPlantAfterThisLevel() const override;
    float GetPlantProgressBeforeThisLevel() const;
    float GetPlantProgressAfterThisLevel() const;

    int NextPlantLevelsRemain() const;
    int NextPlantLevelsToGet() const;

    // The plant given next and the spot it is for; never empty.
    RoomPlantData GetNextUnlockingPlant() const;
    RoomPlantSpotConfig GetCurrentPlantSpot() const;
    // The flower an ordinary level's pot shows: the kind of the next plant
    // from levels, one stage below that plant (`newFlow`) or below the spot
    // it goes toward; never below stage 0.
    RoomPlantData FinishPlant(bool newFlow) const;

    // New plants without a cell (the greenhouse places them), the counters untouched.
    std::optional<UserPlantData> InstantlyGiveNextPlant(std::string_view source);
    std::optional<UserPlantData> InstantlyGiveBoosterPlant();
    std::optional<UserPlantData> InstantlyGivePlantForNextRoomSpot();

    void GiveGameplayPlants(int count) override;
    void GiveBoosterPlants(int count) override;

    // Raised after plants were given, so an open greenhouse places them.
    eng::Signal<>& OnPlantsGiven() { return m_plantsGiven; }

    // The rooms the next plant serves.
    IGreenhouseRooms& Rooms() const;

    // The largest number of plants one reward may give.
    static constexpr int kMaxPlantsPerReward = 100;

    // The built-in spot and plant used when no room spot is open.
    static RoomPlantSpotConfig FallbackSpot();
    static RoomPlantData FallbackPlant();

private:
    struct Choice {
        RoomPlantData plant;
        RoomPlantSpotConfig spot;
    };
    std::optional<Choice> Choose() const;
    void SetCounters(int remain, int toGet);
    void EndBubble();

    PlantsData* m_plants;
    RewardedPlantData* m_bubble = nullptr;
    std::shared_ptr<IGreenhouseRooms> m_rooms;
    mutable std::unique_ptr<ConfigGreenhouseRooms> m_configRooms;
    eng::Signal<> m_plantsGiven;
};

}  // namespace Game::Merge
