#include "game/analytics/CoreGameFacts.h"

#include "game/core/InnappHistoryData.h"
#include "game/core/SaveDataContainer.h"

#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// A player is a payer as soon as the purchase history holds a purchase.
TEST(CoreGameFactsTest, APayerIsWhoeverThePurchaseHistoryHasAPurchaseFor)
{
    eng::SettingsStore::Main().OpenInMemory();
    Game::Data::InnappHistoryData& history =
        Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>();
    const Game::Analytics::CoreGameFacts facts;
    EXPECT_EQ(facts.IsPayer(), !history.purchases().empty());
    history.SavePurchase("NoAds");
    EXPECT_TRUE(facts.IsPayer());
    eng::SettingsStore::Main().OpenInMemory();
}

}  // namespace
