/*
 * Keeps the saved state of one room: its plants, the decor variants bought and the variant chosen
 * for each decor. Plants are read from the settings store once, at construction, then held in
 * plantsInRoom and written back as one JSON text by AddPlantToRoom and SetPlaceIndex. Decor state
 * has no copy in memory; its getters read the store and its setters write it under keys built from
 * room id and decor id. The decor setters also report analytics events, after the store has been
 * written.
 */
#include "game/rooms/RoomData.h"

#include "game/analytics/DecorAcquiredEvent.h"
#include "game/analytics/DecorAllAcquiredEvent.h"
#include "game/analytics/DecorChangedEvent.h"
#include "game/analytics/DecorEachAcquiredEvent.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::Data {

namespace {

eng::SettingsStore& Store()
{
    return eng::SettingsStore::Main();
}

// Room "r1", decor "bench", variant 2 gives "PrDecorBoughtr1-bench-2". Saved purchases are found
// by this exact text, so changing its form would make them unreadable.
std::string BoughtKey(std::string_view roomId, std::string_view decorId, int variant)
{
    return "PrDecorBought" + std::string(roomId) + "-" + std::string(decorId) + "-" + std::to_string(variant);
}

std::string VariantKey(std::string_view roomId, std::string_view decorId)
{
    return "PrDecor" + std::string(roomId) + "-" + std::string(decorId);
}

// The largest stage a saved plant may carry; anything else is unreadable.
constexpr int kMaxSavedStage = 1000;

}  // namespace

RoomData::RoomData(Config::RoomConfig roomConfig, Rooms::AnalyticsSource analytics)
    : config(std::move(roomConfig)), m_analytics(std::move(analytics))
{
    // LoadPlants builds its key from config.roomId, so config must already be filled; the
    // initialiser list takes care of that.
    LoadPlants();
}

std::string RoomData::PlantsKey(std::string_view roomId)
{
    return "PrPlants" + std::string(roomId);
}

// One plant of type 2, stage 3, not yet placed, becomes
// {"plants":[{"PlantType":2,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":-1}]}. The ordered JSON
// type keeps the fields in the order written here. LoadPlants looks for the same names, so both
// must change together.
std::string RoomData::PlantsToJson(const std::vector<RoomPlantData>& plants)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RoomPlantData& plant : plants) {
        nlohmann::ordered_json entry;
        entry["PlantType"] = plant.PlantType;
        entry["PlantStage"] = plant.PlantStage;
        entry["AddedUiStage"] = plant.AddedUiStage;
        entry["PlaceIndex"] = plant.PlaceIndex;
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json holder;
    holder["plants"] = std::move(list);
    return holder.dump();
}

// All or nothing: one bad entry rejects the whole list, and plantsInRoom is replaced only after
// every entry has passed. A room with no saved text simply starts empty.
void RoomData::LoadPlants()
{
    plantsInRoom.clear();
    const std::string key = PlantsKey(config.roomId);
    const std::string text = Store().GetString(key, "");
    if (text.empty()) {
        return;
    }
    // With exceptions turned off, broken text gives a discarded value, which fails the is_object
    // test below instead of throwing.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    std::vector<RoomPlantData> plants;
    bool readable = parsed.is_object() && parsed.contains("plants") && parsed["plants"].is_array();
    for (std::size_t i = 0; readable && i < parsed["plants"].size(); ++i) {
        const nlohmann::json& entry = parsed["plants"][i];
        const auto intOf = [&entry](const char* name, int& out) {
            const auto it = entry.find(name);
            if (it == entry.end() || !it->is_number_integer()) {
                return false;
            }
            const auto value = it->get<std::int64_t>();
            // The range is tested on the 64-bit value, before the cast to int could cut it. The
            // lower limit of -1 lets an unplaced plant through; type and stage get tighter limits
            // below.
            if (value < -1 || value > 1000000) {
                return false;
            }
            out = static_cast<int>(value);
            return true;
        };
        RoomPlantData plant;
        int type = 0;
        // The && chain stops at the first field that fails, and the loop condition then ends the
        // reading. A stage of 0 or 1001 is refused, while 1 and 1000 pass.
        readable = entry.is_object() && intOf("PlantType", type) && type >= 0 &&
                   intOf("PlantStage", plant.PlantStage) && plant.PlantStage >= 1 &&
                   plant.PlantStage <= kMaxSavedStage && intOf("AddedUiStage", plant.AddedUiStage) &&
                   intOf("PlaceIndex", plant.PlaceIndex);
        plant.PlantType = type;
        plants.push_back(plant);
    }
    if (!readable) {
        const std::string aside = "PrPlantsUnread" + config.roomId;
        eng::LogError("rooms", "The saved plants of room \"" + config.roomId +
                                   "\" cannot be read; the text is kept under \"" + aside +
                                   "\" and the room starts empty");
        // The next save writes over the normal key, so the unreadable text is first copied to a
        // key of its own.
        Store().SetString(aside, text);
        return;
    }
    plantsInRoom = std::move(plants);
}

// Compares counts only; whether the plants stand on a spot is the question of IsAllPlantsPlaced.
bool RoomData::IsAllPlantsAdded() const
{
    return plantsInRoom.size() >= config.plantSpots.size();
}

