#include "game/level/LevelsData.h"

#include "game/level/LevelKeys.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Game::Data {

using LevelModule::LevelKeys;

namespace {

constexpr const char* kChannel = "level";

// Reads one array of names. Absent or not an array: nullopt. Entries that
// are not text or break the name rule become "" (levels) or are dropped.
std::optional<std::vector<std::string>> ReadNames(const nlohmann::json& record, const char* field,
                                                  bool keepPositions, bool chunkNames = false)
{
    const auto it = record.find(field);
    if (it == record.end() || !it->is_array()) {
        if (it != record.end() && !it->is_null()) {
            eng::LogWarning(kChannel,
                            std::string("game_config.levels.") + field + " is not an array; ignored");
        }
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const nlohmann::json& entry : *it) {
        const bool isText = entry.is_string();
        const std::string name = isText ? entry.get<std::string>() : std::string();
        const bool valid = chunkNames ? LevelKeys::IsValidAssetName(name) && !name.starts_with("Chunks")
                                      : LevelKeys::IsValidLevelName(name);
        const bool ok = isText && (name.empty() || valid);
        if (!ok) {
            eng::LogWarning(kChannel, std::string("game_config.levels.") + field + ": refused level name \"" +
                                          LevelKeys::ForLog(isText ? name : entry.dump()) + "\"");
        }
        if (ok && (!name.empty() || keepPositions)) {
            names.push_back(name);
        } else if (keepPositions) {
            names.emplace_back();
        }
    }
    return names;
}

std::vector<std::string> Numbered(const std::string& prefix, int from, int to, int skip = -1)
{
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        if (i != skip) {
            names.push_back(prefix + std::to_string(i));
        }
    }
    return names;
}

}  // namespace

std::string LevelsData::TryGetLevelName(int levelIndex) const
{
    if (levelIndex < 0 || levelIndex >= GetLevelsCount()) {
        return {};
    }
    return levels[static_cast<std::size_t>(levelIndex)];
}

LevelsData LevelsDataBuilder::BuiltIn()
{
    // Every name here is an asset of assets/levels or assets/chunks
    // (LevelFilesTest checks it).
    LevelsData data;
    // Positions 1 to 30: the opening curve (tools/levelgen/levels/Level_N.lvl).
    data.levels = Numbered("Level_", 1, 30);
    // Levels 31 to 60: the moving and transforming mechanisms, each alone
    // before they are combined.
    for (const std::string& name : Numbered("Level_", 31, 60)) {
        data.levels.push_back(name);
    }
    // Levels 61 to 65: a second hose, the counter bowl, and the rotators and
    // movers met again together.
    for (const std::string& name : Numbered("Level_", 61, 65)) {
        data.levels.push_back(name);
    }
    // Levels 66 to 70: the jointed-arc pins, the one-time guide slopes and the
    // push-pin honeycombs, each alone and then together.
    for (const std::string& name : Numbered("Level_", 66, 70)) {
        data.levels.push_back(name);
    }
    // Levels 71 to 75: the plus gate, a gate on the move, the plank that
    // breaks and the liquid converters, each alone before they are combined.
    for (const std::string& name : Numbered("Level_", 71, 75)) {
        data.levels.push_back(name);
    }
    // Levels 76 to 98: the order and the choice of pins, and the mechanisms
    // met again in new arrangements; from 84 on, two of them in one level.
    for (const std::string& name : Numbered("Level_", 76, 98)) {
        data.levels.push_back(name);
    }
    // More chunks than the pickers lock (5 start and end, 10 mid), so every
    // block of generated levels shuffles some. Mid chunk 56 is not made.
    data.startChunks = Numbered("Chunk_Top_", 1, 51);
    data.midChunks = Numbered("Chunk_Mid_", 2, 75, 56);
    data.endChunks = Numbered("Chunk_End_", 1, 10);
    data.endChunks.emplace_back("Chunk_End_11_KW");
    return data;
}

LevelsData LevelsDataBuilder::BuildLevelsData(const Config::LumenoConfig& config)
{
    return BuildFromRecord(config.levels.value);
}

LevelsData LevelsDataBuilder::BuildFromRecord(const std::optional<nlohmann::json>& record)
{
    if (!record.has_value() || record->is_null()) {
        return BuiltIn();
    }
    if (!record->is_object()) {
        eng::LogWarning(kChannel, "game_config.levels is not an object; the built-in level list is used");
        return BuiltIn();
    }
    const LevelsData builtIn = BuiltIn();
    LevelsData data;
    data.levels = ReadNames(*record, "levels", true).value_or(std::vector<std::string>{});
    data.fallbackLevels = ReadNames(*record, "fallbackLevels", false).value_or(std::vector<std::string>{});
    auto chunks = [&](const char* field, const std::vector<std::string>& fallback) {
        auto names = ReadNames(*record, field, false, true);
        if (!names || names->empty()) {
            eng::LogWarning(kChannel, std::string("game_config.levels.") + field +
                                          " is missing or empty; the built-in chunks are used");
            return fallback;
        }
        return *names;
    };
    data.startChunks = chunks("startChunks", builtIn.startChunks);
    data.midChunks = chunks("midChunks", builtIn.midChunks);
    data.endChunks = chunks("endChunks", builtIn.endChunks);
    return data;
}

}  // namespace Game::Data
