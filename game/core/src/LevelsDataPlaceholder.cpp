/*
 * Holds the ordered level names from the config's levels section. The list is taken whole or not
 * at all: one entry that is not a string leaves it empty, with a warning.
 */
#include "game/core/LevelsDataPlaceholder.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Data {

LevelsDataPlaceholder::LevelsDataPlaceholder(const Config::ConfigSectionPlaceholder& levelsSection)
{
    // A missing section is no error and leaves the list empty without a warning.
    if (!levelsSection.HasValue()) {
        return;
    }
    const nlohmann::json& section = *levelsSection.value;
    const auto it = section.is_object() ? section.find("levels") : section.end();
    if (it == section.end() || !it->is_array() ||
        !std::all_of(it->begin(), it->end(), [](const nlohmann::json& name) { return name.is_string(); })) {
        eng::LogWarning("config", "game_config.levels has no array of level names; no level list is used");
        return;
    }
    levels = it->get<std::vector<std::string>>();
}

std::string LevelsDataPlaceholder::TryGetLevelName(int levelIndex) const
{
    // With 3 levels, 0 to 2 are valid; -1 and 3 give an empty name.
    if (levelIndex < 0 || levelIndex >= GetLevelsCount()) {
        return {};
    }
    return levels[static_cast<std::size_t>(levelIndex)];
}

}  // namespace Game::Data
