/*
 * Builds the pin database from JSON through the shared skin-entry reader, keeping the order in
 * which the entries come back.
 */
#include "game/core/PinViewDatabase.h"

#include "game/core/SkinEntries.h"

namespace Game::Views {

PinViewDatabase PinViewDatabase::FromJson(const nlohmann::json& entries)
{
    PinViewDatabase database;
    for (SkinEntry& entry : ReadSkinEntries(entries, "pin", "pinType", "pinTemplate")) {
        database.pins.push_back({entry.type, std::move(entry.key)});
    }
    return database;
}

}  // namespace Game::Views
