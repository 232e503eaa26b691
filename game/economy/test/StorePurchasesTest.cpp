// Buying through the store: grants only after approval, once per
// transaction, whatever moment the game is killed at.
#include "game/economy/StorePurchases.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveDataContainer.h"

#include "platform/store/SandboxStore.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Platform::Store::PurchaseOutcome;
using Platform::Store::SandboxStore;
using Platform::Store::ScriptedAnswer;

// Plays whole purchases against a sandbox store and checks gems, history and reported outcomes,
// including after the process is killed halfway. The store posts its answers to a queue, and
// nothing arrives until the test drains it. GameRun puts the profile, store and purchases together
// over one folder, so building it again over the same folder is a restart. The kill test does this
// across processes: a child buys and dies at a named step, then the parent opens the child's files
// and looks for exactly one grant.
constexpr int kPackGems = 500;

struct Queue {
    std::vector<std::function<void()>> actions;
    // The returned function keeps a pointer to this queue, so the queue must neither move nor go
    // away while the store can still post.
    SandboxStore::Post Poster()
    {
        return [this](std::function<void()> action) { actions.push_back(std::move(action)); };
    }
    void Drain()
    {
        // An action may post further actions. Taking the whole batch out first keeps the loop from
        // walking a vector that grows under it, and the outer loop runs until no new ones appear.
        while (!actions.empty()) {
            auto now = std::move(actions);
            actions.clear();
            for (auto& action : now) {
                action();
            }
        }
    }
};

// One run of the game over the files in a folder: the profile, the store
// and the purchases, with a gem pack bound. step() is called at every step.
struct GameRun {
    GameRun(const std::filesystem::path& dir, std::function<void(std::string_view)> step)
        : store(dir / "store.json", queue.Poster()),
          history(container.GetData<Game::Data::InnappHistoryData>()),
          purchases(store, eng::SettingsStore::Main(), history)
    {
        // On a restart this has to leave the saved balance alone: the kill test expects the
        // initial gems plus one pack afterwards.
        profile.SaveInitialData();
        store.SetProducts({{"GemPack1", "Gems", "$0.99"}, {"NoAds", "No ads", "$2.99"}});
        store.onStep = step;
        purchases.onStep = step;
        // The grant must be bound before Start and the drain, because a purchase left over from a
        // killed run is granted during them.
        purchases.Bind("GemPack1", [this, step] {
            profile.AddHardCurrency(kPackGems, "GemPack1");
            // This step lies inside the grant, after the gems are added but before success is
            // returned, so a kill can fall between the two.
            step("gems added");
            return true;
        });
        purchases.Start();
        queue.Drain();
    }

    // Members are built in this order: the store needs the queue's poster, the history comes out
    // of the container, and the purchases refer to the store and the history.
    Queue queue;
    SandboxStore store;
    Core::Save::SaveDataContainer container;
    Game::Data::InnappHistoryData& history;
    Game::Data::PlayerData profile;
    Game::Offers::StorePurchases purchases;
};

// A product never bought has no entry, which counts as 0 here.
int PurchasesOf(const Game::Data::InnappHistoryData& history, const char* id)
{
    const auto* entry = history.GetPurchaseData(id);
    return entry != nullptr ? static_cast<int>(entry->Count()) : 0;
}

class StorePurchasesTest : public testing::Test {
protected:
    StorePurchasesTest()
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
    }
    ~StorePurchasesTest() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    pbtest::TempDir dir;
};