// Every index from 0 to the number of spots minus one needs a plant holding it. With three spots,
// plants at 0, 2 and -1 give false because 1 is free. A room without spots gives true.
bool RoomData::IsAllPlantsPlaced() const
{
    for (int place = 0; place < static_cast<int>(config.plantSpots.size()); ++place) {
        const bool held =
            std::any_of(plantsInRoom.begin(), plantsInRoom.end(),
                        [place](const RoomPlantData& plant) { return plant.PlaceIndex == place; });
        if (!held) {
            return false;
        }
    }
    return true;
}

void RoomData::AddPlantToRoom(RoomPlantData plant)
{
    // A new plant starts without a place, whatever index the caller passed; SetPlaceIndex gives it
    // one later.
    plant.PlaceIndex = -1;
    plantsInRoom.push_back(plant);
    SaveRoomPlants();
}

void RoomData::SetPlaceIndex(std::size_t plantIndex, int placeIndex)
{
    if (plantIndex >= plantsInRoom.size()) {
        eng::LogError("rooms", "Room \"" + config.roomId + "\" has no plant " + std::to_string(plantIndex));
        return;
    }
    // Any negative index is stored as -1, the one value for "not placed" and the lowest that
    // LoadPlants accepts.
    plantsInRoom[plantIndex].PlaceIndex = std::max(placeIndex, -1);
    SaveRoomPlants();
}

void RoomData::SaveRoomPlants() const
{
    Store().SetString(PlantsKey(config.roomId), PlantsToJson(plantsInRoom));
}

// Both type and stage must match, and the first match wins. The pointer leads into
// config.plantSpots, so it lasts only as long as that list is unchanged; null means no spot fits.
const Config::RoomPlantSpotConfig* RoomData::GetSpotsForPlant(const RoomPlantData& plant) const
{
    for (const auto& spot : config.plantSpots) {
        if (spot.plantType == plant.PlantType && spot.plantStage == plant.PlantStage) {
            return &spot;
        }
    }
    return nullptr;
}

const Config::RoomDecorConfig* RoomData::GetDecorConfig(std::string_view decorId) const
{
    for (const auto& decor : config.decors) {
        if (decor.id == decorId) {
            return &decor;
        }
    }
    return nullptr;
}

bool RoomData::IsDecorBought(std::string_view decorId, int variant) const
{
    return Store().GetInt(BoughtKey(config.roomId, decorId, variant), 0) == 1;
}

// Records the purchase, reports it, then checks whether it completed a set. Payment is the
// caller's concern.
void RoomData::SetDecorBought(std::string_view decorId, int variant)
{
    // Must come before the loop below, which reads the purchases back through IsDecorBought and
    // has to count this one.
    Store().SetInt(BoughtKey(config.roomId, decorId, variant), 1);
    const Config::RoomDecorConfig* decor = GetDecorConfig(decorId);
    Config::RoomDecorPriceData price;
    if (decor != nullptr && variant >= 0 && variant < static_cast<int>(decor->prices.size())) {
        price = decor->prices[static_cast<std::size_t>(variant)];
    } else {
        eng::LogError("rooms", "Room \"" + config.roomId + "\" has no price for variant " +
                                   std::to_string(variant) + " of decor \"" + std::string(decorId) + "\"");
    }
    Rooms::Report(m_analytics, Analytics::DecorAcquiredEvent(
                                   config.roomId, std::string(decorId), variant,
                                   std::string(Config::CurrencyTypeName(price.Currency)), price.Price));
    // With two decors of three variants each, the first purchase ends at the decor that has none.
    // Once both have one, the "each" event goes out, and with all six bought the "all" event goes
    // out instead.
    bool everyVariant = true;
    for (const auto& item : config.decors) {
        bool anyBought = false;
        for (int v = 0; v < static_cast<int>(item.prices.size()); ++v) {
            const bool bought = IsDecorBought(item.id, v);
            anyBought = anyBought || bought;
            everyVariant = everyVariant && bought;
        }
        if (!anyBought) {
            return;
        }
    }
    if (everyVariant) {
        Rooms::Report(m_analytics, Analytics::DecorAllAcquiredEvent(config.roomId));
        return;
    }
    const std::string eachKey = "PrDecorEachBought" + config.roomId;
    // The stored flag limits the "each" event to one per room, since later purchases reach this
    // point again.
    if (Store().GetInt(eachKey, 0) <= 0) {
        Store().SetInt(eachKey, 1);
        Rooms::Report(m_analytics, Analytics::DecorEachAcquiredEvent(config.roomId));
    }
}

// Gives -1 when no variant has been stored for the decor.
int RoomData::GetDecorVariant(std::string_view decorId) const
{
    return Store().GetInt(VariantKey(config.roomId, decorId), -1);
}

void RoomData::SetDecorVariant(std::string_view decorId, int variant, bool isFree)
{
    // Read before the write, as the event carries both the old and the new variant.
    const int old = GetDecorVariant(decorId);
    Store().SetInt(VariantKey(config.roomId, decorId), variant);
    Rooms::Report(m_analytics,
                  Analytics::DecorChangedEvent(config.roomId, std::string(decorId), old, variant, isFree));
}

// Counts decors, not variants: an enabled decor with two variants bought still adds one.
int RoomData::GetBoughtDecorCount() const
{
    int count = 0;
    for (const auto& decor : config.decors) {
        if (decor.enabled &&
            (IsDecorBought(decor.id, 0) || IsDecorBought(decor.id, 1) || IsDecorBought(decor.id, 2))) {
            ++count;
        }
    }
    return count;
}

}  // namespace Game::Data
