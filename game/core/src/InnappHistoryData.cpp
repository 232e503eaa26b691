/*
 * Keeps the history of in-app purchases, one entry per product with the dates it was bought, and
 * converts it to and from JSON. A product counts as purchased as soon as it has an entry, whatever
 * its dates. SavePurchase is the path for a new purchase: it records the date, tells the listener,
 * saves and then flushes the settings store.
 */
#include "game/core/InnappHistoryData.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Game::Data {

namespace {

constexpr std::string_view kChannel = "save";

}  // namespace

void InnappHistoryData::ReadJson(const nlohmann::json& in)
{
    // Cleared before the check below, so data without purchases leaves an empty history rather
    // than the old one.
    m_purchases.clear();
    if (!in.contains("purchases") || in["purchases"].is_null()) {
        return;
    }
    for (const nlohmann::json& entry : in.at("purchases")) {
        if (!entry.is_object() || !entry.contains("InnappID") || !entry["InnappID"].is_string()) {
            eng::LogWarning(kChannel, "A purchase entry without a product id was dropped");
            continue;
        }
        HistoryData data;
        data.InnappID = entry["InnappID"].get<std::string>();
        // Bad dates are dropped one by one, but the product stays: an entry whose dates are all
        // unreadable still counts as purchased.
        if (entry.contains("PurchaseDates") && entry["PurchaseDates"].is_array()) {
            for (const nlohmann::json& date : entry["PurchaseDates"]) {
                std::optional<Core::DateTime> parsed;
                if (date.is_string()) {
                    parsed = Core::DateTime::TryParseIso(date.get<std::string>());
                }
                if (parsed) {
                    data.PurchaseDates.push_back(*parsed);
                } else {
                    eng::LogWarning(
                        kChannel, eng::Str("An unreadable purchase date of ", data.InnappID, " was dropped"));
                }
            }
        }
        m_purchases.push_back(std::move(data));
    }
}

void InnappHistoryData::WriteJson(nlohmann::json& out) const
{
    nlohmann::json purchases = nlohmann::json::array();
    for (const HistoryData& data : m_purchases) {
        nlohmann::json dates = nlohmann::json::array();
        for (const Core::DateTime& date : data.PurchaseDates) {
            dates.push_back(date.ToIsoString());
        }
        // The count follows from the dates and is written for information; ReadJson does not read
        // it back.
        purchases.push_back(
            {{"InnappID", data.InnappID}, {"PurchaseDates", std::move(dates)}, {"Count", data.Count()}});
    }
    out["purchases"] = std::move(purchases);
}

void InnappHistoryData::InitDefaultData()
{
    const eng::SettingsStore& store = eng::SettingsStore::Main();
    // Carries over a purchase known only from the older settings counter. That counter holds no
    // time, so a default date stands in, and the check for an existing entry prevents a duplicate.
    if (store.GetInt(kNoAdsPurchasedKey) > 0 && !IsPurchased("NoAds")) {
        m_purchases.push_back({"NoAds", {Core::DateTime()}});
    }
    // Either offer already in the history is enough to skip this one.
    if (store.GetInt(kWowOfferCountKey) > 0 && !IsPurchased("WowOffer") && !IsPurchased("WowOffer2")) {
        m_purchases.push_back({"WowOffer", {Core::DateTime()}});
    }
}

void InnappHistoryData::SavePurchase(std::string_view id)
{
    HistoryData* data = Find(id);
    if (data == nullptr) {
        // Adding an entry can move the list's storage, so pointers handed out earlier by
        // GetPurchaseData may no longer be valid. A repeat purchase adds no entry: bought twice, a
        // product has one entry with two dates.
        data = &m_purchases.emplace_back(HistoryData{std::string(id), {}});
    }
    data->PurchaseDates.push_back(Core::DateTime::UtcNow());
    if (OnDataChange) {
        OnDataChange();
    }
    Save();
    // A purchase is paid for: it must survive a crash or a power loss right after it.
    eng::SettingsStore::Main().FlushDurable();
}

bool InnappHistoryData::IsPurchased(std::string_view id) const
{
    return GetPurchaseData(id) != nullptr;
}

const HistoryData* InnappHistoryData::GetPurchaseData(std::string_view id) const
{
    auto it = std::find_if(m_purchases.begin(), m_purchases.end(),
                           [id](const HistoryData& data) { return data.InnappID == id; });
    return it == m_purchases.end() ? nullptr : &*it;
}

HistoryData* InnappHistoryData::Find(std::string_view id)
{
    // Reuses the const lookup; removing const is allowed here because this method is called on a
    // non-const object.
    return const_cast<HistoryData*>(std::as_const(*this).GetPurchaseData(id));
}

}  // namespace Game::Data
