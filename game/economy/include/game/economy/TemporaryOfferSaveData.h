#pragma once

#include "game/core/DateTime.h"
#include "game/core/SaveableBase.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Offers {

// The saved state of the rotation of timed offers, kept by SaveDataContainer
// under "TemporaryOfferSaveDataSavedData" as {"activeOfferPurchseId",
// "expireTime" (ISO 8601, UTC), "purchasedOffers"}. Main thread only.
class TemporaryOfferSaveData : public Core::Save::SaveableBase {
public:
    std::string_view RecordClassName() const override { return "TemporaryOfferSaveData"; }
    void ReadJson(const nlohmann::json& in) override;
    void WriteJson(nlohmann::json& out) const override;
    // No pack on offer, to be looked for now.
    void InitDefaultData() override;

    const std::string& ActiveOfferId() const { return m_activeOfferPurchseId; }
    Core::DateTime ExpireTime() const { return m_expireTime; }
    bool IsActive() const { return !m_activeOfferPurchseId.empty(); }
    const std::vector<std::string>& PurchasedOffers() const { return m_purchasedOffers; }

    // Each sets the field, raises OnDataChange and saves.
    void SetActiveOffer(std::string_view purchaseId);
    void SetExpireTime(Core::DateTime time);
    // Adds the id when new and saves; raises OnNewPurchase, then OnDataChange.
    void AddPurchase(std::string_view id);
    bool PurchaseCheck(std::string_view id) const;

    // Set while a buy of the active pack is handled; not stored.
    bool IsOnPause = false;
    std::function<void()> OnDataChange;
    std::function<void()> OnNewPurchase;

private:
    std::string m_activeOfferPurchseId;
    Core::DateTime m_expireTime;
    std::vector<std::string> m_purchasedOffers;
};

}  // namespace Game::Offers
