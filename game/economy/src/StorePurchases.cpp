/*
 * Turns store deliveries into grants and remembers the granted transaction ids in the settings, so
 * that a repeated delivery is not granted again. Products are tied to their grants with Bind, then
 * Start begins to take deliveries, and Buy works only after both. Deliver answers true when a
 * transaction is done with and false when it is to be kept.
 */
#include "game/economy/StorePurchases.h"

#include "game/core/InnappHistoryData.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::Offers {

namespace {

constexpr std::string_view kChannel = "economy";

StorePurchases*& CurrentSlot()
{
    static StorePurchases* current = nullptr;
    return current;
}

}  // namespace

StorePurchases::StorePurchases(Platform::Store::IStore& store, eng::SettingsStore& settings,
                               Data::InnappHistoryData& history)
    : m_store(store), m_settings(settings), m_history(history)
{
    // A missing entry reads as "[]", an empty list, so a first run is not mistaken for a broken
    // record.
    const auto stored =
        nlohmann::json::parse(m_settings.GetString(std::string(kGrantedKey), "[]"), nullptr, false);
    if (stored.is_array()) {
        for (const auto& id : stored) {
            if (id.is_string()) {
                m_granted.push_back(id.get<std::string>());
            }
        }
    } else {
        // Never granted twice: without the list every delivery would look new.
        eng::LogError(kChannel,
                      "The granted purchases' record does not read; purchases are not taken until it is "
                      "mended");
        m_recordUnreadable = true;
    }
    // The first instance alive becomes the current one; later ones leave the slot as it is.
    if (CurrentSlot() == nullptr) {
        CurrentSlot() = this;
    }
}

StorePurchases::~StorePurchases()
{
    // The handler captures this object, so it must not stay with the store after the object is
    // gone.
    if (m_started) {
        m_store.SetDeliveryHandler(nullptr);
    }
    if (CurrentSlot() == this) {
        CurrentSlot() = nullptr;
    }
}

StorePurchases* StorePurchases::Current()
{
    return CurrentSlot();
}

bool StorePurchases::Bind(std::string_view productId, Grant grant)
{
    if (productId.empty() || !grant) {
        eng::LogError(kChannel, "A purchase grant needs a product id and a grant");
        return false;
    }
    if (IsBound(productId)) {
        eng::LogError(kChannel,
                      "Product " + std::string(productId) + " already has a grant; the second is ignored");
        return false;
    }
    m_grants.emplace(std::string(productId), std::move(grant));
    return true;
}

bool StorePurchases::IsBound(std::string_view productId) const
{
    return m_grants.find(productId) != m_grants.end();
}

void StorePurchases::Start()
{
    m_started = true;
    // Bind the products first: a delivery without a grant is refused and logged.
    m_store.SetDeliveryHandler([this](const Platform::Store::Transaction& t) { return Deliver(t); });
}

void StorePurchases::Buy(std::string_view productId, Platform::Store::IStore::BuyCallback done)
{
    // Refused before any purchase is made, as without a grant or a handler the product could not
    // be delivered.
    if (!IsBound(productId) || !m_started) {
        eng::LogError(kChannel, "Product " + std::string(productId) + " cannot be bought: nothing grants it");
        if (done) {
            done(Platform::Store::PurchaseOutcome::Failed);
        }
        return;
    }
    m_store.Buy(productId, std::move(done));
}

bool StorePurchases::IsGranted(std::string_view transactionId) const
{
    return std::find(m_granted.begin(), m_granted.end(), transactionId) != m_granted.end();
}

bool StorePurchases::Deliver(const Platform::Store::Transaction& transaction)
{
    if (m_recordUnreadable) {
        return false;
    }
    // Answers true without running the grant, so the store can finish a transaction it delivers
    // twice.
    if (IsGranted(transaction.transactionId)) {
        eng::LogInfo(kChannel, transaction.transactionId + " was granted before; it is only finished");
        return true;
    }
    const auto grant = m_grants.find(transaction.productId);
    if (grant == m_grants.end()) {
        eng::LogError(kChannel,
                      "No grant for the purchased product " + transaction.productId + "; it is kept");
        return false;
    }
    {
        // The hold spans the grant, the id list and the history, so keep all three inside this
        // block.
        eng::SettingsStore::FlushHold hold(m_settings);
        if (!grant->second()) {
            eng::LogError(kChannel, "The grant of " + transaction.productId + " failed; it is kept");
            return false;
        }
        // Reached only if the grant succeeded. A failed one leaves no id behind, so the same
        // transaction can be tried again.
        m_granted.push_back(transaction.transactionId);
        m_settings.SetString(std::string(kGrantedKey), nlohmann::json(m_granted).dump());
        m_history.SavePurchase(transaction.productId);
        Step("granting");
    }
    Step("granted");
    return true;
}

// Reports progress to an optional listener: "granting" while the hold is still alive, "granted"
// after it has ended.
void StorePurchases::Step(std::string_view step)
{
    if (onStep) {
        onStep(step);
    }
}

}  // namespace Game::Offers
