/*
 * Holds the player's plants in memory and keeps them in the settings store as one JSON text.
 * LoadData must run first: it reads the text, repairs records the grid could not place, or starts
 * with the default plant when nothing readable is stored. Changes to the list then go through
 * methods that end in SaveAllPlants, which writes the whole list and tells listeners about it. The
 * gift box cell, the highest stage per kind and the migration flag live under their own keys
 * beside the list.
 */
#include "game/merge/PlantsData.h"

#include "game/merge/PlantTypes.h"

#include "game/core/DataEvents.h"
#include "game/core/LumenoConfig.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Game::Merge {

namespace {

constexpr std::string_view kGiftBoxKey = "GiftBox";
constexpr std::string_view kRemovedOnMigrationKey = "PlantsRemovedOnMigration";

eng::SettingsStore& Store()
{
    return eng::SettingsStore::Main();
}

// Builds a plant id from the UTC time with a fraction of five digits, that is, in steps of 10
// microseconds: 12345 microseconds past the second ends in ".01234". NewPlantId relies on this
// step size.
std::string FormatId(eng::Clock::TimePoint now)
{
    using namespace std::chrono;
    const auto micros = time_point_cast<microseconds>(now);
    // floor, unlike a plain cast, rounds down for times before the epoch too, so the time of day
    // is never negative.
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{micros - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld.%05ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()),
                  static_cast<long>(time.subseconds().count() / 10));
    return text;
}

// A plant's stage as the grid can hold it: a booster keeps -1; a flower
// stands between 0 and the cap.
int CheckedStage(const UserPlantData& plant)
{
    if (plant.plantType == kPlantBooster) {
        return -1;
    }
    return std::clamp(plant.currentStage, 0, kMaxPlantStage);
}

}  // namespace

std::string UserPlantData::NameLocalizationKey() const
{
    return PlantNameKey(plantType);
}

// Only remembers the default plant; the list is filled by LoadData.
PlantsData::PlantsData(PlantGrant defaultPlant) : m_defaultPlant(defaultPlant) {}

// One settings key per kind: type 7 uses "MaxStage7".
std::string PlantsData::MaxStageKey(int type)
{
    return "MaxStage" + std::to_string(type);
}

std::string PlantsData::ToJson(const std::vector<UserPlantData>& plants)
{
    // The ordered type writes the fields in the order they are set here, where plain json would
    // sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const UserPlantData& p : plants) {
        nlohmann::ordered_json record;
        record["plantId"] = p.plantId;
        record["currentStage"] = p.currentStage;
        record["addedUiStage"] = p.addedUiStage;
        record["unlocked"] = p.unlocked;
        record["index"] = p.index;
        record["plantType"] = p.plantType;
        record["queueDemonstrated"] = p.queueDemonstrated;
        list.push_back(std::move(record));
    }
    nlohmann::ordered_json holder;
    holder["userPlantsData"] = std::move(list);
    return holder.dump();
}

