/*
 * Turns a JSON array into skin entries, logging and skipping bad elements so the good ones still
 * load; anything but an array gives an empty list.
 */
#include "game/core/SkinEntries.h"

#include "eng/core/Log.h"

namespace Game::Views {

std::vector<SkinEntry> ReadSkinEntries(const nlohmann::json& entries, std::string_view what,
                                       const char* typeField, const char* keyField)
{
    std::vector<SkinEntry> read;
    if (!entries.is_array()) {
        eng::LogError("views", eng::Str("The ", what, " skins are not an array"));
        return read;
    }
    for (const nlohmann::json& entry : entries) {
        // The object test comes first because value() throws on other types. A missing field
        // becomes null and fails like a wrong type.
        if (!entry.is_object() || !entry.value(typeField, nlohmann::json()).is_number_integer() ||
            !entry.value(keyField, nlohmann::json()).is_string()) {
            eng::LogError("views", eng::Str("A ", what, " skin was skipped: ", entry.dump()));
            continue;
        }
        read.push_back({entry[typeField].get<std::int32_t>(), entry[keyField].get<std::string>()});
    }
    return read;
}

}  // namespace Game::Views
