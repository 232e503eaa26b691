/*
 * Checks which level a player gets: a designed one from a list, one composed of start, mid and end
 * chunks, or a bonus level. Chunk lists feed the map generator, whose result turns into a
 * colon-separated level name and can be parsed back into chunk names. Further tests cover how
 * names are validated, how a JSON record replaces the built-in lists, and how bonus rules map a
 * player level to a name index. The tests share only the fixture's log switch and the helpers that
 * build the chunk lists.
 */
#include "game/level/BonusLevels.h"
#include "game/level/ChunkedLevelDefinition.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelsData.h"
#include "game/level/RandomMapGenerator.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>

using Game::Data::BonusLevelRules;
using Game::Data::LevelsData;
using Game::Data::LevelsDataBuilder;
using Game::LevelModule::LevelKeys;
using Game::LevelModule::Data::ChunkedLevelDefinition;
using Game::LevelModule::LevelBuilding::RandomMapGenerator;
using Game::LevelModule::LevelBuilding::SubtractiveRandom;

namespace {

// Both ends of the range are included. The default skip of -1 leaves nothing out, since the ranges
// used here start at 1 or 2.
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

// The chunk lists of the full-size game: 51 start, 73 mid, 11 end chunks.
LevelsData FullSizeLists()
{
    LevelsData data;
    // One name repeated 98 times gives the list its length; the tests using this data compare its
    // chunk lists or hand it to the generator.
    data.levels = std::vector<std::string>(98, "Level_1");
    data.startChunks = Numbered("Chunk_Top_", 1, 51);
    // 2 to 75 is 74 numbers, and leaving out 56 gives the 73 mid chunks.
    data.midChunks = Numbered("Chunk_Mid_", 2, 75, 56);
    data.endChunks = Numbered("Chunk_End_", 1, 10);
    data.endChunks.push_back("Chunk_End_11_KW");
    return data;
}

class LevelListTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    // The switch is set through a static call, so without this it would stay off for tests that
    // run later in the same process.
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
};

}  // namespace

TEST_F(LevelListTest, SubtractiveGeneratorMatchesThePublishedSequence)
{
    // The published generator seeded with 0 starts with these draws of [0, 2^31 - 1).
    SubtractiveRandom random(0);
    // The upper bound is exclusive. Each draw advances the generator, so the three checks below
    // depend on their order.
    const int max = 2147483647;
    EXPECT_EQ(random.Next(0, max), 1559595546);
    EXPECT_EQ(random.Next(0, max), 1755192844);
    EXPECT_EQ(random.Next(0, max), 1649316166);
}

TEST_F(LevelListTest, GeneratedLevelsAreDeterministicAndUseEveryChunkOncePerBlock)
{
    const LevelsData data = FullSizeLists();
    const std::string first = RandomMapGenerator::GenerateMap(data, 98).ConstructLevelName();
    // A second call with the same data and number must give the same name, so a generated level
    // stays the same when it is played again.
    EXPECT_EQ(RandomMapGenerator::GenerateMap(data, 98).ConstructLevelName(), first);

    const auto chunks = ChunkedLevelDefinition::CreateFromLevelName(first).GetChunkNames();
    ASSERT_GE(chunks.size(), 3U);
    ASSERT_LE(chunks.size(), 4U);
    EXPECT_TRUE(chunks.front().starts_with("Chunk_Top_"));
    EXPECT_TRUE(chunks.back().starts_with("Chunk_End_"));
    // Writing i + 1 < size avoids an unsigned subtraction. With three or four chunks in all, this
    // visits one or two mids.
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        EXPECT_TRUE(chunks[i].starts_with("Chunk_Mid_"));
    }

    // Block 0 covers n from 0 to 50, block 1 from 51 to 101 and block 7 from 357 to 407, so later
    // passes through the list are checked too.
    for (const int block : {0, 1, 7}) {
        std::set<std::string> used;
        for (int k = 0; k < 51; ++k) {
            const int n = block * 51 + k;
            const std::string pick = RandomMapGenerator::PickStartChunk(data.startChunks, n);
            // Each block opens with the first five chunks in list order: n = 51 gives Chunk_Top_1
            // again and n = 55 gives Chunk_Top_5.
            if (k < 5) {
                EXPECT_EQ(pick, data.startChunks[static_cast<std::size_t>(k)]) << n;
            }
            used.insert(pick);
        }
        // 51 picks with 51 different names means no chunk came up twice within the block.
        EXPECT_EQ(used.size(), 51U) << "block " << block;
    }
    std::set<std::string> mids;
    for (int k = 0; k < 73; ++k) {  // one block of mid picks k = 2n + index
        // Starts at 73 * 4 = 292, a block boundary: k = 0 asks for n = 146, index 0, k = 1 for n =
        // 146, index 1, and k = 72 for n = 182, index 0.
        mids.insert(RandomMapGenerator::PickMidChunk(data.midChunks, (73 * 4 + k) / 2, k % 2));
    }
    EXPECT_EQ(mids.size(), 73U);
}

