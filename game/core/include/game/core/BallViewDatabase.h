#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// The ball skins: per ball type the prefab key of its model (whose mesh and
// materials are copied onto balls).
// Read-only once built.
class BallViewDatabase {
public:
    struct BallViewData {
        std::int32_t ballType = 0;
        std::string ballTemplate;
    };

    // From an array of {"ballType", "ballTemplate"}; entries that do not fit are skipped (logged).
    static BallViewDatabase FromJson(const nlohmann::json& entries);

    std::vector<BallViewData> balls;
};

}  // namespace Game::Views
