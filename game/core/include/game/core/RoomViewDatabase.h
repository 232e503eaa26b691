#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// The rooms' pictures: per room id the sprite key of its preview.
// Read-only once built.
class RoomViewDatabase {
public:
    struct RoomViewData {
        std::string roomId;
        std::string roomPreview;
    };

    // From an array of {"roomId", "roomPreview"}; entries that do not fit are skipped (logged).
    static RoomViewDatabase FromJson(const nlohmann::json& entries);

    std::vector<RoomViewData> rooms;
};

}  // namespace Game::Views