TEST_F(LevelListTest, ChunkedNamesRoundTripAndBadNamesAreRefused)
{
    const std::string name = "Chunks:Chunk_Top_7:Chunk_Mid_30:Chunk_End_2";
    const auto definition = ChunkedLevelDefinition::CreateFromLevelName(name);
    EXPECT_EQ(definition.GetChunkNames(),
              (std::vector<std::string>{"Chunk_Top_7", "Chunk_Mid_30", "Chunk_End_2"}));
    EXPECT_EQ(definition.ConstructLevelName(), name);
    EXPECT_THROW(ChunkedLevelDefinition::CreateFromLevelName("Level_4"), std::invalid_argument);

    struct Case {
        std::string name;
        bool valid;
    };
    // Covers path parts, whitespace, empty names and empty chunk parts. Eight chunks are the most
    // a name may hold, so a to h passes and a ninth is refused, as is a name one byte over the
    // length limit.
    const std::vector<Case> cases = {
        {"Level_42v3", true},
        {"Raplacement_1_10_1v2", true},
        {name, true},
        {"../secret", false},
        {"levels/Level_4", false},
        {"a\\b", false},
        {"x..y", false},
        {"Level 4", false},
        {"Level\n4", false},
        {"", false},
        {"Chunks", false},
        {"Chunks:", false},
        {"Chunks:a::b", false},
        {"Chunks:../x", false},
        {"Chunks:a:b:c:d:e:f:g:h", true},
        {"Chunks:a:b:c:d:e:f:g:h:i", false},
        {std::string(LevelKeys::kMaxNameBytes + 1, 'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelKeys::IsValidLevelName(c.name), c.valid) << LevelKeys::ForLog(c.name);
    }
}

TEST_F(LevelListTest, ConfiguredListReplacesTheBuiltInOneButKeepsItsChunksWhenMissing)
{
    const LevelsData builtIn = LevelsDataBuilder::BuiltIn();
    EXPECT_TRUE(builtIn.fallbackLevels.empty());
    EXPECT_EQ(LevelsDataBuilder::BuildFromRecord(std::nullopt).levels, builtIn.levels);

    const auto full = LevelsDataBuilder::BuildFromRecord(nlohmann::json::parse(R"({
        "levels": ["Level_A", "../etc/passwd", "Level_C"], "fallbackLevels": ["Level_F"],
        "startChunks": ["Top_X"], "midChunks": ["Mid_X"], "endChunks": ["End_X", "Chunks:End_Y"]})"));
    EXPECT_EQ(full.levels, (std::vector<std::string>{"Level_A", "", "Level_C"}));
    EXPECT_EQ(full.TryGetLevelName(1), "");  // the refused name becomes a generated level, numbering kept
    EXPECT_EQ(full.fallbackLevels, (std::vector<std::string>{"Level_F"}));
    EXPECT_EQ(full.startChunks, (std::vector<std::string>{"Top_X"}));
    // A refused chunk name is dropped, while a refused level name leaves an empty entry in its
    // place.
    EXPECT_EQ(full.endChunks, (std::vector<std::string>{"End_X"}));

    // Without chunk lists a generated level would divide by an empty list.
    const auto levelsOnly =
        LevelsDataBuilder::BuildFromRecord(nlohmann::json::parse(R"({"levels": ["Level_A"]})"));
    EXPECT_EQ(levelsOnly.levels, (std::vector<std::string>{"Level_A"}));
    EXPECT_EQ(levelsOnly.startChunks, builtIn.startChunks);
    EXPECT_EQ(levelsOnly.midChunks, builtIn.midChunks);
    EXPECT_FALSE(RandomMapGenerator::GenerateMap(levelsOnly, 5).GetChunkNames().empty());
}

TEST_F(LevelListTest, BonusLevelNumbersAndNames)
{
    BonusLevelRules rules;
    rules.first = {2, 4};
    rules.interval = 5;
    std::vector<int> bonusAt;
    for (int u = 0; u < 30; ++u) {
        // u counts from 0, so the level number recorded is u + 1.
        if (rules.NeedLoadBonusLevel(u)) {
            bonusAt.push_back(u + 1);
        }
    }
    // After the listed 2 and 4, the interval counts on from the last listed number: 4 + 5 = 9,
    // then 14, up to 29.
    EXPECT_EQ(bonusAt, (std::vector<int>{2, 4, 9, 14, 19, 24, 29}));

    // a = player level + 1 -> name index, with six names.
    const std::vector<std::pair<int, int>> names = {{2, 0},  {4, 1},  {9, 2},  {14, 3}, {19, 4}, {24, 5},
                                                    {29, 5}, {34, 0}, {39, 1}, {44, 2}, {64, 0}};
    // The first six bonus levels take names 0 to 5 in order. Level 29, the seventh, gets name 5
    // again, then the cycle restarts: 34 gives 0, 39 gives 1, and 64, six steps after 34, gives 0.
    for (const auto& [a, index] : names) {
        EXPECT_EQ(rules.BonusIndexForUserLevel(a - 1, 6), index) << a;
    }
    // With no names to choose from the index is -1, so callers must check it before indexing.
    EXPECT_EQ(rules.BonusIndexForUserLevel(1, 0), -1);

    // Interval 0: none past the list; -1: every level past it; neither divides by zero.
    rules.interval = 0;
    // u = 3 is level 4, which is in the first list and so stays a bonus level whatever the
    // interval.
    EXPECT_TRUE(rules.NeedLoadBonusLevel(3));
    for (int u = 4; u < 40; ++u) {
        EXPECT_FALSE(rules.NeedLoadBonusLevel(u));
        EXPECT_GE(rules.BonusIndexForUserLevel(u, 6), 0);
    }
    rules.interval = -1;
    for (int u = 4; u < 40; ++u) {
        EXPECT_TRUE(rules.NeedLoadBonusLevel(u));
        const int index = rules.BonusIndexForUserLevel(u, 6);
        EXPECT_TRUE(index >= 0 && index < 6);
    }
    // A first list with no number: the interval alone decides.
    rules.first = {};
    rules.interval = 3;
    // Counting starts from 0 here, so level 3 (u = 2) is a bonus level and level 4 is not.
    EXPECT_TRUE(rules.NeedLoadBonusLevel(2));
    EXPECT_FALSE(rules.NeedLoadBonusLevel(3));
}

TEST_F(LevelListTest, BuiltInChunkListsNameEveryChunkInOrder)
{
    // Start 1 to 51; mid 2 to 75 without 56; end 1 to 10 and then the last
    // end chunk, whose name does not follow the numbering.
    const LevelsData builtIn = LevelsDataBuilder::BuiltIn();
    const LevelsData expected = FullSizeLists();
    EXPECT_EQ(builtIn.startChunks, expected.startChunks);
    EXPECT_EQ(builtIn.midChunks, expected.midChunks);
    EXPECT_EQ(builtIn.endChunks, expected.endChunks);
    // 51 + 73 + 11 = 135.
    EXPECT_EQ(builtIn.startChunks.size() + builtIn.midChunks.size() + builtIn.endChunks.size(), 135U);
}

TEST_F(LevelListTest, TheBuiltInListHoldsNinetyEightDistinctLevels)
{
    // Past the 98th level the game composes levels from chunks, so a
    // shorter list (or a name listed twice) would hand out a generated
    // level or a repeat where a designed one belongs.
    const std::vector<std::string> levels = LevelsDataBuilder::BuiltIn().levels;
    EXPECT_EQ(levels.size(), 98U);
    // A set drops repeats, so a name listed twice shows up here even when the count is still 98.
    EXPECT_EQ(std::set<std::string>(levels.begin(), levels.end()).size(), levels.size());
}
