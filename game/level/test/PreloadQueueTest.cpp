/*
 * Runs the background level loader against a small set of test assets and checks which levels end
 * up in its queue. Make builds and initialises the loader with callbacks into the fixture, and a
 * test then asks for levels and drains pending work until the queue has settled. The loader reads
 * the player's level number through a callback, so tests set userLevel before the call that should
 * see it. Queue contents, fallback reports, log lines and the catalogue's loaded count serve as
 * the evidence.
 */
#include "LevelTestAssets.h"

#include "game/level/BackgroundLoaderModule.h"
#include "game/level/LevelKeys.h"

#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

using Game::BackgroundLoader::BackgroundLoaderModule;
using Game::LevelModule::Data::FallbackLevelType;
using Game::LevelModule::Data::LevelType;
using Game::LevelModule::Data::LoadedLevelInfo;

namespace {

class PreloadQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The message arrives as a view, so it is copied into a string before it is kept.
        // Subscribers still receive lines while stderr output is off.
        logId = eng::Log::Subscribe(
            [this](eng::LogKind, std::string_view, std::string_view message) { log.emplace_back(message); });
        for (const char* name :
             {"L0", "L1", "L2", "L3", "L4", "L5", "B0", "B1", "F0", "F1", "C0", "Top", "Mid", "End"}) {
            assets.AddLevel(name);
        }
        // The label is what lets this level stand in when a list has no fallback levels of its
        // own.
        assets.AddLevel("H0", {"levelLabel"});
        // The JSON itself is well formed; it is the component type, which the empty registry does
        // not know, that makes the reader refuse it.
        assets.Add("Broken",
                   R"({"version": 1, "root": {"name": "Broken", "components": [{"type": "Nope"}]}})");
        assets.AddMissing("Gone");
        // The catalogue is opened last, once all the assets have been added.
        ASSERT_TRUE(assets.Open(catalogue));
    }
    void TearDown() override
    {
        // A test may have reset the module already. Otherwise it is shut down here, while the log,
        // the fallback list and the catalogue it uses still exist.
        if (module) {
            module->ModuleDestroy();
        }
        // The log callback captures this fixture and would outlive it if it stayed subscribed.
        eng::Log::Unsubscribe(logId);
        eng::Log::SetStderrEnabled(true);
    }

    BackgroundLoaderModule& Make(std::vector<std::string> levels,
                                 std::vector<std::string> fallbackLevels = {})
    {
        BackgroundLoaderModule::Sources sources;
        // Reads the field at the time of the call, so changing userLevel later is enough to move
        // the player on.
        sources.userLevel = [this] { return userLevel; };
        // Stays at -1 even after a bonus level has been played, so the queue must come out right
        // without help from this source.
        sources.lastPlayedBonusLevel = [] { return -1; };
        sources.bonusLevelName = [](int level) { return level == 1 ? "B0" : "B1"; };
        sources.riddleLevelName = [](int) { return std::string("C0"); };
        sources.assets.catalogue = &catalogue;
        sources.assets.world = &world;
        sources.assets.registry = &registry;
        sources.assets.onFallbackLevel = [this](const std::string& replaced, const std::string& name,
                                                bool hard) {
            fallbacks.push_back(replaced + "->" + name + (hard ? " (hard)" : ""));
        };
        sources.levels.levels = std::move(levels);
        sources.levels.fallbackLevels = std::move(fallbackLevels);
        sources.levels.startChunks = {"Top"};
        sources.levels.midChunks = {"Mid"};
        sources.levels.endChunks = {"End"};
        sources.bonusRules.first = {2, 4};
        sources.bonusRules.interval = 5;
        module = std::make_unique<BackgroundLoaderModule>(std::move(sources));
        // Initialising does not fill the queue; a test has to call LoadLevels or another loading
        // method for that.
        module->ModuleInit();
        return *module;
    }

    // Names in queue order, with a suffix for bonus and challenge levels, so one comparison covers
    // order and type.
    std::vector<std::string> Queue() const
    {
        std::vector<std::string> names;
        for (const LoadedLevelInfo& level : module->Levels()) {
            names.push_back(level.LevelName + (level.Type == LevelType::Bonus ? "(bonus)" : "") +
                            (level.Type == LevelType::DailyChallenge ? "(challenge)" : ""));
        }
        return names;
    }
    // Waits for both the exact size and the end of loading, since the size alone could be right
    // while another load is still running.
    bool Settled(std::size_t size)
    {
        return LevelTestAssets::DrainUntil(
            [&] { return !module->IsLoading() && module->Levels().size() == size; });
    }
    bool Logged(const std::string& text) const
    {
        // The whole line must match, so callers pass the full text.
        return std::find(log.begin(), log.end(), text) != log.end();
    }

    LevelTestAssets assets;
    eng::AssetCatalogue catalogue{eng::MainThreadQueue::Main()};
    eng::ComponentRegistry registry;
    eng::World world;
    std::unique_ptr<BackgroundLoaderModule> module;
    int userLevel = 0;
    std::vector<std::string> log;
    std::vector<std::string> fallbacks;
    std::uint64_t logId = 0;
};

}  // namespace

