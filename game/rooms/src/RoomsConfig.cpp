/*
 * Turns the roomsConfig JSON section into room, plant spot and decor records, and finds rooms by
 * id. FromConfig hands a section that is present to FromJson, which reads the two room lists in
 * turn through ReadRooms; that calls ReadSpot and ReadDecor for the nested entries. A bad spot,
 * decor or room is logged and dropped alone, so its neighbours survive. One set of seen ids runs
 * through both lists, so a room id occurs at most once in the result.
 */
#include "game/rooms/RoomsConfig.h"

#include "SectionReader.h"

#include "game/core/LumenoConfig.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Game::Config {

using Game::Rooms::Detail::SectionReader;

std::string_view CurrencyTypeName(CurrencyType type)
{
    switch (type) {
        case CurrencyType::reward:
            return "reward";
        case CurrencyType::soft:
            return "soft";
        case CurrencyType::hard:
            return "hard";
    }
    // Reached only by a value outside the enum, such as a number cast to it; such a value is named
    // as soft.
    return "soft";
}

// Accepts 1 to 64 ASCII letters, digits or underscores: "room_12" passes, "room-12" and an empty
// id do not. The ranges are compared directly, so the locale has no say.
bool IsSafeId(std::string_view id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Searches the normal rooms before the challenge rooms and gives null for an unknown id. The
// pointer leads into this config's own vectors, so it must not outlive the config or a change to
// those lists.
const RoomConfig* RoomsConfig::GetRoomById(std::string_view id) const
{
    for (const auto* list : {&rooms, &challengeRooms}) {
        for (const RoomConfig& room : *list) {
            if (room.roomId == id) {
                return &room;
            }
        }
    }
    return nullptr;
}

namespace {

std::optional<RoomPlantSpotConfig> ReadSpot(const nlohmann::json& json, const std::string& path)
{
    RoomPlantSpotConfig spot;
    SectionReader read(json, path);
    int type = 0;
    read.Int("plantType", type);
    spot.plantType = type;
    read.Int("plantStage", spot.plantStage);
    read.Int("addedUiPlantStage", spot.addedUiPlantStage);
    read.String("funFactLocalizationKey", spot.funFactLocalizationKey);
    const auto queue = json.find("queueConfig");
    // Without a queueConfig object the queue keeps its default values, which still have to pass
    // the range check below.
    if (queue != json.end() && queue->is_object()) {
        SectionReader q(*queue, path + ".queueConfig");
        q.Int("startStage", spot.queueConfig.startStage);
        q.Int("plantsCount", spot.queueConfig.plantsCount);
        q.Int("levelsToGet", spot.queueConfig.levelsToGet);
    }
    // The order matters: both stages are bounded before they are subtracted, so the gap is never
    // negative and cannot overflow. A spot with plantStage 3 and startStage 4 is refused before
    // the gap is looked at.
    if (spot.plantType < 0 || spot.plantStage < 1 || spot.plantStage > RoomsConfig::kMaxStage ||
        spot.queueConfig.startStage < 1 || spot.queueConfig.startStage > spot.plantStage ||
        spot.plantStage - spot.queueConfig.startStage > RoomsConfig::kMaxStageGap) {
        eng::LogError("config",
                      path + ": the spot's plant type or stages are out of range; the spot is left out");
        return std::nullopt;
    }
    return spot;
}

std::optional<RoomDecorConfig> ReadDecor(const nlohmann::json& json, const std::string& path)
{
    RoomDecorConfig decor;
    SectionReader read(json, path);
    read.String("id", decor.id);
    read.Bool("enabled", decor.enabled);
    if (!IsSafeId(decor.id)) {
        eng::LogError("config",
                      path + ": the decor id \"" + decor.id + "\" is not usable; the decor is left out");
        return std::nullopt;
    }
    if (const nlohmann::json* prices = read.ObjectArray("prices")) {
        for (std::size_t i = 0; i < prices->size(); ++i) {
            SectionReader p((*prices)[i], path + ".prices[" + std::to_string(i) + "]");
            // Read as a plain int so that the range can be checked before the cast to the enum;
            // soft is the starting value.
            int currency = static_cast<int>(CurrencyType::soft);
            RoomDecorPriceData price;
            p.Int("Currency", currency);
            p.Int("Price", price.Price);
            if (currency < 0 || currency > static_cast<int>(CurrencyType::hard) || price.Price < 0) {
                p.Fail(
                    "not a known currency or a negative price; the variant costs a rewarded advertisement");
                // The variant is kept rather than dropped, so later variants keep their positions
                // in the list. Currency -1 with Price 50, for example, becomes reward with price
                // 0.
                currency = static_cast<int>(CurrencyType::reward);
                price.Price = 0;
            }
            price.Currency = static_cast<CurrencyType>(currency);
            decor.prices.push_back(price);
        }
    }
    return decor;
}

std::vector<RoomConfig> ReadRooms(SectionReader& section, std::string_view key,
                                  const RoomsConfig::KnownRoom& knownRoom, std::set<std::string>& seen)
{
    std::vector<RoomConfig> out;
    const nlohmann::json* rooms = section.ObjectArray(key);
    if (rooms == nullptr) {
        return out;
    }
    for (std::size_t i = 0; i < rooms->size(); ++i) {
        const std::string path = "roomsConfig." + std::string(key) + "[" + std::to_string(i) + "]";
        const nlohmann::json& json = (*rooms)[i];
        SectionReader read(json, path);
        RoomConfig room;
        read.String("roomId", room.roomId);
        // An empty knownRoom callback accepts nothing, so every room is then left out.
        if (!IsSafeId(room.roomId) || !knownRoom || !knownRoom(room.roomId)) {
            eng::LogError("config", path + ": \"" + room.roomId +
                                        "\" is not a room of this game; the room is left out");
            continue;
        }
        // The id is recorded only after it passed the check above. As the set is shared between
        // the lists, a challenge room that repeats a normal room is dropped too.
        if (!seen.insert(room.roomId).second) {
            eng::LogError("config",
                          path + ": room \"" + room.roomId + "\" is listed twice; the second is left out");
            continue;
        }
        if (const nlohmann::json* spots = read.ObjectArray("plantSpots")) {
            for (std::size_t s = 0; s < spots->size(); ++s) {
                auto spot = ReadSpot((*spots)[s], path + ".plantSpots[" + std::to_string(s) + "]");
                if (!spot) {
                    continue;
                }
                // Compares with the spots kept so far, so the first of a pair wins and a spot
                // already refused blocks nothing. The same plant at stages 2 and 3 makes two valid
                // spots.
                const bool repeated =
                    std::any_of(room.plantSpots.begin(), room.plantSpots.end(), [&](const auto& other) {
                        return other.plantType == spot->plantType && other.plantStage == spot->plantStage;
                    });
                if (repeated) {
                    // A room never takes two plants of one kind and stage, so
                    // a repeated spot could never be filled.
                    eng::LogError("config",
                                  path + ": a second spot for the same plant and stage is left out");
                    continue;
                }
                room.plantSpots.push_back(std::move(*spot));
            }
        }
        if (const nlohmann::json* decors = read.ObjectArray("decors")) {
            for (std::size_t d = 0; d < decors->size(); ++d) {
                if (auto decor = ReadDecor((*decors)[d], path + ".decors[" + std::to_string(d) + "]")) {
                    room.decors.push_back(std::move(*decor));
                }
            }
        }
        // A room stays in the list even when none of its spots or decors were usable.
        out.push_back(std::move(room));
    }
    return out;
}

}  // namespace

std::optional<RoomsConfig> RoomsConfig::FromJson(const nlohmann::json& section, const KnownRoom& knownRoom)
{
    const nlohmann::json* json = &section;
    // A null section means no rooms config and is not logged as an error, unlike a section of the
    // wrong type.
    if (json->is_null()) {
        return std::nullopt;
    }
    if (!json->is_object()) {
        eng::LogError("config", "roomsConfig is not an object; there are no rooms");
        return std::nullopt;
    }
    RoomsConfig config;
    SectionReader read(*json, "roomsConfig");
    std::set<std::string> seen;
    // Must come before the challenge list, since the first list read keeps an id that stands in
    // both.
    config.rooms = ReadRooms(read, "rooms", knownRoom, seen);
    config.challengeRooms = ReadRooms(read, "challengeRooms", knownRoom, seen);
    return config;
}

std::optional<RoomsConfig> RoomsConfig::FromConfig(const LumenoConfig& config, const KnownRoom& knownRoom)
{
    const auto& section = config.roomsConfig;
    return section.HasValue() ? FromJson(*section.value, knownRoom) : std::nullopt;
}

}  // namespace Game::Config
