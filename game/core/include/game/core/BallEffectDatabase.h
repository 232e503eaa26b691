#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// The ball effects: per effect name the prefab key of its particles.
// Read-only once built.
class BallEffectDatabase {
public:
    struct BallEffectViewData {
        std::string effectName;
        std::string effectTemplate;
    };

    // From an array of {"effectName", "effectTemplate"}; entries that do not fit are skipped (logged).
    static BallEffectDatabase FromJson(const nlohmann::json& entries);

    std::vector<BallEffectViewData> ballEffects;
};

}  // namespace Game::Views
