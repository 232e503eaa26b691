#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {

class LumenoConfig;

// The kind of a decor variant's price; the decor-acquired event sends its name.
enum class CurrencyType : int { reward = 0, soft = 1, hard = 2 };
std::string_view CurrencyTypeName(CurrencyType type);

// How the plants handed out toward a room spot are planned.
struct PlantQueueConfig {
    // Stage of the plants handed out toward the spot (the unit of plant worth).
    int startStage = 1;
    // How many handed-out plants merge into the spot's plant (clamped by the queue).
    int plantsCount = 1;
    // Completed levels between two handed-out plants.
    int levelsToGet = 1;
};

// One place of a room that wants one plant of a kind and stage. A spot is
// known by its (plantType, plantStage) pair.
struct RoomPlantSpotConfig {
    // A value of the greenhouse's plant-kind enumeration.
    std::int32_t plantType = 0;
    // The merge stage wanted, from 1.
    int plantStage = 1;
    // Added to the stage wherever a stage number is shown.
    int addedUiPlantStage = 0;
    // The plant fact shown for this spot; may be empty.
    std::string funFactLocalizationKey;
    PlantQueueConfig queueConfig;
};

// One variant's price: coins, gems, or a rewarded advertisement (no charge).
struct RoomDecorPriceData {
    CurrencyType Currency = CurrencyType::soft;
    int Price = 0;
};

// One decor item of a room and the prices of its variants (by variant number).
struct RoomDecorConfig {
    std::string id;
    // Only enabled decors count toward a room's decor progress.
    bool enabled = true;
    std::vector<RoomDecorPriceData> prices;
};

struct RoomConfig {
    // The room's identity in every stored key and event, and its scene's address.
    std::string roomId;
    std::vector<RoomPlantSpotConfig> plantSpots;
    std::vector<RoomDecorConfig> decors;
};

// The rooms of the game (the configuration section "roomsConfig"): the
// progress rooms in the order they open, then the challenge rooms.
struct RoomsConfig {
    // Highest merge stage a spot may want, and the widest gap between a
    // spot's start stage and its stage (a queue has up to 2^gap entries).
    static constexpr int kMaxStage = 20;
    static constexpr int kMaxStageGap = 10;

    std::vector<RoomConfig> rooms;
    std::vector<RoomConfig> challengeRooms;

    // The first progress room with the id, else the first challenge room
    // with it, else none.
    const RoomConfig* GetRoomById(std::string_view id) const;

    // Whether a room id names a room scene the game has.
    using KnownRoom = std::function<bool(std::string_view roomId)>;
    // The section of the configuration record, parsed; none when absent or
    // not an object (logged). A room whose id is not a known room, or whose
    // id is not 1 to 64 letters, digits and underscores, is left out, and so
    // is a spot outside the stage limits or a decor without a usable id (each
    // logged).
    static std::optional<RoomsConfig> FromConfig(const LumenoConfig& config, const KnownRoom& knownRoom);
    static std::optional<RoomsConfig> FromJson(const nlohmann::json& section, const KnownRoom& knownRoom);
};

// A text fit to be part of a stored key: 1 to 64 letters, digits and underscores.
bool IsSafeId(std::string_view id);

}  // namespace Game::Config
