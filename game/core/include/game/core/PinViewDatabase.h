#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// The pin skins: per pin type the prefab key of its model.
// Read-only once built.
class PinViewDatabase {
public:
    struct PinViewData {
        std::int32_t pinType = 0;
        std::string pinTemplate;
    };

    // From an array of {"pinType", "pinTemplate"}; entries that do not fit are skipped (logged).
    static PinViewDatabase FromJson(const nlohmann::json& entries);

    std::vector<PinViewData> pins;
};

}  // namespace Game::Views
