#pragma once

#include "game/level/ChunkedLevelDefinition.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Game::Data {
struct LevelsData;
}

namespace Game::LevelModule::LevelBuilding {

// Knuth's subtractive generator (seed constant 161803398, modulus 2^31 - 1,
// a 56-entry table), so a chunk pick is the same on every run and platform.
class SubtractiveRandom {
public:
    explicit SubtractiveRandom(int seed);
    // Uniform in [minInclusive, maxExclusive): min + floor(s * (max - min)).
    int Next(int minInclusive, int maxExclusive);
    // The next value divided by 2^31 - 1, in [0, 1).
    double Sample();

private:
    int InternalSample();
    std::array<std::int32_t, 56> m_seedArray{};
    int m_inext = 0;
    int m_inextp = 21;
};

// Composes a level of three or four chunks from its number. Every chunk of a
// list is used once in each block of (list size) consecutive numbers.
class RandomMapGenerator {
public:
    static constexpr int MaxMidChunksInLevel = 2;

    // Start chunk, one or two mid chunks (the count drawn from seed + 1), end
    // chunk. An empty chunk list gives a definition without that chunk.
    static LevelModule::Data::ChunkedLevelDefinition GenerateMap(const Game::Data::LevelsData& levelsData,
                                                                 int seed);

    // The first 5 entries keep their places; "" for an empty list.
    static std::string PickStartChunk(const std::vector<std::string>& startChunks, int levelNumber);
    static std::string PickEndChunk(const std::vector<std::string>& endChunks, int levelNumber);
    // k = levelNumber * 2 + chunkIndexInLevel picks, with the first 10 entries kept.
    static std::string PickMidChunk(const std::vector<std::string>& midChunks, int levelNumber,
                                    int chunkIndexInLevel);

private:
    static std::string Pick(const std::vector<std::string>& list, long long number, int lockedCount);
};

}  // namespace Game::LevelModule::LevelBuilding