TEST_F(PreloadQueueTest, BonusLevelsAreQueuedInPlaceOfANumberAndDoNotAdvanceIt)
{
    BackgroundLoaderModule& loader = Make({"L0", "L1", "L2", "L3"});
    int raised = 0;
    loader.AssetSystemLoaded().Subscribe([&](const LoadedLevelInfo&) { ++raised; });
    loader.LoadLevels();
    ASSERT_TRUE(Settled(2));
    // B0 is what the name source gives for 1, so the bonus level was asked for at the place where
    // L1 would have stood.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"L0", "B0(bonus)"}));
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(Logged("BONUS LEVEL"));

    // Level 0 completed: level 1 is loaded behind the bonus level.
    userLevel = 1;
    loader.CleanFirst();
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"B0(bonus)", "L1"}));

    // The bonus level played and dropped: level 1 once, then level 2.
    loader.CleanFirst();
    ASSERT_TRUE(Settled(2));
    // userLevel is still 1: finishing the bonus level moved nothing on, so L1 is at the head and
    // number 2 comes next.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"L1", "L2"}));
    // L0, B0, L1 and L2 have all been loaded by now, and the two that were dropped no longer
    // count.
    EXPECT_EQ(catalogue.LoadedCount(), 2U);  // dropped levels were released
}

TEST_F(PreloadQueueTest, InsertedEventLevelsDoNotShiftTheNumbering)
{
    // The player is at level 4 with an empty queue (the greenhouse) and opens a challenge.
    userLevel = 4;
    BackgroundLoaderModule& loader = Make({"L0", "L1", "L2", "L3", "L4", "L5"});
    bool opened = false;
    loader.SetChallengeLevel(
        "C0", [&](const LoadedLevelInfo& level) { opened = level.LevelName == "C0"; }, 0);
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return opened; }));
    // Opening a challenge does not top up the queue; the normal levels come with LoadLevels.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"C0(challenge)"}));
    loader.LoadLevels();
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"C0(challenge)", "L4"}));  // not L5: level 4 is not skipped
    loader.CleanFirst();
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"L4", "L5"}));  // and not shown twice

    // A third, inserted level; clearing it gives back the two normal levels.
    bool again = false;
    loader.SetChallengeLevel(
        "C0", [&](const LoadedLevelInfo&) { again = true; }, 0);
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return again; }));
    // The queue was full with two levels, and the challenge is added on top of them instead of
    // pushing one out.
    EXPECT_EQ(Queue().size(), 3U);
    loader.ClearEventLevels();
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(Queue(), (std::vector<std::string>{"L4", "L5"}));
}

