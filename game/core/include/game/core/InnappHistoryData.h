#pragma once

#include "game/core/HistoryData.h"
#include "game/core/SaveableBase.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Game::Data {

// The player's past in-app purchases, kept by SaveDataContainer under
// "InnappHistoryDataSavedData" ({"purchases": [{"InnappID", "PurchaseDates",
// "Count"}]}, dates in ISO 8601). Reach it with
// SaveDataContainer::Instance().GetData<InnappHistoryData>(). Every purchase
// is written and flushed at once. Main thread only.
class InnappHistoryData : public Core::Save::SaveableBase {
public:
    static constexpr std::string_view kNoAdsPurchasedKey = "NoAdsPurchased";
    static constexpr std::string_view kWowOfferCountKey = "CountGetOffers_1";

    std::string_view RecordClassName() const override { return "InnappHistoryData"; }
    // An entry without a text "InnappID" is dropped, and so is a date that
    // does not read; both are logged and the rest is kept.
    void ReadJson(const nlohmann::json& in) override;
    void WriteJson(nlohmann::json& out) const override;

    // Seeds the history from the keys of older releases: one purchase at the
    // zero date for "NoAds" when "NoAdsPurchased" > 0, and for "WowOffer" when
    // "CountGetOffers_1" > 0 (unless "WowOffer" or "WowOffer2" is present).
    void InitDefaultData() override;

    // Records one purchase of the product now (UTC), calls OnDataChange,
    // saves and flushes the store.
    void SavePurchase(std::string_view id);
    // Exact, case-sensitive product ids.
    bool IsPurchased(std::string_view id) const;
    // The entry of the product, or null. Valid until the next SavePurchase.
    const HistoryData* GetPurchaseData(std::string_view id) const;
    bool IsPayer() const { return !m_purchases.empty(); }
    const std::vector<HistoryData>& purchases() const { return m_purchases; }

    // Called after each purchase is recorded, before it is saved. Not stored.
    std::function<void()> OnDataChange;

private:
    HistoryData* Find(std::string_view id);

    std::vector<HistoryData> m_purchases;
};

}  // namespace Game::Data
