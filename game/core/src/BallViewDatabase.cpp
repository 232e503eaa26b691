/*
 * Turns a JSON list of ball skins into a database, storing the type and key of each entry that
 * ReadSkinEntries returns.
 */
#include "game/core/BallViewDatabase.h"

#include "game/core/SkinEntries.h"

namespace Game::Views {

BallViewDatabase BallViewDatabase::FromJson(const nlohmann::json& entries)
{
    BallViewDatabase database;
    for (SkinEntry& entry : ReadSkinEntries(entries, "ball", "ballType", "ballTemplate")) {
        database.balls.push_back({entry.type, std::move(entry.key)});
    }
    return database;
}

}  // namespace Game::Views
