/*
 * Decides which plant the player receives next and hands it out after a number of completed
 * levels, or at once as a reward. Choose walks the greenhouse rooms for the first spot still
 * lacking its plant and asks PlantQueue which stage is due, given what PlantsData already holds.
 * Since the choice is worked out anew on each call, a plant just given changes the next answer,
 * and the order of giving and asking matters. Two stored counters track the levels left and the
 * levels in the current round.
 */
#include "game/merge/PlantsFromGameplayData.h"

#include "game/merge/PlantQueue.h"
#include "game/merge/PlantTypes.h"
#include "game/merge/RewardedPlantData.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/core/DataModule.h"
#include "game/core/Modules.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>

namespace Game::Merge {

namespace {
constexpr std::string_view kRemainKey = "PfgNextL";
constexpr std::string_view kToGetKey = "PfgNextLtg";
constexpr int kDefaultLevels = 5;
}  // namespace

// The plants pointer is not owned and must stay valid as long as this object uses it. It may be
// null: the giving methods then create no plants, and Choose acts as if nothing were owned.
PlantsFromGameplayData::PlantsFromGameplayData(PlantsData* plants, std::shared_ptr<IGreenhouseRooms> rooms)
    : m_plants(plants), m_rooms(std::move(rooms))
{
}

RoomPlantSpotConfig PlantsFromGameplayData::FallbackSpot()
{
    RoomPlantSpotConfig spot;
    spot.plantType = kPlantSunflower;
    spot.plantStage = 5;
    spot.addedUiPlantStage = 0;
    spot.queueConfig = {3, 4, 5};
    return spot;
}

RoomPlantData PlantsFromGameplayData::FallbackPlant()
{
    return RoomPlantData{kPlantSunflower, 3, 0, -1};
}

// Prefers the rooms passed in, then the shared record, then a set built from the config. That last
// one is created on first need and kept, so later calls return the same object.
IGreenhouseRooms& PlantsFromGameplayData::Rooms() const
{
    if (m_rooms) {
        return *m_rooms;
    }
    if (IGreenhouseRooms* record = RoomsRecord()) {
        return *record;
    }
    if (!m_configRooms) {
        m_configRooms = std::make_unique<ConfigGreenhouseRooms>();
    }
    return *m_configRooms;
}

int PlantsFromGameplayData::NextPlantLevelsRemain() const
{
    return eng::SettingsStore::Main().GetInt(kRemainKey, kDefaultLevels);
}

int PlantsFromGameplayData::NextPlantLevelsToGet() const
{
    return eng::SettingsStore::Main().GetInt(kToGetKey, kDefaultLevels);
}

// Both counters are flushed together, so a restart finds the round as it was left.
void PlantsFromGameplayData::SetCounters(int remain, int toGet)
{
    eng::SettingsStore& store = eng::SettingsStore::Main();
    store.SetInt(kRemainKey, remain);
    store.SetInt(kToGetKey, toGet);
    store.Flush();
}

bool PlantsFromGameplayData::IsUnlockingPlantAfterThisLevel() const
{
    // One level left means that completing the current one brings the counter to 0, which is when
    // LevelCompleted gives the plant.
    return NextPlantLevelsRemain() < 2;
}

float PlantsFromGameplayData::GetPlantProgressBeforeThisLevel() const
{
    // Avoids a division by zero if the stored round length is 0. With 3 of 5 levels remaining, the
    // progress is 0.4 before this level and 0.6 after it.
    const int toGet = std::max(1, NextPlantLevelsToGet());
    return std::clamp(static_cast<float>(toGet - NextPlantLevelsRemain()) / static_cast<float>(toGet), 0.0f,
                      1.0f);
}

float PlantsFromGameplayData::GetPlantProgressAfterThisLevel() const
{
    const int toGet = std::max(1, NextPlantLevelsToGet());
    return std::clamp(static_cast<float>(toGet - NextPlantLevelsRemain() + 1) / static_cast<float>(toGet),
                      0.0f, 1.0f);
}

// Returns the plant due next together with a copy of its spot, or nullopt if no spot needs one.
// Progress rooms are searched before challenge rooms.
std::optional<PlantsFromGameplayData::Choice> PlantsFromGameplayData::Choose() const
{
    const IGreenhouseRooms& rooms = Rooms();
    const std::vector<UserPlantData> none;
    const std::vector<UserPlantData>& owned = m_plants != nullptr ? m_plants->GetUserPlantsData() : none;
    for (const std::vector<GreenhouseRoom>& group : {rooms.ProgressRooms(), rooms.ChallengeRooms()}) {
        for (const GreenhouseRoom& room : group) {
            if (room.allPlantsPlaced) {
                continue;
            }
            for (const RoomPlantSpotConfig& spot : room.spots) {
                if (!ConfigGreenhouseRooms::IsValidSpot(spot)) {
                    continue;
                }
                const bool inRoom = std::any_of(
                    room.plantsInRoom.begin(), room.plantsInRoom.end(), [&spot](const RoomPlantData& p) {
                        return p.plantType == spot.plantType && p.plantStage == spot.plantStage;
                    });
                const bool grown = std::any_of(owned.begin(), owned.end(), [&spot](const UserPlantData& p) {
                    return p.plantType == spot.plantType && p.currentStage == spot.plantStage;
                });
                // A spot is settled once its plant stands in the room or the player owns one at
                // exactly the target stage.
                if (inRoom || grown) {
                    continue;
                }
                const PlantQueueConfig& q = spot.queueConfig;
                std::vector<int> queue = PlantQueue::GetQueue(q.startStage, spot.plantStage, q.plantsCount);
                std::vector<int> existed;
                for (const UserPlantData& p : owned) {
                    if (p.plantType == spot.plantType) {
                        existed.push_back(p.currentStage);
                    }
                }
                // Strikes off what owned plants already cover. A plan of {3, 3, 4} with one 3
                // owned leaves {3, 4}, so a 3 is next; with a 4 owned it leaves {4}.
                PlantQueue::UpdateQueue(queue, existed, q.startStage, spot.plantStage);
                // An empty plan means the owned plants are enough to merge up to the target, so
                // the search goes on to the next spot.
                if (!queue.empty()) {
                    return Choice{RoomPlantData{spot.plantType, queue.front(), spot.addedUiPlantStage, -1},
                                  spot};
                }
            }
        }
    }
    return std::nullopt;
}

RoomPlantData PlantsFromGameplayData::GetNextUnlockingPlant() const
{
    const auto choice = Choose();
    return choice ? choice->plant : FallbackPlant();
}

RoomPlantSpotConfig PlantsFromGameplayData::GetCurrentPlantSpot() const
{
    const auto choice = Choose();
    return choice ? choice->spot : FallbackSpot();
}

// Clears the offered plant from the bubble set on this object, or else from the data module's
// record; without either it does nothing.
void PlantsFromGameplayData::EndBubble()
{
    RewardedPlantData* bubble = m_bubble;
    if (bubble == nullptr) {
        if (const Data::DataModule* data = Core::Modules::DataModule()) {
            bubble = data->GetAs<RewardedPlantData>(Data::DataModule::Record::RewardedPlantData);
        }
    }
    if (bubble != nullptr) {
        bubble->ClearRewardedPlant();
    }
}

// Counts one level down and, at 0, gives the plant due and starts a new round. Without a plants
// object the round still restarts and the signal is still sent.
void PlantsFromGameplayData::LevelCompleted()
{
    const int remain = NextPlantLevelsRemain() - 1;
    if (remain >= 1) {
        SetCounters(remain, NextPlantLevelsToGet());
        return;
    }
    if (m_plants != nullptr) {
        const RoomPlantData next = GetNextUnlockingPlant();
        m_plants->CreateAndGivePlant(next.plantType, next.plantStage, next.addedStage, "level_complete");
        if (const Data::DataModule* data = Core::Modules::DataModule()) {
            Analytics::AnalyticsModule::TrackGameplayPlant(
                data->PlayerData(), PlantTypeName(next.plantType) + "_" + std::to_string(next.plantStage));
        }
    }
    // The bubble offered the plant just given: it ends.
    EndBubble();
    // Must come after the plant is given: the new plant now counts as owned, so the round length
    // belongs to the spot that is current from here on.
    const int levels = GetCurrentPlantSpot().queueConfig.levelsToGet;
    SetCounters(levels, levels);
    m_plantsGiven.Send();
}

// Gives the next plant outside the level count; both counters stay as they are.
std::optional<UserPlantData> PlantsFromGameplayData::InstantlyGiveNextPlant(std::string_view source)
{
    if (m_plants == nullptr) {
        return std::nullopt;
    }
    const RoomPlantData next = GetNextUnlockingPlant();
    UserPlantData plant =
        m_plants->CreateAndGivePlant(next.plantType, next.plantStage, next.addedStage, source);
    m_plantsGiven.Send();
    return plant;
}

std::optional<UserPlantData> PlantsFromGameplayData::InstantlyGiveBoosterPlant()
{
    if (m_plants == nullptr) {
        return std::nullopt;
    }
    UserPlantData plant = m_plants->CreateAndGiveBoosterPlant("");
    m_plantsGiven.Send();
    return plant;
}

// Names the plant one stage below the goal, not below 0. With a next plant of stage 3 and a spot
// of stage 5, the new flow gives 2 and the old one gives 4.
RoomPlantData PlantsFromGameplayData::FinishPlant(bool newFlow) const
{
    RoomPlantData plant = GetNextUnlockingPlant();
    const int stage = newFlow ? plant.plantStage : GetCurrentPlantSpot().plantStage;
    plant.plantStage = std::max(0, stage - 1);
    return plant;
}

// Gives the spot's target stage directly instead of the next step of its plan, so Choose then sees
// the spot as grown and moves on.
std::optional<UserPlantData> PlantsFromGameplayData::InstantlyGivePlantForNextRoomSpot()
{
    if (m_plants == nullptr) {
        return std::nullopt;
    }
    const RoomPlantSpotConfig spot = GetCurrentPlantSpot();
    UserPlantData plant =
        m_plants->CreateAndGivePlant(spot.plantType, spot.plantStage, spot.addedUiPlantStage, "Debug");
    m_plantsGiven.Send();
    return plant;
}

void PlantsFromGameplayData::GiveGameplayPlants(int count)
{
    if (count > kMaxPlantsPerReward) {
        eng::LogWarning("merge", "A reward of " + std::to_string(count) + " plants gives " +
                                     std::to_string(kMaxPlantsPerReward));
        count = kMaxPlantsPerReward;
    }
    EndBubble();
    if (m_plants == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Asked again in each round because the plant from the round before is already in the
        // list. With a plan of {3, 3, 4} and nothing owned, a count of 3 gives stages 3, 3 and 4.
        const RoomPlantData next = GetNextUnlockingPlant();
        m_plants->CreateAndGivePlant(next.plantType, next.plantStage, next.addedStage,
                                     "off" + std::to_string(i));
    }
    // Each plant is saved on its own, but this signal goes out once for the whole reward, even for
    // a count of 0.
    m_plantsGiven.Send();
}

void PlantsFromGameplayData::GiveBoosterPlants(int count)
{
    count = std::min(count, kMaxPlantsPerReward);
    if (m_plants == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The number in the suffix keeps the ids within one reward apart, even if the clock has
        // not moved on.
        m_plants->CreateAndGiveBoosterPlant("boost" + std::to_string(i));
    }
    m_plantsGiven.Send();
}

}  // namespace Game::Merge
