/*
 * Holds the saved state of the timed offers: the active purchase id, its expiry time and the ids
 * already bought. The two setters raise OnDataChange before they save, while AddPurchase saves
 * first and then raises OnNewPurchase and OnDataChange.
 */
#include "game/economy/TemporaryOfferSaveData.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::Offers {

void TemporaryOfferSaveData::ReadJson(const nlohmann::json& in)
{
    m_activeOfferPurchseId = in.value("activeOfferPurchseId", std::string());
    const auto expire = Core::DateTime::TryParseIso(in.value("expireTime", std::string()));
    // A missing or unreadable time becomes the present moment, the same value InitDefaultData
    // sets.
    m_expireTime = expire ? *expire : Core::DateTime::UtcNow();
    m_purchasedOffers.clear();
    if (const auto list = in.find("purchasedOffers"); list != in.end() && list->is_array()) {
        for (const auto& id : *list) {
            // PurchaseCheck looks in the list being filled, so the clear above must come first;
            // ["a", "a", "b"] loads as a, b.
            if (id.is_string() && !PurchaseCheck(id.get<std::string>())) {
                m_purchasedOffers.push_back(id.get<std::string>());
            }
        }
    }
}

void TemporaryOfferSaveData::WriteJson(nlohmann::json& out) const
{
    out["activeOfferPurchseId"] = m_activeOfferPurchseId;
    out["expireTime"] = m_expireTime.ToIsoString();
    out["purchasedOffers"] = m_purchasedOffers;
}

void TemporaryOfferSaveData::InitDefaultData()
{
    m_activeOfferPurchseId.clear();
    m_expireTime = Core::DateTime::UtcNow();
    m_purchasedOffers.clear();
}

void TemporaryOfferSaveData::SetActiveOffer(std::string_view purchaseId)
{
    m_activeOfferPurchseId = std::string(purchaseId);
    if (OnDataChange) {
        OnDataChange();
    }
    Save();
}

void TemporaryOfferSaveData::SetExpireTime(Core::DateTime time)
{
    m_expireTime = time;
    if (OnDataChange) {
        OnDataChange();
    }
    Save();
}

void TemporaryOfferSaveData::AddPurchase(std::string_view id)
{
    // A repeated id is neither stored nor saved again, but both callbacks below still run for it.
    if (!PurchaseCheck(id)) {
        m_purchasedOffers.emplace_back(id);
        Save();
    }
    if (OnNewPurchase) {
        OnNewPurchase();
    }
    if (OnDataChange) {
        OnDataChange();
    }
}

bool TemporaryOfferSaveData::PurchaseCheck(std::string_view id) const
{
    return std::find(m_purchasedOffers.begin(), m_purchasedOffers.end(), id) != m_purchasedOffers.end();
}

}  // namespace Game::Offers
