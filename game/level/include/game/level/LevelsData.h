#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Data {

// The level list: level names in play order (index = player level), the
// replacement levels used when a level does not load, and the chunk lists a
// generated level is composed of.
struct LevelsData {
    std::vector<std::string> levels;
    std::vector<std::string> fallbackLevels;
    std::vector<std::string> startChunks;
    std::vector<std::string> midChunks;
    std::vector<std::string> endChunks;

    // The name at that index, "" outside the list.
    std::string TryGetLevelName(int levelIndex) const;
    int GetLevelsCount() const { return static_cast<int>(levels.size()); }
    const std::vector<std::string>& GetStartChunksArray() const { return startChunks; }
    const std::vector<std::string>& GetMidChunksArray() const { return midChunks; }
    const std::vector<std::string>& GetEndChunksArray() const { return endChunks; }
};

// The built-in list (the levels and chunks the game ships) and the choice
// between it and the configuration's "levels" record.
class LevelsDataBuilder {
public:
    // The built-in list, without fallback levels.
    static LevelsData BuiltIn();
    // The configuration's record when it has one, else the built-in list.
    // A configured record replaces the built-in list, except that missing or
    // empty chunk lists keep the built-in ones (a generated level needs
    // chunks). Names that break the level-name rule are dropped with a
    // warning (a dropped level entry becomes "", which gives a generated
    // level at that number, so the numbering of the others is kept).
    static LevelsData BuildLevelsData(const Config::LumenoConfig& config);
    // The same from the record's JSON (nullopt: no record).
    static LevelsData BuildFromRecord(const std::optional<nlohmann::json>& record);
};

}  // namespace Game::Data
