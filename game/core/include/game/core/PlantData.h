#pragma once

#include <cstdint>
#include <vector>

namespace Game::Config {

// The greenhouse price table of one plant kind.
struct PlantData {
    // A value of the greenhouse's plant-kind enumeration, kept as its number.
    std::int32_t plantType = 0;
    std::int32_t stagesCount = 0;
    std::int32_t firstPrice = 0;
    float costLevelFactor = 0.0f;
    std::vector<float> costNumberFactor;
    std::vector<std::int32_t> hardCurrencyCost;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("plantType", plantType);
        visitor("stagesCount", stagesCount);
        visitor("firstPrice", firstPrice);
        visitor("costLevelFactor", costLevelFactor);
        visitor("costNumberFactor", costNumberFactor);
        visitor("hardCurrencyCost", hardCurrencyCost);
    }
};

}  // namespace Game::Config
