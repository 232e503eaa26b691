/*
 * Reads ball effects from a JSON array in order, keeping duplicates; bad entries are logged and
 * skipped, and a non-array gives an empty database.
 */
#include "game/core/BallEffectDatabase.h"

#include "eng/core/Log.h"

namespace Game::Views {

BallEffectDatabase BallEffectDatabase::FromJson(const nlohmann::json& entries)
{
    BallEffectDatabase database;
    if (!entries.is_array()) {
        eng::LogError("views", "The ball effects are not an array");
        return database;
    }
    for (const nlohmann::json& entry : entries) {
        // The object test comes first because value() throws on other types; a missing key yields
        // null, which fails is_string().
        if (!entry.is_object() || !entry.value("effectName", nlohmann::json()).is_string() ||
            !entry.value("effectTemplate", nlohmann::json()).is_string()) {
            eng::LogError("views", eng::Str("A ball effect was skipped: ", entry.dump()));
            continue;
        }
        database.ballEffects.push_back(
            {entry["effectName"].get<std::string>(), entry["effectTemplate"].get<std::string>()});
    }
    return database;
}

}  // namespace Game::Views
