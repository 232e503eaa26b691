#include "game/core/PinViewDatabase.h"

#include "eng/core/Log.h"

namespace Game::Views {

PinViewDatabase PinViewDatabase::FromJson(const nlohmann::json& entries)
{
    PinViewDatabase database;
    if (!entries.is_array()) {
        eng::LogError("views", "The pin skins are not an array");
        return database;
    }
    for (const nlohmann::json& entry : entries) {
        if (!entry.is_object() || !entry.value("pinType", nlohmann::json()).is_number_integer() ||
            !entry.value("pinTemplate", nlohmann::json()).is_string()) {
            eng::LogError("views", eng::Str("A pin skin was skipped: ", entry.dump()));
            continue;
        }
        database.pins.push_back(
            {entry["pinType"].get<std::int32_t>(), entry["pinTemplate"].get<std::string>()});
    }
    return database;
}

}  // namespace Game::Views