TEST_F(StorePurchasesTest, NothingIsGrantedBeforeApprovalAndEachApprovalGrantsOnce)
{
    struct Case {
        ScriptedAnswer answer;
        bool settle;
        int gems;
        std::vector<std::string> outcomes;
    };
    const std::vector<Case> cases = {
        {ScriptedAnswer::Approve, false, kPackGems, {"approved"}},
        {ScriptedAnswer::Decline, false, 0, {"declined"}},
        {ScriptedAnswer::Error, false, 0, {"failed"}},
        {ScriptedAnswer::PendingThenApprove, false, 0, {"pending"}},
        {ScriptedAnswer::PendingThenApprove, true, kPackGems, {"pending", "approved"}},
        {ScriptedAnswer::PendingThenFail, true, 0, {"pending", "failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Settings and store file are both renewed, or the purchase left pending by the fourth
        // case would carry over into the fifth.
        eng::SettingsStore::Main().OpenInMemory();
        std::filesystem::remove(dir / "store.json");
        GameRun run(dir.Path(), [](std::string_view) {});
        const int before = run.profile.HardCurrency();
        std::vector<std::string> outcomes;
        run.store.Script(c.answer);
        run.purchases.Buy("GemPack1", [&](PurchaseOutcome o) {
            outcomes.push_back(Platform::Store::PurchaseOutcomeName(o));
        });
        run.queue.Drain();
        // Settling delivers the final answer of a pending purchase. Without it, the fourth case
        // stays at pending with no gems.
        if (c.settle) {
            run.store.SettlePending();
            run.queue.Drain();
        }
        EXPECT_EQ(run.profile.HardCurrency() - before, c.gems);
        EXPECT_EQ(PurchasesOf(run.history, "GemPack1"), c.gems > 0 ? 1 : 0);
        EXPECT_EQ(outcomes, c.outcomes);
    }
}

TEST_F(StorePurchasesTest, AProductWithoutAGrantIsNotSoldAndABindingIsNeverReplaced)
{
    GameRun run(dir.Path(), [](std::string_view) {});
    // An id that is already bound and an empty id are both refused.
    EXPECT_FALSE(run.purchases.Bind("GemPack1", [] { return true; }));
    EXPECT_FALSE(run.purchases.Bind("", [] { return true; }));
    const int before = run.profile.HardCurrency();
    std::vector<PurchaseOutcome> outcomes;
    run.store.Script(ScriptedAnswer::Approve);
    run.purchases.Buy("NoAds", [&](PurchaseOutcome o) { outcomes.push_back(o); });
    run.store.Script(ScriptedAnswer::Approve);
    run.purchases.Buy("GemPack1", [&](PurchaseOutcome o) { outcomes.push_back(o); });
    run.queue.Drain();
    EXPECT_EQ(outcomes, (std::vector<PurchaseOutcome>{PurchaseOutcome::Failed, PurchaseOutcome::Approved}));
    // The refused second binding adds no gems, so a full pack here proves that the first one ran.
    EXPECT_EQ(run.profile.HardCurrency() - before, kPackGems);
    EXPECT_TRUE(run.store.Unfinished().empty());
}

// The child: one game run that buys a gem pack and is killed at the step
// named (or ends without any flush of its own after the purchase).
[[noreturn]] void BuyAndDie(const std::filesystem::path& dir, const std::string& killAt)
{
    // A separate exit code tells a settings file that would not open from a normal end.
    if (!eng::SettingsStore::Main().Open(dir / "settings.db")) {
        _exit(3);
    }
    GameRun run(dir, [&](std::string_view step) {
        if (step == killAt) {
            // SIGKILL cannot be caught, so no destructor or flush runs after the step, as when the
            // system kills the game.
            raise(SIGKILL);
        }
    });
    run.store.Script(ScriptedAnswer::Approve);
    run.purchases.Buy("GemPack1", nullptr);
    run.queue.Drain();
    // Leaves without running destructors or exit handlers, so only what the purchase itself wrote
    // is on disk.
    _exit(0);
}

TEST_F(StorePurchasesTest, AKillAtEveryStepOfAPurchaseLeavesItGrantedExactlyOnceAfterTheRestart)
{
    const int initialGems = Game::Config::LumenoConfig::Current().initialHardCurrency;
    // The names are those passed to the step callbacks; "none" matches no step and lets the child
    // finish.
    for (const std::string killAt : {"approved", "gems added", "granting", "granted", "finished", "none"}) {
        SCOPED_TRACE("killed at " + killAt);
        pbtest::TempDir runDir;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            BuyAndDie(runDir.Path(), killAt);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only "none" may end with exit code 0. A step that is never reached would let the child
        // end normally and fail here.
        ASSERT_EQ(killAt == "none", WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        // The first restart may still have to complete the purchase; the second shows that it is
        // not granted again.
        for (int restart = 0; restart < 2; ++restart) {
            ASSERT_TRUE(eng::SettingsStore::Main().Open(runDir / "settings.db"));
            {
                // The inner block ends this run before the settings it refers to are switched back
                // to memory.
                GameRun run(runDir.Path(), [](std::string_view) {});
                EXPECT_EQ(run.profile.HardCurrency(), initialGems + kPackGems) << "restart " << restart;
                EXPECT_EQ(PurchasesOf(run.history, "GemPack1"), 1);
                EXPECT_TRUE(run.store.Unfinished().empty());
            }
            eng::SettingsStore::Main().OpenInMemory();
        }
    }
}

}  // namespace