// Returns nullopt only if the text as a whole cannot be used. An empty list is a valid result, and
// LoadData then gives no first plant. Single bad records are dropped with a warning while the rest
// are kept.
std::optional<std::vector<UserPlantData>> PlantsData::FromJson(std::string_view text)
{
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("userPlantsData") ||
        !root["userPlantsData"].is_array()) {
        return std::nullopt;
    }
    std::vector<UserPlantData> plants;
    for (const nlohmann::json& record : root["userPlantsData"]) {
        if (!record.is_object()) {
            eng::LogWarning("merge", "A saved plant that is not a record was dropped");
            continue;
        }
        UserPlantData p;
        const auto intOf = [&record](const char* key, int fallback) {
            const auto it = record.find(key);
            if (it == record.end() || !it->is_number_integer()) {
                return fallback;
            }
            const auto value = it->get<long long>();
            // The limits keep the value inside an int: a stored 5000000000 becomes 1000000 instead
            // of wrapping. RepairPlants narrows it to the real range later.
            return static_cast<int>(std::clamp<long long>(value, -1'000'000, 1'000'000));
        };
        const auto boolOf = [&record](const char* key, bool fallback) {
            const auto it = record.find(key);
            return it != record.end() && it->is_boolean() ? it->get<bool>() : fallback;
        };
        const auto id = record.find("plantId");
        const auto type = record.find("plantType");
        // Id and kind have no sensible fallback, as the id is how plants are found and the kind
        // decides what they are. The other fields fall back to defaults.
        if (id == record.end() || !id->is_string() || type == record.end() || !type->is_number_integer()) {
            eng::LogWarning("merge", "A saved plant without an id or a kind was dropped");
            continue;
        }
        p.plantId = id->get<std::string>();
        p.plantType = intOf("plantType", -1);
        // A missing stage becomes -1, which RepairPlants raises to 0 for a flower and leaves for a
        // booster.
        p.currentStage = intOf("currentStage", -1);
        p.addedUiStage = intOf("addedUiStage", 0);
        // Defaulting to unlocked keeps a record without this field from being taken for a
        // migration leftover.
        p.unlocked = boolOf("unlocked", true);
        p.index = intOf("index", UserPlantData::IndexOutOfGallery);
        p.queueDemonstrated = boolOf("queueDemonstrated", false);
        plants.push_back(std::move(p));
    }
    return plants;
}

// Brings the list into a state the grid can place and returns whether anything changed, so that
// LoadData knows to save. Ranges are repaired first because the later passes compare cells and
// stages and rely on them being valid.
bool PlantsData::RepairPlants(std::vector<UserPlantData>& plants)
{
    bool changed = false;
    // Records the grid cannot hold: unknown kinds go, stages and cells come into range.
    for (auto it = plants.begin(); it != plants.end();) {
        if (!IsGridPlantType(it->plantType)) {
            eng::LogWarning("merge", "A saved plant of the unknown kind " + std::to_string(it->plantType) +
                                         " was dropped");
            it = plants.erase(it);
            changed = true;
            continue;
        }
        const int stage = CheckedStage(*it);
        if (stage != it->currentStage) {
            eng::LogWarning("merge", "A saved plant's stage " + std::to_string(it->currentStage) +
                                         " became " + std::to_string(stage));
            it->currentStage = stage;
            changed = true;
        }
        if (it->index < UserPlantData::IndexOutOfGallery || it->index >= kCellCount) {
            eng::LogWarning("merge", "A saved plant on the cell " + std::to_string(it->index) +
                                         ", which the grid has not, waits for a free cell");
            it->index = UserPlantData::IndexOutOfGallery;
            changed = true;
        }
        ++it;
    }
    // The last plant never shown, never unlocked and without a cell is an old
    // migration's leftover.
    for (auto it = plants.rbegin(); it != plants.rend(); ++it) {
        if (!it->unlocked && it->index == UserPlantData::IndexOutOfGallery && !it->queueDemonstrated) {
            eng::LogInfo("merge", "Removed old not unlocked plant during migration");
            // A reverse iterator's base() is one past its element, so the next one's base() is the
            // element itself. The erase invalidates the iterators, so the loop must stop here; at
            // most one leftover goes per call.
            plants.erase(std::next(it).base());
            changed = true;
            break;
        }
    }
    // Duplicate ids and two plants on one cell: passes until one removes nothing.
    bool removed = true;
    while (removed) {
        removed = false;
        for (std::size_t i = 0; i < plants.size(); ++i) {
            for (std::size_t j = i + 1; j < plants.size(); ++j) {
                const bool sameId = plants[i].plantId == plants[j].plantId;
                // Plants waiting for a cell have a negative index and do not collide with each
                // other.
                const bool sameCell =
                    plants[i].index >= 0 && plants[j].index >= 0 && plants[i].index == plants[j].index;
                if (!sameId && !sameCell) {
                    continue;
                }
                bool dropFirst = false;
                if (sameId) {
                    // Of two records with one id, the first stays unless it has no cell, in which
                    // case the second is kept.
                    dropFirst = plants[i].index == UserPlantData::IndexOutOfGallery;
                } else {
                    // On a shared cell the higher stage wins: of stages 2 and 5 the 2 goes. On a
                    // tie the later record goes.
                    dropFirst = plants[i].currentStage < plants[j].currentStage;
                }
                plants.erase(plants.begin() + static_cast<std::ptrdiff_t>(dropFirst ? i : j));
                removed = true;
                changed = true;
                // After an erase the indices have shifted, so this comparison round ends. Pairs
                // skipped that way are met in the next pass of the outer loop.
                break;
            }
        }
    }
    return changed;
}

