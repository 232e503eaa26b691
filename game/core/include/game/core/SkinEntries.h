#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Views {

// One skin of a view database: a type number and the prefab key of its model.
struct SkinEntry {
    std::int32_t type = 0;
    std::string key;
};

// Reads an array of objects that each carry an integer `typeField` and a
// string `keyField`. Entries that do not fit are skipped, each with a log
// line "A <what> skin was skipped: <entry>"; anything but an array gives
// none, logged "The <what> skins are not an array".
std::vector<SkinEntry> ReadSkinEntries(const nlohmann::json& entries, std::string_view what,
                                       const char* typeField, const char* keyField);

}  // namespace Game::Views
