// A gem pack bought in the whole game: the store's approval reaches the
// profile through the composition's purchases.

#include "GameBootScenario.h"

#include "game/core/DataModule.h"
#include "game/core/GameStatesModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/Modules.h"
#include "game/economy/StorePurchases.h"

#include "platform/store/SandboxStore.h"

#include "TempDir.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(StorePurchaseBootTest, AnApprovedGemPackIsGrantedInTheRunningGame)
{
    using Core::GlobalManager::GlobalManager;
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir data;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = data.Path();
    pbtest::GameBootScenario scenario(options);
    ASSERT_TRUE(scenario.Start());
    scenario.RunFrames(240);
    // Loading also depends on real time, so each extra frame sleeps for a millisecond. The limit
    // of 20000 frames means at least 20 seconds of waiting before the test goes on to the checks
    // below.
    for (int frame = 0; frame < 20000 && !GlobalManager::HasModule<Core::GameStates::GameStatesModule>();
         ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        scenario.RunFrames(1);
    }
    ASSERT_NE(Core::Modules::DataModule(), nullptr);
    ASSERT_NE(scenario.game().purchases(), nullptr);
    // The balance is read before buying, so the test does not depend on what a new profile starts
    // with.
    const int gems = Core::Modules::DataModule()->PlayerData().HardCurrency();

    std::vector<Platform::Store::PurchaseOutcome> outcomes;
    scenario.platforms().store->Script(Platform::Store::ScriptedAnswer::Decline);
    scenario.game().purchases()->Buy("GemPack3", [&](auto outcome) { outcomes.push_back(outcome); });
    // Set before any frame has run, yet the first outcome must still be Declined: a purchase keeps
    // the answer that was scripted when it was bought.
    scenario.platforms().store->Script(Platform::Store::ScriptedAnswer::Approve);
    scenario.RunFrames(2);
    scenario.game().purchases()->Buy("GemPack3", [&](auto outcome) { outcomes.push_back(outcome); });
    scenario.RunFrames(2);

    EXPECT_EQ(outcomes,
              (std::vector<Platform::Store::PurchaseOutcome>{Platform::Store::PurchaseOutcome::Declined,
                                                             Platform::Store::PurchaseOutcome::Approved}));
    // Only the approved purchase may pay: from 100 gems the balance must be 940, while paying for
    // both would give 1780.
    EXPECT_EQ(Core::Modules::DataModule()->PlayerData().HardCurrency(), gems + 840);
    EXPECT_TRUE(scenario.game().purchases()->IsGranted("sandbox-1"));
    scenario.Stop();
    eng::Log::SetStderrEnabled(true);
}