// Replaces the in-memory state with the stored one. A missing key, an empty text and an unreadable
// text all lead to the default plant.
void PlantsData::LoadData()
{
    eng::SettingsStore& store = Store();
    m_giftBoxIndex = store.GetInt(kGiftBoxKey, -1);
    m_plantKinds.clear();
    if (const auto& holder = Config::LumenoConfig::Current().plantsData) {
        m_plantKinds = holder->plantsData;
    }
    m_userPlants.clear();
    bool haveStored = false;
    if (store.HasKey(kUserPlantsKey)) {
        const std::string text = store.GetString(kUserPlantsKey);
        if (!text.empty()) {
            if (auto parsed = FromJson(text)) {
                m_userPlants = std::move(*parsed);
                haveStored = true;
                if (RepairPlants(m_userPlants)) {
                    // The checked list is the one the grid places: keep it.
                    SaveAllPlants(true);
                }
            } else {
                eng::LogError(
                    "merge", "The saved plants are not readable; the greenhouse starts with its first plant");
                // Keep the unreadable text for a later look; the new list goes under the key.
                store.SetString("UserPlantsUnreadable", text);
            }
        }
    }
    if (!haveStored) {
        // The first plant goes through the same repair as a saved one, so a configured stage above
        // the cap is lowered and an unknown kind is dropped.
        UserPlantData first;
        first.plantType = m_defaultPlant.plantType;
        first.currentStage = m_defaultPlant.plantStage;
        first.addedUiStage = m_defaultPlant.addedStage;
        first.index = 1;
        first.plantId = NewPlantId();
        m_userPlants.push_back(std::move(first));
        RepairPlants(m_userPlants);
        SaveAllPlants(false);
    }
    // Raises the recorded maximum to cover each loaded plant. A booster's stage of -1 is below the
    // default of 0 and so writes nothing.
    for (const UserPlantData& p : m_userPlants) {
        TrySetMaxUnlockedPlantStage(p.plantType, p.currentStage);
    }
}

// Writes the full list even for a single change. The event goes out after the store has the new
// text, also when nothing in the list differs.
void PlantsData::SaveAllPlants(bool forceFlush)
{
    Store().SetString(kUserPlantsKey, ToJson(m_userPlants));
    if (forceFlush) {
        Store().Flush();
    }
    Events::DataEvents::DataEvents::SendPlantsDataChangedEvent();
}

// An id that matches no plant changes nothing and adds nothing, but the list is still saved and
// announced.
void PlantsData::SavePlant(const UserPlantData& plant)
{
    for (UserPlantData& p : m_userPlants) {
        if (p.plantId == plant.plantId) {
            p = plant;
        }
    }
    SaveAllPlants(true);
}

void PlantsData::RemovePlantData(const UserPlantData& plant)
{
    const auto it = std::find_if(m_userPlants.begin(), m_userPlants.end(),
                                 [&plant](const UserPlantData& p) { return p.plantId == plant.plantId; });
    if (it != m_userPlants.end()) {
        // If the caller passed a reference into the list itself, plant must not be read after this
        // erase.
        m_userPlants.erase(it);
    }
    SaveAllPlants(true);
}

// The pointer leads into the vector, so giving, removing or reloading plants can leave it
// dangling. Use it at once and do not store it. Returns null for an unknown id.
UserPlantData* PlantsData::Find(std::string_view plantId)
{
    for (UserPlantData& p : m_userPlants) {
        if (p.plantId == plantId) {
            return &p;
        }
    }
    return nullptr;
}

