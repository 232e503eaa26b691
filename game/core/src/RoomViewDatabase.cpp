/*
 * Builds a list of rooms, each an id and a preview name, from a JSON array. Input that is not an
 * array gives an empty list with an error.
 */
#include "game/core/RoomViewDatabase.h"

#include "eng/core/Log.h"

namespace Game::Views {

RoomViewDatabase RoomViewDatabase::FromJson(const nlohmann::json& entries)
{
    RoomViewDatabase database;
    if (!entries.is_array()) {
        eng::LogError("views", "The room views are not an array");
        return database;
    }
    for (const nlohmann::json& entry : entries) {
        // is_object guards the value() calls, which throw on other types. One bad entry is logged
        // and skipped; the others keep their order.
        if (!entry.is_object() || !entry.value("roomId", nlohmann::json()).is_string() ||
            !entry.value("roomPreview", nlohmann::json()).is_string()) {
            eng::LogError("views", eng::Str("A room view was skipped: ", entry.dump()));
            continue;
        }
        database.rooms.push_back(
            {entry["roomId"].get<std::string>(), entry["roomPreview"].get<std::string>()});
    }
    return database;
}

}  // namespace Game::Views
