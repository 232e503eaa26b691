/*
 * Turns a JSON array into a list of plant records and answers lookups on it. FromJson validates
 * entry by entry, logs and skips a bad one, and keeps the rest, so one broken entry does not lose
 * the database. GetPlantIcon builds on GetPlantData and maps a level to a stage picture. Both
 * lookups return pointers into the database's own storage, or null, so the caller must not keep
 * them past the database.
 */
#include "game/core/PlantViewDatabase.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace Game::Views {

namespace {

constexpr std::string_view kChannel = "views";

}  // namespace

PlantViewDatabase PlantViewDatabase::FromJson(const nlohmann::json& plants)
{
    PlantViewDatabase database;
    if (!plants.is_array()) {
        eng::LogError(kChannel, "The plant views are not an array");
        return database;
    }
    for (const nlohmann::json& entry : plants) {
        // The object test must come first, because value() throws on anything else. A missing
        // field falls back to a null json, which fails the type test like a wrong type does.
        const bool fits = entry.is_object() && entry.contains("plantType") &&
                          entry["plantType"].is_number_integer() &&
                          entry.value("plantTranslationKey", nlohmann::json()).is_string() &&
                          entry.value("plantStageSprites", nlohmann::json()).is_array();
        if (!fits) {
            eng::LogError(kChannel, eng::Str("A plant view was skipped: ", entry.dump()));
            continue;
        }
        PlantViewData data;
        data.plantType = entry["plantType"].get<std::int32_t>();
        data.plantTranslationKey = entry["plantTranslationKey"].get<std::string>();
        for (const nlohmann::json& sprite : entry["plantStageSprites"]) {
            // A non-string stage becomes an empty string instead of being dropped, so later stages
            // keep their index.
            data.plantStageSprites.push_back(sprite.is_string() ? sprite.get<std::string>() : std::string());
        }
        database.plants.push_back(std::move(data));
    }
    return database;
}

const PlantViewData* PlantViewDatabase::GetPlantData(std::int32_t plantType) const
{
    // The first match wins if two entries share a plantType.
    auto it = std::find_if(plants.begin(), plants.end(),
                           [plantType](const PlantViewData& data) { return data.plantType == plantType; });
    return it == plants.end() ? nullptr : &*it;
}

const std::string* PlantViewDatabase::GetPlantIcon(std::int32_t plantType, int level) const
{
    const PlantViewData* data = GetPlantData(plantType);
    if (data == nullptr) {
        return nullptr;
    }
    if (data->plantStageSprites.empty()) {
        eng::LogError(kChannel, eng::Str("Plant kind ", plantType, " has no stage pictures"));
        return nullptr;
    }
    const int last = static_cast<int>(data->plantStageSprites.size()) - 1;
    // Levels count from 1 and stop at the last picture: with 3 pictures, levels 0 and 1 give index
    // 0, level 2 gives 1, level 5 gives min(4, 2) = 2.
    const int index = level <= 1 ? 0 : std::min(level - 1, last);
    return &data->plantStageSprites[static_cast<std::size_t>(index)];
}

}  // namespace Game::Views
