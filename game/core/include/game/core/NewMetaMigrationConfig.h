#pragma once

#include <cstdint>
#include <vector>

namespace Game::Config {

// The compensation paid when an old greenhouse save moves its plants into
// rooms. Entry i of the two ...PlantTypesCount arrays is paid for i distinct
// plant kinds, entry i of the two ...PlantMaxLevelCount arrays for i plants
// grown past stage 15; a count beyond the last entry uses the last entry and
// an empty array pays nothing. Empty unless the configuration record fills it.
struct NewMetaMigrationConfig {
    std::vector<std::int32_t> softForPlantTypesCount;
    std::vector<std::int32_t> hardForPlantTypesCount;
    std::vector<std::int32_t> softForPlantMaxLevelCount;
    std::vector<std::int32_t> hardForPlantMaxLevelCount;

    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        visitor("softForPlantTypesCount", softForPlantTypesCount);
        visitor("hardForPlantTypesCount", hardForPlantTypesCount);
        visitor("softForPlantMaxLevelCount", softForPlantMaxLevelCount);
        visitor("hardForPlantMaxLevelCount", hardForPlantMaxLevelCount);
    }
};

}  // namespace Game::Config
