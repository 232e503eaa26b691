/*
 * Turns the rooms section of the configuration into checked lists of rooms and plant spots, and
 * gives access to the rooms record of the data module. The default constructor passes two arrays
 * of the section through ReadRooms, which reads numbers with IntOf and drops what IsValidRoomId or
 * IsValidSpot refuses. Bad entries are skipped one at a time, so one broken spot or room doesn't
 * cost the others. The two free functions at the end look up the same record through different
 * interfaces.
 */
#include "game/merge/GreenhouseRooms.h"

#include "game/merge/PlantQueue.h"
#include "game/merge/PlantTypes.h"
#include "game/merge/RoomSceneTutor.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Game::Merge {

namespace {

// Text, fractions and missing keys give the fallback. The clamp comes before the narrowing cast,
// so a huge number can't wrap into a plausible one: a levelsToGet of 4294967297 becomes 1000000,
// which IsValidSpot refuses, rather than 1.
int IntOf(const nlohmann::json& object, const char* key, int fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return fallback;
    }
    return static_cast<int>(std::clamp<long long>(it->get<long long>(), -1'000'000, 1'000'000));
}

std::vector<GreenhouseRoom> ReadRooms(const nlohmann::json& section, const char* key)
{
    std::vector<GreenhouseRoom> rooms;
    const auto list = section.find(key);
    if (list == section.end() || !list->is_array()) {
        return rooms;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            continue;
        }
        GreenhouseRoom room;
        if (const auto id = entry.find("roomId"); id != entry.end() && id->is_string()) {
            room.roomId = id->get<std::string>();
        }
        // A bad id drops the whole entry before its spots are read. A missing or non-text id stays
        // at the room's initial value and goes through the same check.
        if (!ConfigGreenhouseRooms::IsValidRoomId(room.roomId)) {
            eng::LogWarning("merge", "A configured room with an unusable id was left out");
            continue;
        }
        if (const auto spots = entry.find("plantSpots"); spots != entry.end() && spots->is_array()) {
            for (const nlohmann::json& s : *spots) {
                if (!s.is_object()) {
                    continue;
                }
                RoomPlantSpotConfig spot;
                // The fallbacks -1 here, and those of the queue below, lie outside the ranges of
                // IsValidSpot, so leaving out one of these keys rejects the spot. Only
                // addedUiPlantStage has a fallback that counts as usable, and it isn't range
                // checked.
                spot.plantType = IntOf(s, "plantType", -1);
                spot.plantStage = IntOf(s, "plantStage", -1);
                spot.addedUiPlantStage = IntOf(s, "addedUiPlantStage", 0);
                if (const auto fact = s.find("funFactLocalizationKey");
                    fact != s.end() && fact->is_string()) {
                    spot.funFactLocalizationKey = fact->get<std::string>();
                }
                const nlohmann::json queue = s.value("queueConfig", nlohmann::json::object());
                if (queue.is_object()) {
                    spot.queueConfig.startStage = IntOf(queue, "startStage", -1);
                    spot.queueConfig.plantsCount = IntOf(queue, "plantsCount", 0);
                    spot.queueConfig.levelsToGet = IntOf(queue, "levelsToGet", 0);
                }
                if (!ConfigGreenhouseRooms::IsValidSpot(spot)) {
                    eng::LogWarning("merge", "A plant spot of the room " + room.roomId +
                                                 " is out of range and was left out");
                    continue;
                }
                room.spots.push_back(std::move(spot));
            }
        }
        // A room whose spots were all refused is still kept, so readers of the list must expect an
        // empty spots vector.
        rooms.push_back(std::move(room));
    }
    return rooms;
}

}  // namespace

bool ConfigGreenhouseRooms::IsValidRoomId(const std::string& id)
{
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The queue must start at or below the wanted stage and not too far under it: for plantStage 5 and
// startStage 2 the spread is 3, which must not exceed kMaxSpread.
bool ConfigGreenhouseRooms::IsValidSpot(const RoomPlantSpotConfig& spot)
{
    const PlantQueueConfig& q = spot.queueConfig;
    return spot.plantType >= 0 && spot.plantType < kFlowerKindCount && spot.plantStage >= 1 &&
           spot.plantStage <= kMaxPlantStage && q.startStage >= 1 && q.startStage <= spot.plantStage &&
           spot.plantStage - q.startStage <= PlantQueue::kMaxSpread && q.plantsCount >= 1 &&
           q.plantsCount <= PlantQueue::kMaxEntries && q.levelsToGet >= 1 && q.levelsToGet <= 1000;
}

ConfigGreenhouseRooms::ConfigGreenhouseRooms()
{
    const auto& section = Config::LumenoConfig::Current().roomsConfig;
    if (!section.HasValue() || !section.value->is_object()) {
        return;
    }
    m_progress = ReadRooms(*section.value, "rooms");
    m_challenge = ReadRooms(*section.value, "challengeRooms");
}

// Takes the lists as given; the checks of ReadRooms are not applied here.
ConfigGreenhouseRooms::ConfigGreenhouseRooms(std::vector<GreenhouseRoom> progress,
                                             std::vector<GreenhouseRoom> challenge)
    : m_progress(std::move(progress)), m_challenge(std::move(challenge))
{
}

std::string ConfigGreenhouseRooms::CurrentRoomId() const
{
    return m_progress.empty() ? std::string() : m_progress.front().roomId;
}

IGreenhouseRooms* RoomsRecord()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<IGreenhouseRooms>(Data::DataModule::Record::RoomsData) : nullptr;
}

IRoomSceneTutor* RoomSceneTutor()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<IRoomSceneTutor>(Data::DataModule::Record::RoomsData) : nullptr;
}

}  // namespace Game::Merge