TEST_F(PreloadQueueTest, LevelsThatDoNotLoadAreReplaced)
{
    // Entry 0: an unknown key; 1: a file the level reader refuses; 2: a
    // listed file that is missing; 3: a remote name that tries to leave the
    // assets folder; 4: a chunked level whose second chunk is missing.
    const std::vector<std::string> names = {"Nowhere", "Broken", "Gone", "../L0", "Chunks:Top:Gone:End"};
    std::vector<std::string> list = names;
    // Gives the last bad entry a successor, so that the queue can still reach two levels when
    // userLevel is 4.
    list.push_back("L1");
    // The first fallback cannot be loaded either, so the loader has to go on to F0 or F1. Either
    // one is accepted.
    BackgroundLoaderModule& loader = Make(list, {"Gone", "F0", "F1"});
    for (std::size_t i = 0; i < names.size(); ++i) {
        userLevel = static_cast<int>(i);
        // The second queued level may need replacing too, as "Broken" does in round 0. Starting
        // from an empty list makes the first report the one for the head.
        fallbacks.clear();
        loader.ForceReloadLevelsDebug();
        ASSERT_TRUE(Settled(2)) << names[i];
        const LoadedLevelInfo& head = module->Levels().front();
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(head.FallbackType, FallbackLevelType::Fallback);
        // The name is kept exactly as listed, including the full text of a chunked entry.
        EXPECT_EQ(head.ReplacedLevelName, names[i]);
        EXPECT_TRUE(head.LevelName == "F0" || head.LevelName == "F1") << head.LevelName;
        ASSERT_FALSE(fallbacks.empty());
        EXPECT_EQ(fallbacks.front(), names[i] + "->" + head.LevelName);
        // The log names the level asked for and the one played in its place.
        EXPECT_TRUE(Logged("level " + Game::LevelModule::LevelKeys::ForLog(names[i]) +
                           " could not be loaded; " + head.LevelName + " is played instead"));
        // Holds for the chunked entry as well: a missing chunk replaces the whole level with a
        // plain one, not just that chunk.
        ASSERT_EQ(head.LevelChunks.size(), 1U);
    }
    // The chunk loaded before the missing one was released: only the two
    // queued levels (a fallback and L1) hold references.
    EXPECT_EQ(catalogue.LoadedCount(), 2U);
}

TEST_F(PreloadQueueTest, WithoutFallbacksALabelledLevelIsUsedAndNothingAtAllLoadingDoesNotJamTheQueue)
{
    // No fallback list is passed, so the labelled H0 is the remaining choice for the unknown key.
    BackgroundLoaderModule& loader = Make({"Nowhere", "L1"});
    loader.LoadLevels();
    ASSERT_TRUE(Settled(2));
    EXPECT_EQ(module->Levels().front().FallbackType, FallbackLevelType::HardFallback);
    EXPECT_EQ(module->Levels().front().LevelName, "H0");
    EXPECT_EQ(fallbacks.front(), "Nowhere->H0 (hard)");
    EXPECT_TRUE(Logged("level Nowhere could not be loaded; H0 is played instead"));

    // Nothing loads at all (no fallback, no labelled level): the load mark is
    // cleared and the failure logged, so a later top-up tries again.
    module->ModuleDestroy();
    // Leaves the pointer empty, so that TearDown does not shut down the same module twice.
    module.reset();
    LevelTestAssets bare;
    bare.AddLevel("L0");
    eng::AssetCatalogue bareCatalogue{eng::MainThreadQueue::Main()};
    ASSERT_TRUE(bare.Open(bareCatalogue));
    // The callbacks are left unset here; the loader then works with level number 0, as the log
    // line checked below shows.
    BackgroundLoaderModule::Sources sources;
    sources.assets.catalogue = &bareCatalogue;
    sources.assets.world = &world;
    sources.assets.registry = &registry;
    sources.levels.levels = {"Nowhere", "L0"};
    auto stuck = std::make_unique<BackgroundLoaderModule>(std::move(sources));
    stuck->ModuleInit();
    stuck->LoadLevels();
    // Settled looks at the fixture's module, which is empty at this point, so the wait is written
    // out for this loader.
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return !stuck->IsLoading(); }));
    // L0 could be loaded, but it is not queued in place of the number that failed.
    EXPECT_TRUE(stuck->Levels().empty());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("no level could be loaded for level number 0");
    }));
    // TearDown knows nothing of this loader, so it is shut down here, before its local catalogue
    // goes out of scope.
    stuck->ModuleDestroy();

    // CleanFirst on an empty queue still tops it up.
    BackgroundLoaderModule& fresh = Make({"L0", "L1"});
    fresh.CleanFirst();
    ASSERT_TRUE(Settled(2));
}
