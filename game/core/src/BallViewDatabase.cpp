#include "game/core/BallViewDatabase.h"

#include "eng/core/Log.h"

namespace Game::Views {

BallViewDatabase BallViewDatabase::FromJson(const nlohmann::json& entries)
{
    BallViewDatabase database;
    if (!entries.is_array()) {
        eng::LogError("views", "The ball skins are not an array");
        return database;
    }
    for (const nlohmann::json& entry : entries) {
        if (!entry.is_object() || !entry.value("ballType", nlohmann::json()).is_number_integer() ||
            !entry.value("ballTemplate", nlohmann::json()).is_string()) {
            eng::LogError("views", eng::Str("A ball skin was skipped: ", entry.dump()));
            continue;
        }
        database.balls.push_back(
            {entry["ballType"].get<std::int32_t>(), entry["ballTemplate"].get<std::string>()});
    }
    return database;
}

}  // namespace Game::Views
