#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Views {

// How one plant kind looks: its name's localization key and one picture
// (a sprite key) per growth stage, in stage order.
struct PlantViewData {
    std::string plantTranslationKey;
    // A value of the greenhouse's plant-kind enumeration.
    std::int32_t plantType = 0;
    std::vector<std::string> plantStageSprites;
};

}  // namespace Game::Views
