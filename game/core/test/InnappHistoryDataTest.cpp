/*
 * Tests how the purchase history is loaded, seeded and saved, against a settings store in a real
 * file. The first GetData on a container reads the stored JSON; if there is none, or it cannot be
 * parsed, the history is seeded from two older integer keys and written back. SavePurchase adds to
 * the history and writes it out straight away. A container keeps the records it has loaded, so a
 * test that changes the store and wants a new load needs a new container.
 */
#include "game/core/InnappHistoryData.h"

#include "game/core/SaveDataContainer.h"

#include "TempDir.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::Save::SaveDataContainer;
using Game::Data::InnappHistoryData;

namespace {

constexpr const char* kKey = "InnappHistoryDataSavedData";

class InnappHistoryDataTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store().Open(dir / "settings.db")); }
    // The main store outlives the fixture, so it is moved off the file in this test's directory.
    void TearDown() override { store().OpenInMemory(); }
    static eng::SettingsStore& store() { return eng::SettingsStore::Main(); }

    pbtest::TempDir dir;
    SaveDataContainer container;  // a fresh one per test: the shared one keeps its records
};

TEST_F(InnappHistoryDataTest, SeedsFromOlderKeysWhenNoHistoryIsStored)
{
    struct Case {
        const char* name;
        int noAdsPurchased;
        int wowOfferCount;
        std::vector<std::string> ids;
    };
    // The older values count only as zero or not: 2 for no ads or 3 offers still give one entry
    // each. When both are set, NoAds comes first.
    for (const Case& c : {Case{"nothing", 0, 0, {}}, Case{"no ads", 1, 0, {"NoAds"}},
                          Case{"offer", 0, 3, {"WowOffer"}}, Case{"both", 2, 1, {"NoAds", "WowOffer"}}}) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        store().SetInt("NoAdsPurchased", c.noAdsPurchased);
        store().SetInt("CountGetOffers_1", c.wowOfferCount);
        SaveDataContainer fresh;
        const InnappHistoryData& history = fresh.GetData<InnappHistoryData>();
        std::vector<std::string> ids;
        for (const auto& entry : history.purchases()) {
            ids.push_back(entry.InnappID);
            // The older keys hold no date, so a seeded entry carries a single default DateTime in
            // its place.
            EXPECT_EQ(entry.PurchaseDates, std::vector<Core::DateTime>{Core::DateTime()});
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(history.IsPayer(), !c.ids.empty());
        // Reading was enough to store the result, even when the list is empty, so the next load
        // finds a history and does not seed again.
        const auto stored = nlohmann::json::parse(store().GetString(kKey));
        EXPECT_EQ(stored["purchases"].size(), c.ids.size());
    }
}

TEST_F(InnappHistoryDataTest, AStoredHistoryIsNotReseeded)
{
    store().SetInt("CountGetOffers_1", 3);
    store().SetString(
        kKey,
        R"({"purchases":[{"InnappID":"WowOffer2","PurchaseDates":["2024-05-01T10:20:30Z"],"Count":1}]})");
    const InnappHistoryData& history = container.GetData<InnappHistoryData>();
    ASSERT_EQ(history.purchases().size(), 1u);
    EXPECT_TRUE(history.IsPurchased("WowOffer2"));
    // The older key would have seeded WowOffer; its absence shows that the stored history won.
    EXPECT_FALSE(history.IsPurchased("WowOffer"));
}

TEST_F(InnappHistoryDataTest, UnreadableStoredTextFallsBackToTheSeededDefaultsAndIsSaved)
{
    store().SetInt("NoAdsPurchased", 1);
    store().SetString(kKey, "{not json");
    eng::LogCapture log;
    const InnappHistoryData& history = container.GetData<InnappHistoryData>();
    EXPECT_TRUE(log.Contains("is unreadable"));
    EXPECT_TRUE(history.IsPurchased("NoAds"));
    EXPECT_NE(store().GetString(kKey), "{not json");
}

TEST_F(InnappHistoryDataTest, ABadEntryOrDateIsDroppedAndTheRestKept)
{
    // The first entry has no InnappID and is dropped whole. The second loses only the date that
    // does not parse, which leaves one purchase.
    store().SetString(kKey, R"({"purchases":[{"PurchaseDates":[]},
        {"InnappID":"Gems","PurchaseDates":["yesterday","2024-05-01T10:20:30Z"]}]})");
    const InnappHistoryData& history = container.GetData<InnappHistoryData>();
    ASSERT_EQ(history.purchases().size(), 1u);
    EXPECT_EQ(history.purchases()[0].InnappID, "Gems");
    EXPECT_EQ(history.purchases()[0].Count(), 1u);
}

TEST_F(InnappHistoryDataTest, PurchasesOfOneProductShareAnEntryAndAreFlushedAtOnce)
{
    InnappHistoryData& history = container.GetData<InnappHistoryData>();
    EXPECT_FALSE(history.IsPayer());
    int changes = 0;
    history.OnDataChange = [&] { ++changes; };
    history.SavePurchase("Gems100");
    history.SavePurchase("Gems100");
    // Ids are compared with case, so this is a second product. The result is two entries, with 2
    // dates and 1 date, after three change calls.
    history.SavePurchase("gems100");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(history.IsPayer());
    ASSERT_NE(history.GetPurchaseData("Gems100"), nullptr);
    EXPECT_EQ(history.GetPurchaseData("Gems100")->Count(), 2u);
    EXPECT_EQ(history.GetPurchaseData("Other"), nullptr);

    // What a second process would find after a crash right now.
    eng::SettingsStore reader;
    ASSERT_TRUE(reader.Open(dir / "settings.db"));
    const auto stored = nlohmann::json::parse(reader.GetString(kKey));
    ASSERT_EQ(stored["purchases"].size(), 2u);
    EXPECT_EQ(stored["purchases"][0]["InnappID"], "Gems100");
    // The stored Count matches the number of dates in the same entry.
    EXPECT_EQ(stored["purchases"][0]["Count"], 2);
    EXPECT_EQ(stored["purchases"][0]["PurchaseDates"].size(), 2u);
    EXPECT_TRUE(stored["purchases"][0]["PurchaseDates"][0].get<std::string>().ends_with("Z"));
}

}  // namespace