std::string PlantsData::NewPlantId(std::string_view suffix) const
{
    eng::Clock::TimePoint now = eng::Clock::Current().UtcNow();
    for (;;) {
        std::string id = FormatId(now) + std::string(suffix);
        const bool taken = std::any_of(m_userPlants.begin(), m_userPlants.end(),
                                       [&id](const UserPlantData& p) { return p.plantId == id; });
        if (!taken) {
            return id;
        }
        // Moves on by exactly one step of the id's last digit, so an id ending in ".01234" is
        // followed by ".01235". A smaller step could format to the same text again.
        now += std::chrono::microseconds(10);
    }
}

// Adds a flower without a cell and returns a copy of it. For a booster or an unknown kind it logs
// an error and returns a plant that is not in the list, so Find with its id gives null.
UserPlantData PlantsData::CreateAndGivePlant(int type, int plantStage, int addedStage,
                                             std::string_view source)
{
    UserPlantData plant;
    plant.plantType = type;
    plant.currentStage = plantStage;
    plant.addedUiStage = addedStage;
    plant.unlocked = true;
    plant.index = UserPlantData::IndexOutOfGallery;
    plant.plantId = NewPlantId();
    if (!IsGridPlantType(type) || type == kPlantBooster) {
        eng::LogError("merge", "A plant of the kind " + std::to_string(type) + " cannot be given");
        return plant;
    }
    plant.currentStage = CheckedStage(plant);
    m_userPlants.push_back(plant);
    SaveAllPlants(true);
    eng::LogInfo("merge", "flower_acquired " + PlantTypeName(type) + " " + std::to_string(plantStage) + " " +
                              std::string(source));
    return plant;
}

// Boosters have their own way in because they have no stage; -1 is also what CheckedStage keeps
// for them. The suffix becomes part of the id.
UserPlantData PlantsData::CreateAndGiveBoosterPlant(std::string_view idSuffix)
{
    UserPlantData plant;
    plant.plantType = kPlantBooster;
    plant.currentStage = -1;
    plant.index = UserPlantData::IndexOutOfGallery;
    plant.plantId = NewPlantId(idSuffix);
    m_userPlants.push_back(plant);
    SaveAllPlants(true);
    return plant;
}

// Searches the kinds LoadData took from the config; these are empty if the config has no plants
// section, and then each lookup logs an error and gives nullopt.
std::optional<Config::PlantData> PlantsData::GetPlantDataOfType(int type) const
{
    for (const Config::PlantData& kind : m_plantKinds) {
        if (kind.plantType == type) {
            return kind;
        }
    }
    eng::LogError("merge", "Failed to find plant data of type " + std::to_string(type));
    return std::nullopt;
}

void PlantsData::TrySetMaxUnlockedPlantStage(int type, int stage)
{
    const std::string key = MaxStageKey(type);
    // The stored value can only rise. Equality also writes, so stage 0 creates the key on first
    // use.
    if (stage >= Store().GetInt(key, 0)) {
        Store().SetInt(key, stage);
    }
}

int PlantsData::GetMaxUnlockedPlantStage(int type) const
{
    return Store().GetInt(MaxStageKey(type), 0);
}

void PlantsData::SetUserGiftBoxIndex(int index)
{
    m_giftBoxIndex = index;
    Store().SetInt(kGiftBoxKey, index);
}

bool PlantsData::WerePlantsRemovedOnMigration() const
{
    return Store().GetInt(kRemovedOnMigrationKey, 0) != 0;
}

void PlantsData::ResetPlantsRemovedOnMigrationFlag()
{
    Store().SetInt(kRemovedOnMigrationKey, 0);
}

// Replaces the whole list and leaves a flag that WerePlantsRemovedOnMigration reports until it is
// reset. The sister method below replaces the list without raising the flag.
void PlantsData::Migration0OldPlantsRemoved(std::vector<UserPlantData> plants)
{
    m_userPlants = std::move(plants);
    RepairPlants(m_userPlants);
    SaveAllPlants(true);
    Store().SetInt(kRemovedOnMigrationKey, 1);
}

void PlantsData::NewMetaMigrationPlantsUpdated(std::vector<UserPlantData> plants)
{
    m_userPlants = std::move(plants);
    RepairPlants(m_userPlants);
    SaveAllPlants(true);
}

}  // namespace Game::Merge
