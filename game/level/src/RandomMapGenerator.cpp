/*
 * Composes a level from chunk names: one start chunk, a number of middle chunks and one end chunk.
 * The seed fixes both the middle count and the picks, so the same seed and lists give the same
 * level again. Pick shuffles a copy of its list with a generator seeded by the round the number
 * falls in, then reads one place of it.
 */
#include "game/level/RandomMapGenerator.h"

#include "game/level/LevelsData.h"

#include "eng/core/Random.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Game::LevelModule::LevelBuilding {

namespace {
constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSeed = 161803398;
}  // namespace

// Fills the table of Knuth's subtractive generator. Slots 1 to 55 are used and slot 0 stays out of
// the sequence. The sign of the seed is lost: 5 and -5 start the same sequence.
SubtractiveRandom::SubtractiveRandom(int seed)
{
    // The smallest int has no positive counterpart, so abs would overflow on it.
    const std::int32_t subtraction =
        seed == std::numeric_limits<std::int32_t>::min() ? kBig : static_cast<std::int32_t>(std::abs(seed));
    std::int32_t mj = kSeed - subtraction;
    m_seedArray[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // As 21 and 55 share no factor, the steps reach each slot from 1 to 54 once: 21, 42, 8 and
        // so on.
        const int ii = (21 * i) % 55;
        m_seedArray[static_cast<std::size_t>(ii)] = mk;
        mk = mj - mk;
        if (mk < 0) {
            mk += kBig;
        }
        mj = m_seedArray[static_cast<std::size_t>(ii)];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            auto& v = m_seedArray[static_cast<std::size_t>(i)];
            v -= m_seedArray[static_cast<std::size_t>(1 + (i + 30) % 55)];
            if (v < 0) {
                v += kBig;
            }
        }
    }
}

int SubtractiveRandom::InternalSample()
{
    if (++m_inext >= 56) {
        m_inext = 1;
    }
    if (++m_inextp >= 56) {
        m_inextp = 1;
    }
    std::int32_t value =
        m_seedArray[static_cast<std::size_t>(m_inext)] - m_seedArray[static_cast<std::size_t>(m_inextp)];
    // Keeps the result below kBig, so that Sample stays below 1 and Next never returns its upper
    // bound.
    if (value == kBig) {
        --value;
    }
    if (value < 0) {
        value += kBig;
    }
    m_seedArray[static_cast<std::size_t>(m_inext)] = value;
    return value;
}

double SubtractiveRandom::Sample()
{
    return InternalSample() * (1.0 / kBig);
}

int SubtractiveRandom::Next(int minInclusive, int maxExclusive)
{
    // Widened first, since the distance between two ints may not fit an int. Next(5, 12) has range
    // 7; a sample of 0.5 gives 3.5, cut to 3, and returns 8.
    const long long range = static_cast<long long>(maxExclusive) - minInclusive;
    if (range <= 0) {
        return minInclusive;
    }
    return static_cast<int>(static_cast<long long>(Sample() * static_cast<double>(range)) + minInclusive);
}

// The quotient picks the shuffle and the remainder the place in it, so a run of numbers goes
// through the whole list before a new round begins. The first lockedCount entries are never moved.
// With 12 entries and 5 locked, 3, 15 and 27 all give entry 3, while 19 reads place 7 of the
// shuffle seeded with 1.
std::string RandomMapGenerator::Pick(const std::vector<std::string>& list, long long number, int lockedCount)
{
    const auto count = static_cast<long long>(list.size());
    if (count == 0) {
        return {};
    }
    if (number < 0) {
        number = -number;
    }
    std::vector<std::string> copy = list;
    SubtractiveRandom random(static_cast<int>(number / count));
    for (long long i = lockedCount; i < count; ++i) {
        const int j = random.Next(static_cast<int>(i), static_cast<int>(count));
        std::swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(j)]);
    }
    return copy[static_cast<std::size_t>(number % count)];
}

std::string RandomMapGenerator::PickStartChunk(const std::vector<std::string>& startChunks, int levelNumber)
{
    return Pick(startChunks, levelNumber, 5);
}

std::string RandomMapGenerator::PickEndChunk(const std::vector<std::string>& endChunks, int levelNumber)
{
    return Pick(endChunks, levelNumber, 5);
}

std::string RandomMapGenerator::PickMidChunk(const std::vector<std::string>& midChunks, int levelNumber,
                                             int chunkIndexInLevel)
{
    // Each level advances by two numbers, so level 7 uses 14 and 15 for its first two middle
    // chunks and level 8 goes on at 16. The product is taken in long long so that it cannot
    // overflow.
    return Pick(midChunks, static_cast<long long>(levelNumber) * 2 + chunkIndexInLevel, 10);
}

LevelModule::Data::ChunkedLevelDefinition RandomMapGenerator::GenerateMap(
    const Game::Data::LevelsData& levelsData, int seed)
{
    // A generator of its own, so that composing a level leaves the shared one alone.
    eng::RandomGenerator countRandom(static_cast<int>(static_cast<unsigned>(seed) + 1U));
    const int midCount = countRandom.Range(1, MaxMidChunksInLevel + 1);
    std::vector<std::string> chunks;
    // An empty chunk list yields an empty name, which is left out, so the level then has fewer
    // chunks.
    auto add = [&chunks](std::string name) {
        if (!name.empty()) {
            chunks.push_back(std::move(name));
        }
    };
    add(PickStartChunk(levelsData.startChunks, seed));
    for (int i = 0; i < midCount; ++i) {
        add(PickMidChunk(levelsData.midChunks, seed, i));
    }
    add(PickEndChunk(levelsData.endChunks, seed));
    return LevelModule::Data::ChunkedLevelDefinition(std::move(chunks));
}

}  // namespace Game::LevelModule::LevelBuilding
